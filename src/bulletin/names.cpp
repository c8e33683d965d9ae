#include "bulletin/names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "bulletin/name_text.h"
#include "platform/cp437.h"

namespace kv::bulletin {
namespace {

// The code page's case pairs as two tables, made once: a name is capitalised on every line.
struct CaseTables {
  std::array<char, 256> upper;
  std::array<char, 256> lower;
  CaseTables() {
    for (int code = 0; code < 256; ++code) {
      upper[code] = static_cast<char>(platform::UpperCase(static_cast<unsigned char>(code)));
      lower[code] = static_cast<char>(platform::LowerCase(static_cast<unsigned char>(code)));
    }
  }
};

// ASCII letters in lower case, eight bytes at a time; false when a byte is beyond ASCII (the
// code page's letters there go through the tables).
bool LowerAscii(std::uint64_t& block) {
  using blocks::kHighs, blocks::kOnes;
  if (block & kHighs) return false;
  // Bit 7 of a byte set where it is from 'A' on, and where it is past 'Z'.
  const std::uint64_t fromA = block + kOnes * (0x80 - 'A');
  const std::uint64_t pastZ = block + kOnes * (0x80 - 'Z' - 1);
  block |= ((fromA & ~pastZ) & kHighs) >> 2;  // 0x20 in each upper-case letter
  return true;
}

}  // namespace

void CapitaliseNameInPlace(std::string& name) {
  static const CaseTables tables;
  const std::size_t size = name.size();
  if (size == 0) return;
  char* const text = name.data();
  const void* const blank = std::memchr(text, ' ', size);
  // Without a blank the first part is empty and the whole name is the second part.
  const std::size_t second =
      blank == nullptr ? 0 : static_cast<std::size_t>(static_cast<const char*>(blank) - text) + 1;
  const auto first = static_cast<unsigned char>(text[0]);
  const auto secondFirst = static_cast<unsigned char>(second < size ? text[second] : ' ');
  // Every byte in lower case, then the first of each part in upper case.
  // A block with a byte beyond ASCII goes through the table; the last bytes, as the last
  // eight of the name, which lowering twice leaves as they are.
  std::size_t i = 0;
  for (std::uint64_t block; size - i >= 8; i += 8) {
    std::memcpy(&block, text + i, 8);
    if (LowerAscii(block)) {
      std::memcpy(text + i, &block, 8);
    } else {
      for (std::size_t j = i; j < i + 8; ++j) {
        text[j] = tables.lower[static_cast<unsigned char>(text[j])];
      }
    }
  }
  if (i < size && size >= 8) {
    std::uint64_t block;
    std::memcpy(&block, text + size - 8, 8);
    if (LowerAscii(block)) {
      std::memcpy(text + size - 8, &block, 8);
      i = size;
    }
  }
  for (; i < size; ++i) text[i] = tables.lower[static_cast<unsigned char>(text[i])];
  text[0] = tables.upper[first];
  if (second > 0 && second < size) text[second] = tables.upper[secondFirst];
}

std::string CapitaliseName(std::string_view name) {
  std::string result(name);
  CapitaliseNameInPlace(result);
  return result;
}

bool HoldsReplacedByte(std::string_view name) {
  const char* p = name.data();
  const char* const end = p + name.size();
  for (std::uint64_t block; end - p >= 8; p += 8) {
    std::memcpy(&block, p, 8);
    if (ReplacedIn(block) != 0) return true;
  }
  if (p < end && name.size() >= 8) {  // the last bytes, as the last eight
    std::uint64_t block;
    std::memcpy(&block, end - 8, 8);
    return ReplacedIn(block) != 0;
  }
  for (; p < end; ++p) {
    if (IsReplacedByte(static_cast<unsigned char>(*p))) return true;
  }
  return false;
}

NameText::NameText(const colour::CodeSet* codeSet) {
  // ESC starts an ANSI sequence, Ctrl-A/F/K/X are display codes, "@" pairs into @-codes and
  // @-macros, in plain and ANSI files alike.
  texts.emplace_back(&kNameReplacement, 1);
  for (int code = 0; code < 256; ++code) {
    if (IsReplacedByte(static_cast<unsigned char>(code))) which[code] = 1;
  }
  if (codeSet != nullptr) {
    for (const colour::NameEscape& escape : codeSet->nameEscapes) {
      texts.push_back(escape.text);
      which[static_cast<unsigned char>(escape.byte)] = static_cast<std::uint8_t>(texts.size());
      longest = std::max(longest, escape.text.size());
      extra.push_back(static_cast<unsigned char>(escape.byte));
    }
  }
}

}  // namespace kv::bulletin
