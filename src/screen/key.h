// One key press as a DOS program sees it, and the keys the screens know by name.
#pragma once

#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace kv::screen {

// A character (its code page 437 code) or an extended key (its scan code). A key text the
// keyboard hands over in no DOS form is a key all the same: read, counted, matching nothing.
struct Key {
  enum class Kind : unsigned char { Other, Character, Extended };
  Kind kind = Kind::Other;
  unsigned char code = 0;

  static constexpr Key Character(unsigned char ch) { return {Kind::Character, ch}; }
  static constexpr Key Extended(unsigned char scanCode) { return {Kind::Extended, scanCode}; }

  // A character of code 32 or more, which a field takes as typed.
  constexpr bool Printable() const { return kind == Kind::Character && code >= 32; }
  // The DOS key text: the character, or NUL and the scan code; empty for any other key.
  std::string Text() const;

  friend constexpr bool operator==(Key, Key) = default;
};

// The key of a DOS key text: one character, or NUL and a scan code.
Key KeyOfText(std::string_view text);

// Every key a screen acts on by name.
namespace keys {
inline constexpr Key kEnter = Key::Character(13);
inline constexpr Key kTab = Key::Character(9);
inline constexpr Key kEsc = Key::Character(27);
inline constexpr Key kBackspace = Key::Character(8);
inline constexpr Key kSpace = Key::Character(' ');
inline constexpr Key kUp = Key::Extended(platform::kScanUp);
inline constexpr Key kDown = Key::Extended(platform::kScanDown);
inline constexpr Key kLeft = Key::Extended(platform::kScanLeft);
inline constexpr Key kRight = Key::Extended(platform::kScanRight);
inline constexpr Key kHome = Key::Extended(platform::kScanHome);
inline constexpr Key kEnd = Key::Extended(platform::kScanEnd);
inline constexpr Key kInsert = Key::Extended(platform::kScanInsert);
inline constexpr Key kDelete = Key::Extended(platform::kScanDelete);
inline constexpr Key kShiftTab = Key::Extended(platform::kScanShiftTab);
}  // namespace keys

}  // namespace kv::screen
