// Code page 437: the program's text encoding inside. Conversion happens at the edges only.
#pragma once

#include <string>
#include <string_view>

namespace kv::platform {

// The glyph a PC screen shows for a CP437 code, codes 1-31 and 127 included (their graphic
// glyphs); code 0 shows as a blank.
char32_t Cp437ToUnicode(unsigned char code);

// The CP437 code for a Unicode character, or -1 when code page 437 cannot hold it.
// Control characters below 32 and 127 map to themselves; the pictures PC screens show for them
// do not (typing one must not make a control character).
int UnicodeToCp437(char32_t ch);

// CP437 bytes to UTF-8 (every byte through Cp437ToUnicode, except that codes below 32 and
// 127 stay control characters when `keepControls` is set).
std::string Cp437ToUtf8(std::string_view text, bool keepControls = false);

// Appends one Unicode character to `out` as UTF-8.
void AppendUtf8(std::string& out, char32_t ch);
// UTF-8 to CP437; characters CP437 cannot hold, and malformed bytes, become `replacement`.
std::string Utf8ToCp437(std::string_view text, char replacement = '?');
// The first character of UTF-8 `text` that code page 437 cannot hold: its UTF-8 bytes and its
// Unicode code, or a malformed byte alone and the code -1. No bytes when it holds them all.
struct LackedCharacter {
  std::string bytes;
  long code = -1;
};
LackedCharacter FirstCharacterCp437Lacks(std::string_view text);

// Case pairs: a-z / A-Z and the CP437 letters a-umlaut, o-umlaut, u-umlaut, e-acute, n-tilde,
// a-ring, c-cedilla with their capitals. Everything else is returned unchanged.
unsigned char UpperCase(unsigned char code);
unsigned char LowerCase(unsigned char code);
std::string UpperCaseText(std::string_view text);

// True when the two texts are equal ignoring case as above.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kv::platform
