// Player names as both bulletins show them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bulletin/byte_blocks.h"

namespace kv::bulletin {

// The capitalisation both bulletins use for player names: the name is split after its first
// blank, and each of the two parts gets an upper-case first character and lower-case others.
// An empty part (no blank, a blank at the very end, an empty name) stays empty.
std::string CapitaliseName(std::string_view name);
// The same, in place (the ranking writer reuses one buffer for every record).
void CapitaliseNameInPlace(std::string& name);

// What a name byte becomes when it could start a code: every byte below 32, 127, and "@".
// Every encoder writes a name made safe for its output (bulletin/name_text.h): a name comes
// from a caller and must not be able to inject a control or colour code into a file the BBS
// interprets.
inline constexpr char kNameReplacement = '?';
constexpr bool IsReplacedByte(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F || byte == '@';
}
// The same of eight bytes at once (bulletin/byte_blocks.h): bit 7 of those replaced.
constexpr std::uint64_t ReplacedIn(std::uint64_t block) {
  return blocks::BelowIn(block, 0x20) | blocks::ByteIn(block, 0x7F) | blocks::ByteIn(block, '@');
}
// Whether `name` holds a byte that every encoder writes as kNameReplacement.
bool HoldsReplacedByte(std::string_view name);

}  // namespace kv::bulletin
