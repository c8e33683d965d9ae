#include "shell/config_text.h"

#include <string_view>

#include "platform/cp437.h"
#include "platform/errors.h"

namespace kv::shell {
namespace {

constexpr int kTextLines[] = {kSysopName,    kGameDirectory, kRankAsciiName, kInfoAsciiName,
                              kRankAnsiName, kInfoAnsiName,  kRankCodedName, kInfoCodedName};

// The length of the well-formed UTF-8 character of two or more bytes at `at` and its code, or
// 0 when the bytes there are none (an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t Utf8CharacterAt(std::string_view text, std::size_t at, char32_t& code) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  char32_t lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, lowest = 0x80, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, lowest = 0x800, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, lowest = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (code < lowest || code > 0x10FFFF || surrogate) return 0;
  return length;
}

// A character someone types: not a C1 control, nothing of a private-use area, no non-character.
bool IsTypedCharacter(char32_t code) {
  if (code < 0xA0) return false;
  if (code >= 0xE000 && code <= 0xF8FF) return false;
  if (code >= 0xF0000) return false;
  if (code >= 0xFDD0 && code <= 0xFDEF) return false;
  return (code & 0xFFFE) != 0xFFFE;
}

bool IsUtf8Text(std::string_view text) {
  bool any = false;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t code = 0;
    const std::size_t length = Utf8CharacterAt(text, i, code);
    if (length == 0 || !IsTypedCharacter(code)) return false;
    any = true;
    i += length;
  }
  return any;
}

// A word for a POSIX shell: quoted unless every character is one no shell treats specially.
std::string ShellWord(std::string_view word) {
  constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-+=.,/:@%";
  if (!word.empty() && word.find_first_not_of(kPlain) == std::string_view::npos) {
    return std::string(word);
  }
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// iconv writes to standard output and cannot write the file it reads: it writes a new file
// beside the old, which replaces it only when every character converted. A character code page
// 437 lacks (the euro sign, a Polish l) is converted to its nearest form.
std::string MendCommand(const std::string& file, const std::vector<Utf8Line>& lines) {
  bool lacking = false;
  for (const Utf8Line& line : lines) {
    lacking = lacking || !platform::FirstCharacterCp437Lacks(line.asRead).bytes.empty();
  }
  const std::string word = ShellWord(file);
  const std::string temporary = ShellWord(file + ".cp437");
  return Printable("iconv -f UTF-8 -t CP437" + std::string(lacking ? "//TRANSLIT " : " ") + word +
                   " > " + temporary + " && mv " + temporary + " " + word);
}

std::string Shown(const Utf8Line& line) {
  return "\"" + Printable(platform::Cp437ToUtf8(line.asRead)) + "\"";
}

}  // namespace

std::vector<Utf8Line> Utf8TextLines(const Settings& settings) {
  std::vector<Utf8Line> lines;
  for (const int entry : kTextLines) {
    if (IsUtf8Text(settings.entry[entry])) lines.push_back({entry + 1, settings.entry[entry]});
  }
  return lines;
}

std::string Utf8LineProblem(const std::string& configPath, const Utf8Line& line) {
  return Shown(line) + " is UTF-8 text (typed as \"" + Printable(line.asRead) +
         "\") in this code page 437 file, and every bulletin shows it so; to convert the file: " +
         MendCommand(configPath, {line});
}

std::string Utf8LinesWarning(const std::string& configPath, const std::vector<Utf8Line>& lines) {
  if (lines.empty()) return "";
  std::string numbers;
  for (const Utf8Line& line : lines) {
    numbers += (numbers.empty() ? "" : ", ") + std::to_string(line.number);
  }
  return Printable(configPath) + (lines.size() == 1 ? " line " : " lines ") + numbers +
         ": UTF-8 text in this " + "code page 437 file, shown in the bulletins as " +
         Shown(lines.front()) + " (typed as \"" + Printable(lines.front().asRead) +
         "\"); to convert the file: " + MendCommand(configPath, lines);
}

}  // namespace kv::shell
