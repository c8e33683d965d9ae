// One key press as a DOS program sees it, and the keys the screens know by name.
#pragma once

#include "platform/key.h"

namespace kv::screen {

// A key as the keyboard hands it up (platform/key.h): a value, whose DOS key text exists for
// the key sets and the tests that write keys as texts.
using platform::Key;
using platform::KeyOfText;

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
