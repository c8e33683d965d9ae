// VRN.CFG, the game's own configuration file, and the paths of the game's files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace kv::shell {

inline constexpr const char* GameConfigFileName = "VRN.CFG";

// The lines of VRN.CFG the program reads, numbered from 1 as in the file.
enum GameConfigLine : int {
  kGameSlotsLine = 3,         // how many game slots the board has
  kSharedOpenLine = 16,       // ends in Y when the game's files are opened shared
  kRankStepLine = 29,         // points per military rank
  kPointsThresholdLine = 30,  // points a player needs to be ranked
  kPointsResetLine = 35,      // the points reset of game version 2.4x
};

// Line `line` of the lines ReadGameConfig gave, read up to at least that line.
inline const std::string& GameConfigValue(const std::vector<std::string>& lines,
                                          GameConfigLine line) {
  return lines[line - 1];
}

// The game directory, a backslash and the file name (a doubled backslash counts as one).
std::string GamePath(std::string_view gameDirectory, std::string_view fileName);

// VRN.CFG is read once per run, as KOL-VANE.CFG is (shell::ConfigFileExists): up to the last
// line any reader takes.
bool GameConfigExists(const platform::Drives& drives, std::string_view gameDirectory);
platform::InputFile OpenGameConfig(const platform::Drives& drives, std::string_view gameDirectory,
                                   bool sharedOpen);

// Lines 1 to `count` of VRN.CFG in the game directory, through OpenGameConfig. Throws
// DataError when the file has fewer lines.
std::vector<std::string> ReadGameConfig(const platform::Drives& drives,
                                        std::string_view gameDirectory, int count, bool sharedOpen);
// The same from a VRN.CFG already open, read from its start.
std::vector<std::string> ReadGameConfig(platform::InputFile& file, int count);

// Start-up: SharedOpen from the last character of line 16 of VRN.CFG, read with a plain open.
// False when the file does not exist; DataError when it has fewer than 16 lines.
bool ReadSharedOpenFlag(const platform::Drives& drives, std::string_view gameDirectory);
// The same from a VRN.CFG already open, read from its start.
bool ReadSharedOpenFlag(platform::InputFile& file);

}  // namespace kv::shell
