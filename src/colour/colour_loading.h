// The colour table encoded once for the bulletin writers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "colour/colour_table.h"

namespace kv::colour {

// The bulletin a job writes, whose pairs decide how its ANSI switches are written.
enum class Bulletin : std::uint8_t { kRanking, kInfo };

// A job's colours: the colour table as read and its pairs encoded once, as ANSI sequences and
// as the colour codes of the code set of KOL-VANE.CFG line 6.
struct EncodedColours {
  int codeSet = 0;                         // line 6's number the codes are in; outside 1 to 4 none
  Bulletin bulletin = Bulletin::kRanking;  // the job's: whose fixed colours the ANSI flavour writes
  colour::ColourTable table;               // the pairs as read, for a code set other than line 6's
  // Whether every pair of the bulletin (ranking 0-9, information 10-24) is a PlainPair. A plain
  // bulletin's sequences are AnsiSequence's; any other's are AnsiResetSequence's, so that no
  // blink or background of one switch is carried into the next.
  bool rankingPlain = true;
  bool infoPlain = true;
  std::array<std::string, 10> rankingAnsi;
  std::array<std::string, 10> rankingCodes;
  std::array<std::string, 15> infoAnsi;
  std::array<std::string, 15> infoCodes;
};

// The 25 pairs of `table` encoded as ANSI sequences and in code set `codeSet`, for a job that
// writes `bulletin`.
EncodedColours EncodeColours(const colour::ColourTable& table, int codeSet, Bulletin bulletin);

// The ANSI switch of a fixed colour (a foreground 0-15, on black in the mock-ups and the codes)
// in the job's bulletin: in a plain one the foreground alone, ESC "[1;31m" (its elements are all
// on black and none blinks, so a reset would undo nothing, and the bulletins boards already show
// keep their bytes); in any other with the reset first, ESC "[0;1;31m".
std::string FixedAnsi(const EncodedColours& colours, int foreground);

}  // namespace kv::colour
