// Delimited values, the way the game writes WINNERS.VRN and its game data files: values
// separated by commas or line ends, with optional double quotes.
#pragma once

#include <string>

#include "platform/files.h"

namespace kv::bulletin {

// No value the game writes comes near this; a longer one throws DataError, so memory stays
// bounded whatever the file holds.
inline constexpr std::size_t kMaxValueLength = 1 << 20;

// Reads the next value into `value`. False when nothing is left to read where the value would
// start (the end of the file or a Ctrl-Z); `value` is then empty.
bool ReadValue(platform::InputFile& file, std::string& value);

}  // namespace kv::bulletin
