// Delimited values, the way the game writes WINNERS.VRN and its game data files: values
// separated by commas or line ends, with optional double quotes.
#pragma once

#include <cstdint>
#include <string>

#include "bulletin/byte_blocks.h"
#include "platform/files.h"

namespace kv::bulletin {

// No value the game writes comes near this; a longer one throws DataError, so memory stays
// bounded whatever the file holds.
inline constexpr std::size_t kMaxValueLength = 1 << 20;

// The bytes that end (or, a tab, drop out of) a value without quotes: a comma, CR, LF or tab.
constexpr bool EndsUnquoted(unsigned char byte) {
  return byte == ',' || byte == '\r' || byte == '\n' || byte == '\t';
}
// The same of eight bytes at once (bulletin/byte_blocks.h): bit 7 of those that end one.
constexpr std::uint64_t UnquotedEndsIn(std::uint64_t block) {
  return blocks::ByteIn(block, ',') | blocks::ByteIn(block, '\r') | blocks::ByteIn(block, '\n') |
         blocks::ByteIn(block, '\t');
}

// Reads the next value into `value`. False when nothing is left to read where the value would
// start (the end of the file or a Ctrl-Z); `value` is then empty.
bool ReadValue(platform::InputFile& file, std::string& value);

}  // namespace kv::bulletin
