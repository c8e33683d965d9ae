// The colour table encoded once for the bulletin writers.
#pragma once

#include <array>
#include <string>

#include "platform/files.h"

namespace kv::colour {

// The BBS code set in effect: 0 at start-up, set by each generator from settings line 6.
extern int BbsCodeSet;

extern std::array<std::string, 10> RankingAnsi;
extern std::array<std::string, 10> RankingCodes;
extern std::array<std::string, 15> InfoAnsi;
extern std::array<std::string, 15> InfoCodes;

// Fills the colour table (ReadColourTable) and rebuilds the four encoded tables from it with
// the current BbsCodeSet.
void LoadColours(const platform::Drives& drives, bool sharedOpen);
// The same with the colour table of a KOL-VANE.CFG already open, read from its start.
void LoadColours(platform::InputFile& configFile);

// Start-up state: code set 0, empty tables.
void ResetColours();

}  // namespace kv::colour
