// One key press as a DOS program sees it: a code page 437 character, or an extended key (NUL
// and a scan code in its key text). The keyboard hands keys up as these values.
#pragma once

#include <string>
#include <string_view>

namespace kv::platform {

// Scan codes of the extended keys the program uses.
constexpr unsigned char kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77,
                        kScanHome = 71, kScanEnd = 79, kScanInsert = 82, kScanDelete = 83,
                        kScanShiftTab = 15, kScanPageUp = 73, kScanPageDown = 81, kScanF1 = 59;

// A character (its code page 437 code) or an extended key (its scan code). A DOS key folds its
// shift keys into the code (Shift+Tab and Alt+X are scan codes of their own), so a code says it
// all. None is what a host key with no DOS counterpart becomes: the keyboard never hands it up.
struct Key {
  enum class Kind : unsigned char { None, Character, Extended };
  Kind kind = Kind::None;
  unsigned char code = 0;

  static constexpr Key Character(unsigned char ch) { return {Kind::Character, ch}; }
  static constexpr Key Extended(unsigned char scanCode) { return {Kind::Extended, scanCode}; }

  // A character of code 32 or more, which a field takes as typed.
  constexpr bool Printable() const { return kind == Kind::Character && code >= 32; }
  // The DOS key text: the character, or NUL and the scan code; empty for None.
  std::string Text() const;

  friend constexpr bool operator==(Key, Key) = default;
};

// The key of a DOS key text: one character, or NUL and a scan code; None for any other text.
Key KeyOfText(std::string_view text);

// Key texts for tests and key sets: "\0H" is Up, and so on.
std::string ExtendedKey(unsigned char scanCode);

}  // namespace kv::platform
