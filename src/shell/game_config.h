// VRN.CFG, the game's own configuration file, and the paths of the game's files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv::shell {

inline constexpr const char* GameConfigFileName = "VRN.CFG";

// The game directory, a backslash and the file name (a doubled backslash counts as one).
std::string GamePath(std::string_view gameDirectory, std::string_view fileName);

// Lines 1 to `count` of VRN.CFG in the game directory, through OpenForReading. Throws
// DataError when the file has fewer lines.
std::vector<std::string> ReadGameConfig(std::string_view gameDirectory, int count);

// Start-up: SharedOpen from the last character of line 16 of VRN.CFG, read with a plain open.
// False when the file does not exist; DataError when it has fewer than 16 lines.
bool ReadSharedOpenFlag(std::string_view gameDirectory);

}  // namespace kv::shell
