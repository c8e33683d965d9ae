#include "colour/bbs_codes.h"

#include <array>

namespace kv::colour {
namespace {

constexpr std::array<std::string_view, 16> kForegroundNames = {
    "BLACK on ",    "BLUE on ",          "GREEN on ",      "CYAN on ",
    "RED on ",      "MAGENTA on ",       "BROWN on ",      "GRAY on ",
    "DARKGRAY on ", "LIGHTBLUE on ",     "LIGHTGREEN on ", "LIGHTCYAN on ",
    "LIGHTRED on ", "LIGHT MAGENTA on ", "YELLOW on ",     "WHITE on ",
};
constexpr std::array<std::string_view, 8> kBackgroundNames = {
    "BLACK", "BLUE", "GREEN", "CYAN", "RED", "MAGENTA", "BROWN", "GRAY",
};

bool InRange(int value) {
  return value >= 0 && value <= 15;
}

void AppendDigit(std::string& code, int value) {
  if (InRange(value)) code += "0123456789ABCDEF"[value];
}

// `before`, the background's digit, the foreground's digit, `after`.
std::string DigitCode(std::string_view before, int foreground, int background,
                      std::string_view after) {
  std::string code(before);
  AppendDigit(code, background);
  AppendDigit(code, foreground);
  code += after;
  return code;
}

std::string WildcatCode(int foreground, int background) {
  return DigitCode("@", foreground, background, "@");
}

// Ctrl-F and "[" before the digits.
std::string RemoteAccessCode(int foreground, int background) {
  return DigitCode("\x06[", foreground, background, "");
}

// "[", the foreground's name with " on ", the background's name, " BLINK" for 8-15, "]".
std::string MaximusCode(int foreground, int background) {
  std::string code = "[";
  if (InRange(foreground)) code += kForegroundNames[foreground];
  if (InRange(background)) code += kBackgroundNames[background & 7];
  if (background > 7) code += " BLINK";
  code += ']';
  return code;
}

std::string PcBoardCode(int foreground, int background) {
  return DigitCode("@X", foreground, background, "");
}

// Maximus reads "[" as the start of a token; "[[" is its literal bracket.
constexpr NameEscape kMaximusEscapes[] = {{'[', "[["}};

constexpr CodeSet kCodeSets[] = {
    {kWildcat, "wildcat", "Wildcat! 3.x", WildcatCode, "@PAUSE@", {}},
    {kRemoteAccess, "ra", "Remote Access 1.x", RemoteAccessCode, "\x01", {}},
    {kMaximus, "maximus", "Maximus BBS", MaximusCode, "[MORE]", kMaximusEscapes},
    {kPcBoard, "pcboard", "PC-BOARD 14.x", PcBoardCode, "@PAUSE@", {}},
};

}  // namespace

const CodeSet* CodeSetOfNumber(int number) {
  for (const CodeSet& set : kCodeSets) {
    if (set.number != 0 && set.number == number) return &set;
  }
  return nullptr;
}

const CodeSet* CodeSetOfKey(std::string_view key) {
  for (const CodeSet& set : kCodeSets) {
    if (set.key == key) return &set;
  }
  return nullptr;
}

std::string_view CodeSetName(int codeSet) {
  const CodeSet* set = CodeSetOfNumber(codeSet);
  return set == nullptr ? std::string_view() : set->name;
}

std::string BbsColourCode(int foreground, int background, int codeSet) {
  const CodeSet* set = CodeSetOfNumber(codeSet);
  return set == nullptr ? std::string() : set->colourCode(foreground, background);
}

std::string PauseLine(int codeSet) {
  const CodeSet* set = CodeSetOfNumber(codeSet);
  return set == nullptr ? std::string() : std::string(set->pauseLine);
}

}  // namespace kv::colour
