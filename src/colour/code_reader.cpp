#include "colour/code_reader.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>

namespace kv::colour {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kNormal = 0x07;
constexpr unsigned char kForegroundBits = 0x07, kBrightBit = 0x08, kBackgroundBits = 0x70,
                        kBlinkBit = 0x80;
// No sequence the bulletins hold comes near this; a longer one is no code.
constexpr std::size_t kLongestSequence = 64;

// ANSI (and Synchronet) colour order, red first, to PC colour numbers, blue first.
constexpr std::array<unsigned char, 8> kPcOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// The number of an upper-case hex digit, or -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

// One SGR number applied to `attr`; false when the number is not one a bulletin uses.
bool ApplySgrNumber(int number, unsigned char& attr) {
  if (number == 0) {
    attr = kNormal;
  } else if (number == 1) {
    attr |= kBrightBit;
  } else if (number == 22) {
    attr &= static_cast<unsigned char>(~kBrightBit);
  } else if (number == 5) {
    attr |= kBlinkBit;
  } else if (number == 25) {
    attr &= static_cast<unsigned char>(~kBlinkBit);
  } else if (number >= 30 && number <= 37) {
    attr = static_cast<unsigned char>((attr & ~kForegroundBits) | kPcOfAnsi[number - 30]);
  } else if (number == 39) {
    attr = static_cast<unsigned char>((attr & ~kForegroundBits) | 7);
  } else if (number >= 40 && number <= 47) {
    attr = static_cast<unsigned char>((attr & ~kBackgroundBits) | (kPcOfAnsi[number - 40] << 4));
  } else if (number == 49) {
    attr &= static_cast<unsigned char>(~kBackgroundBits);
  } else {
    return false;
  }
  return true;
}

// ESC "[" numbers "m" at `at`: its length, with `attr` changed, or 0 when it is no code.
std::size_t AnsiSequenceAt(std::string_view line, std::size_t at, unsigned char& attr) {
  if (!StartsWith(line, at, "\x1b[")) return 0;
  unsigned char changed = attr;
  int number = 0;
  int digits = 0;
  for (std::size_t i = at + 2; i < line.size() && i - at < kLongestSequence; ++i) {
    const char c = line[i];
    if (c >= '0' && c <= '9') {
      if (++digits > 3) return 0;
      number = number * 10 + (c - '0');
    } else if (c == ';' || c == 'm') {
      // An empty number counts as 0, as a terminal counts it.
      if (!ApplySgrNumber(number, changed)) return 0;
      number = 0;
      digits = 0;
      if (c == 'm') {
        attr = changed;
        return i - at + 1;
      }
    } else {
      return 0;
    }
  }
  return 0;
}

// Two upper-case hex digits at `at`, background then foreground, as one attribute byte.
bool HexAttributeAt(std::string_view line, std::size_t at, unsigned char& attr) {
  if (at + 2 > line.size()) return false;
  const int background = HexDigit(line[at]);
  const int foreground = HexDigit(line[at + 1]);
  if (background < 0 || foreground < 0) return false;
  attr = static_cast<unsigned char>(background * 16 + foreground);
  return true;
}

// "[" foreground name, background name, optional " BLINK", "]".
std::size_t MaximusTokenAt(std::string_view line, std::size_t at, unsigned char& attr) {
  std::size_t i = at + 1;
  int foreground = -1;
  for (std::size_t f = 0; f < kMaximusForegroundNames.size(); ++f) {
    if (StartsWith(line, i, kMaximusForegroundNames[f])) {
      foreground = static_cast<int>(f);
      i += kMaximusForegroundNames[f].size();
      break;
    }
  }
  if (foreground < 0) return 0;
  int background = -1;
  for (std::size_t b = 0; b < kMaximusBackgroundNames.size(); ++b) {
    if (StartsWith(line, i, kMaximusBackgroundNames[b])) {
      background = static_cast<int>(b);
      i += kMaximusBackgroundNames[b].size();
      break;
    }
  }
  if (background < 0) return 0;
  bool blink = false;
  if (StartsWith(line, i, " BLINK")) {
    blink = true;
    i += 6;
  }
  if (!StartsWith(line, i, "]")) return 0;
  attr = static_cast<unsigned char>(background * 16 + foreground + (blink ? kBlinkBit : 0));
  return i + 1 - at;
}

// Ctrl-A and one letter or digit.
std::size_t SynchronetCodeAt(std::string_view line, std::size_t at, unsigned char& attr) {
  if (at + 2 > line.size()) return 0;
  static constexpr std::string_view kForegroundLetters = "KRGYBMCW";  // ANSI order
  const char c = line[at + 1];
  if (const std::size_t f = kForegroundLetters.find(c); f != std::string_view::npos) {
    attr = static_cast<unsigned char>((attr & ~kForegroundBits) | kPcOfAnsi[f]);
  } else if (c >= '0' && c <= '7') {
    attr = static_cast<unsigned char>((attr & ~kBackgroundBits) | (kPcOfAnsi[c - '0'] << 4));
  } else if (c == 'H') {
    attr |= kBrightBit;
  } else if (c == 'I') {
    attr |= kBlinkBit;
  } else if (c == 'N') {
    attr = kNormal;
  } else {
    return 0;
  }
  return 2;
}

// "|" and two digits 00 to 31: 0-15 the foreground, 16-31 the background (24-31 blinking).
std::size_t PipeCodeAt(std::string_view line, std::size_t at, unsigned char& attr) {
  if (at + 3 > line.size()) return 0;
  const char tens = line[at + 1];
  const char ones = line[at + 2];
  if (tens < '0' || tens > '3' || ones < '0' || ones > '9') return 0;
  const int number = (tens - '0') * 10 + (ones - '0');
  if (number > 31) return 0;
  if (number < 16) {
    attr = static_cast<unsigned char>((attr & 0xF0) | number);
  } else {
    attr = static_cast<unsigned char>((attr & 0x0F) | ((number - 16) << 4));
  }
  return 3;
}

// The length of the code at `at` (with `attr` changed), or 0 when the byte there is a
// character to show.
std::size_t CodeAt(const CodeSet* set, std::string_view line, std::size_t at, unsigned char& attr,
                   int& literal) {
  if (static_cast<unsigned char>(line[at]) == kEsc) return AnsiSequenceAt(line, at, attr);
  return set == nullptr ? 0 : set->readCode(line, at, attr, literal);
}

}  // namespace

std::size_t ReadWildcatCode(std::string_view line, std::size_t at, unsigned char& attr, int&) {
  if (line[at] == '@' && at + 3 < line.size() && line[at + 3] == '@' &&
      HexAttributeAt(line, at + 1, attr)) {
    return 4;
  }
  return 0;
}

std::size_t ReadRemoteAccessCode(std::string_view line, std::size_t at, unsigned char& attr, int&) {
  if (line[at] == '\x06' && StartsWith(line, at + 1, "[") && HexAttributeAt(line, at + 2, attr)) {
    return 4;
  }
  return 0;
}

// The order is CodeReading's, the same for every code set's reader.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::size_t ReadMaximusCode(std::string_view line, std::size_t at, unsigned char& attr,
                            int& literal) {
  if (line[at] != '[') return 0;
  if (StartsWith(line, at + 1, "[")) {
    literal = '[';
    return 2;
  }
  return MaximusTokenAt(line, at, attr);
}

std::size_t ReadPcBoardCode(std::string_view line, std::size_t at, unsigned char& attr, int&) {
  if (line[at] == '@' && StartsWith(line, at + 1, "X") && HexAttributeAt(line, at + 2, attr)) {
    return 4;
  }
  return 0;
}

std::size_t ReadSynchronetCode(std::string_view line, std::size_t at, unsigned char& attr, int&) {
  return line[at] == '\x01' ? SynchronetCodeAt(line, at, attr) : 0;
}

std::size_t ReadPipeCode(std::string_view line, std::size_t at, unsigned char& attr, int&) {
  return line[at] == '|' ? PipeCodeAt(line, at, attr) : 0;
}

namespace {

// The bytes a code can start with: ESC, and the first byte of the code set's own codes where
// its reading is one of those here (any other reading may start anywhere).
const std::array<bool, 256>& CodeStarts(const CodeSet* set) {
  static const auto startingWith = [](std::initializer_list<unsigned char> bytes) {
    std::array<bool, 256> starts{};
    for (unsigned char byte : bytes) starts[byte] = true;
    return starts;
  };
  static const std::array<bool, 256> ansi = startingWith({kEsc});
  static const std::array<bool, 256> at = startingWith({kEsc, '@'});
  static const std::array<bool, 256> ack = startingWith({kEsc, '\x06'});
  static const std::array<bool, 256> bracket = startingWith({kEsc, '['});
  static const std::array<bool, 256> soh = startingWith({kEsc, '\x01'});
  static const std::array<bool, 256> bar = startingWith({kEsc, '|'});
  static const std::array<bool, 256> any = [] {
    std::array<bool, 256> starts{};
    starts.fill(true);
    return starts;
  }();
  if (set == nullptr) return ansi;
  const CodeReading reading = set->readCode;
  if (reading == ReadWildcatCode || reading == ReadPcBoardCode) return at;
  if (reading == ReadRemoteAccessCode) return ack;
  if (reading == ReadMaximusCode) return bracket;
  if (reading == ReadSynchronetCode) return soh;
  if (reading == ReadPipeCode) return bar;
  return any;
}

}  // namespace

ShownLine ReadShownLine(CodeReader& reader, std::string_view line) {
  ShownLine shown;
  ReadShownLine(reader, line, shown);
  return shown;
}

void ReadShownLine(CodeReader& reader, std::string_view line, ShownLine& shown) {
  shown.cells.clear();
  shown.pause = false;
  if (reader.codeSet != nullptr && !reader.codeSet->pauseLine.empty() &&
      line == reader.codeSet->pauseLine) {
    shown.pause = true;
    return;
  }
  shown.cells.reserve(line.size());
  const std::array<bool, 256>& starts = CodeStarts(reader.codeSet);
  for (std::size_t i = 0; i < line.size();) {
    // The bytes that cannot start a code are cells as they are, a run at a time.
    while (i < line.size() && !starts[static_cast<unsigned char>(line[i])]) {
      shown.cells.push_back({static_cast<unsigned char>(line[i]), reader.attr});
      ++i;
    }
    if (i == line.size()) break;
    int literal = -1;
    const std::size_t length = CodeAt(reader.codeSet, line, i, reader.attr, literal);
    if (length == 0) {
      shown.cells.push_back({static_cast<unsigned char>(line[i]), reader.attr});
      ++i;
      continue;
    }
    if (literal >= 0) shown.cells.push_back({static_cast<unsigned char>(literal), reader.attr});
    i += length;
  }
}

std::vector<ShownLine> ReadShownText(std::string_view bytes, const CodeSet* codeSet) {
  const std::size_t end = bytes.find('\x1a');
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);
  CodeReader reader{codeSet};
  std::vector<ShownLine> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t cr = bytes.find('\r', start);
    if (cr == std::string_view::npos) cr = bytes.size();
    lines.push_back(ReadShownLine(reader, bytes.substr(start, cr - start)));
    start = cr + 1;
    if (start < bytes.size() && bytes[start] == '\n') ++start;
  }
  return lines;
}

}  // namespace kv::colour
