#include "colour/bbs_codes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "colour/code_reader.h"

namespace kv::colour {
namespace {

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
  if (InRange(foreground)) code += kMaximusForegroundNames[foreground];
  if (InRange(background)) code += kMaximusBackgroundNames[background & 7];
  if (background > 7) code += " BLINK";
  code += ']';
  return code;
}

std::string PcBoardCode(int foreground, int background) {
  return DigitCode("@X", foreground, background, "");
}

// PC colour order (blue first) to the ANSI order (red first) that Synchronet's background digits
// and foreground letters follow.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// Synchronet's Ctrl-A codes: Ctrl-A N (normal: light grey on black, not blinking), Ctrl-A and
// the background digit 0-7 (black, red, green, brown, blue, magenta, cyan, light grey), Ctrl-A
// I for a blinking background 8-15, Ctrl-A H for a bright foreground, Ctrl-A and the
// foreground letter K R G Y B M C W. The code sets the whole colour, whatever came before.
std::string SynchronetCode(int foreground, int background) {
  std::string code = "\x01N";
  if (InRange(background)) {
    code += '\x01';
    code += static_cast<char>('0' + kAnsiOfPc[background & 7]);
    if (background > 7) code += "\x01I";
  }
  if (InRange(foreground)) {
    if (foreground > 7) code += "\x01H";
    code += '\x01';
    code += "KRGYBMCW"[kAnsiOfPc[foreground & 7]];
  }
  return code;
}

// The pipe codes of Mystic, Renegade and ENiGMA-style boards: "|" and 16 + the background as
// two digits (|16 to |23; |24 to |31 for a blinking background 8-15), then "|" and the
// foreground as two digits (|00 to |15).
std::string PipeCode(int foreground, int background) {
  std::string code;
  auto append = [&code](int number) {
    code += '|';
    code += static_cast<char>('0' + number / 10);
    code += static_cast<char>('0' + number % 10);
  };
  if (InRange(background)) append(16 + background);
  if (InRange(foreground)) append(foreground);
  return code;
}

// Maximus reads "[" as the start of a token; "[[" is its literal bracket.
constexpr NameEscape kMaximusEscapes[] = {{'[', "[["}};

// A pipe board reads "|" and two digits as a colour.
constexpr NameEscape kPipeEscapes[] = {{'|', std::string_view(&kPipeNameReplacement, 1)}};

constexpr CodeSet kCodeSets[] = {
    {kWildcat, "wildcat", "Wildcat! 3.x", WildcatCode, "@PAUSE@", {}, ReadWildcatCode},
    {kRemoteAccess, "ra", "Remote Access 1.x", RemoteAccessCode, "\x01", {}, ReadRemoteAccessCode},
    {kMaximus, "maximus", "Maximus BBS", MaximusCode, "[MORE]", kMaximusEscapes, ReadMaximusCode},
    {kPcBoard, "pcboard", "PC-BOARD 14.x", PcBoardCode, "@PAUSE@", {}, ReadPcBoardCode},
    // Today's boards, chosen with --code-set only: line 6 keeps its four numbers.
    {0, "synchronet", "Synchronet", SynchronetCode, "\x01P", {}, ReadSynchronetCode},
    {0, "pipe", "Pipe codes", PipeCode, "|PA", kPipeEscapes, ReadPipeCode},
};

}  // namespace

const CodeSet* CodeSetOfNumber(int number) {
  for (const CodeSet& set : kCodeSets) {
    if (set.number != 0 && set.number == number) return &set;
  }
  return nullptr;
}

std::span<const CodeSet> CodeSets() {
  return kCodeSets;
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

std::string ColourCodeOf(const CodeSet& set, int foreground, int background) {
  if (foreground >= 16 && foreground <= 31 && InRange(background)) {
    return set.colourCode(foreground - 16, background | 8);
  }
  return set.colourCode(foreground, background);
}

namespace {

// Halves go to the even neighbour, as everywhere in the program (the default rounding mode,
// which nothing changes); far outside any colour is still no colour, not an overflow.
int Whole(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(value, -1000.0, 1000.0)));
}

}  // namespace

std::string PairCode(const CodeSet& set, double foreground, double background) {
  // Rounded first, then written as the rounded pair is: a blinking foreground beside a fraction
  // would otherwise drop its digit and leave half a code, which the board reads on into the text.
  return ColourCodeOf(set, Whole(foreground), Whole(background));
}

}  // namespace kv::colour
