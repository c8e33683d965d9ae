/*
 * Appends single JSON values to the caller's string and formats a moment as ISO 8601 text. Strings
 * go through a 256-entry table that the first call builds and later calls share; numbers pass
 * through a stack buffer. Commas, colons and field names are left to the caller.
 */
#include "bulletin/json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/cp437.h"

namespace kv::bulletin {
namespace {

// Every byte's text inside a JSON string, made once: names are most of a ranking's document.
struct JsonCharacters {
  std::array<std::string, 256> text;

  JsonCharacters() {
    for (int code = 0; code < 256; ++code) {
      // Code 0 shows as a blank, but the file holds a NUL.
      const char32_t ch =
          code == 0 ? U'\0' : platform::Cp437ToUnicode(static_cast<unsigned char>(code));
      std::string& t = text[static_cast<std::size_t>(code)];
      if (ch == U'"' || ch == U'\\') {
        t = std::string("\\") + static_cast<char>(ch);
      } else if (ch < 0x20 || ch == U'<' || ch == U'>' || ch == U'&') {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(ch));
        t = escaped;
      } else {
        platform::AppendUtf8(t, ch);
      }
    }
  }
};

// Real stays float or double up to to_chars, so 0.1f gives 0.1, not the longer digits of its
// double value.
template <typename Real>
void AppendReal(std::string& out, Real value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view cp437) {
  static const JsonCharacters kCharacters;
  out += '"';
  for (char c : cp437) {
    const auto code = static_cast<unsigned char>(c);
    // Plain ASCII skips the table; 127 does not, since it has a glyph.
    if (code >= 0x20 && code < 0x7F && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&') {
      out += c;
    } else {
      out += kCharacters.text[code];
    }
  }
  out += '"';
}

void AppendJsonInteger(std::string& out, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  // to_chars writes no NUL, so its end pointer bounds the text.
  out.append(digits, result.ptr);
}

void AppendJsonNumber(std::string& out, float value) {
  AppendReal(out, value);
}

void AppendJsonNumber(std::string& out, double value) {
  AppendReal(out, value);
}

std::string IsoDateTime(const platform::DateTime& time) {
  const int offset = time.utcOffsetMinutes;
  // The sign is written separately: -30 divided by 60 is 0, which would lose the minus of -00:30.
  const int magnitude = offset < 0 ? -offset : offset;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", time.year,
                time.month, time.day, time.hour, time.minute, time.second, offset < 0 ? '-' : '+',
                magnitude / 60, magnitude % 60);
  return text;
}

}  // namespace kv::bulletin
