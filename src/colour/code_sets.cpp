/*
 * Maps a code set's option name or its configuration number to a CodeSet value and back, and
 * writes the colour and pause codes for that value. Synchronet and Pipe codes are built here,
 * while the other values are turned into their number and passed to BbsColourCode or PauseLine.
 * Synchronet and Pipe have no number, so ColourCode and PauseCode must pick them out first, or
 * they would be passed on as 0.
 */
#include "colour/code_sets.h"

#include <array>

#include "colour/bbs_codes.h"

namespace kv::colour {
namespace {

struct NamedSet {
  std::string_view name;
  CodeSet set;
};
constexpr std::array<NamedSet, 6> kNames = {{
    {"wildcat", CodeSet::Wildcat},
    {"ra", CodeSet::RemoteAccess},
    {"maximus", CodeSet::Maximus},
    {"pcboard", CodeSet::PcBoard},
    {"synchronet", CodeSet::Synchronet},
    {"pipe", CodeSet::Pipe},
}};

bool InRange(int value) {
  return value >= 0 && value <= 15;
}

}  // namespace

CodeSet CodeSetOfNumber(int number) {
  switch (number) {
    case kWildcat:
      return CodeSet::Wildcat;
    case kRemoteAccess:
      return CodeSet::RemoteAccess;
    case kMaximus:
      return CodeSet::Maximus;
    case kPcBoard:
      return CodeSet::PcBoard;
    default:
      return CodeSet::None;
  }
}

// None, Synchronet and Pipe all give 0, which CodeSetOfNumber turns into None, so the last two do
// not survive a round trip.
int NumberOfCodeSet(CodeSet set) {
  switch (set) {
    case CodeSet::Wildcat:
      return kWildcat;
    case CodeSet::RemoteAccess:
      return kRemoteAccess;
    case CodeSet::Maximus:
      return kMaximus;
    case CodeSet::PcBoard:
      return kPcBoard;
    default:
      return 0;
  }
}

// The match is exact, case included; an unknown name gives nullopt, not CodeSet::None.
std::optional<CodeSet> CodeSetNamed(std::string_view name) {
  for (const NamedSet& named : kNames) {
    if (named.name == name) return named.set;
  }
  return std::nullopt;
}

std::string_view OptionNameOf(CodeSet set) {
  for (const NamedSet& named : kNames) {
    if (named.set == set) return named.name;
  }
  return "";
}

std::string SynchronetColourCode(int foreground, int background) {
  // PC colour order (blue first) to Synchronet's background digits and foreground letters,
  // which follow the ANSI order (red first).
  static constexpr std::array<char, 8> kBackgroundDigit = {'0', '4', '2', '6', '1', '5', '3', '7'};
  static constexpr std::array<char, 8> kForegroundLetter = {'K', 'B', 'G', 'C', 'R', 'M', 'Y', 'W'};
  std::string code = "\x01N";
  if (InRange(background)) {
    code += '\x01';
    code += kBackgroundDigit[background & 7];
    if (background > 7) code += "\x01I";
  }
  if (InRange(foreground)) {
    if (foreground > 7) code += "\x01H";
    code += '\x01';
    code += kForegroundLetter[foreground & 7];
  }
  return code;
}

std::string PipeColourCode(int foreground, int background) {
  std::string code;
  // Two digits are enough, as the largest number is 16 + 15 = 31; 7 on 1 gives "|17|07".
  auto append = [&code](int number) {
    code += '|';
    code += static_cast<char>('0' + number / 10);
    code += static_cast<char>('0' + number % 10);
  };
  if (InRange(background)) append(16 + background);
  if (InRange(foreground)) append(foreground);
  return code;
}

std::string ColourCode(int foreground, int background, CodeSet set) {
  switch (set) {
    case CodeSet::Synchronet:
      return SynchronetColourCode(foreground, background);
    case CodeSet::Pipe:
      return PipeColourCode(foreground, background);
    default:
      return BbsColourCode(foreground, background, NumberOfCodeSet(set));
  }
}

std::string PauseCode(CodeSet set) {
  switch (set) {
    case CodeSet::Synchronet:
      return "\x01P";
    case CodeSet::Pipe:
      return "|PA";
    default:
      return PauseLine(NumberOfCodeSet(set));
  }
}

}  // namespace kv::colour
