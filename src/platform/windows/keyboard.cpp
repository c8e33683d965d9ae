// Keys from the Windows console: ReadConsoleInputW's key events, whose virtual scan codes are
// the DOS scan codes.
#include "platform/keyboard.h"

#include <windows.h>

#include <utility>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/windows/console.h"

namespace kv::platform {

namespace windows {

std::string KeyTextOfKeyEvent(const KEY_EVENT_RECORD& key) {
  if (key.bKeyDown == 0) return "";
  const auto ch = static_cast<char32_t>(key.uChar.UnicodeChar);
  const DWORD state = key.dwControlKeyState;
  const auto scan = static_cast<char>(key.wVirtualScanCode);
  // Shift-Tab is an extended key on DOS; Alt with a key too (AltGr, Ctrl and Alt together,
  // types a character).
  if (ch == U'\t' && (state & SHIFT_PRESSED) != 0) return ExtendedKey(kScanShiftTab);
  const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  if (ch != 0 && alt && !ctrl && scan != 0) return ExtendedKey(scan);
  if (ch != 0) {
    const int code = UnicodeToCp437(ch);
    if (code < 0) return "";
    return std::string(1, static_cast<char>(code));
  }
  // Consoles that hand these keys over without their character (wine's on a terminal).
  switch (key.wVirtualKeyCode) {
    case VK_ESCAPE:
      return "\x1B";
    case VK_RETURN:
      return "\r";
    case VK_BACK:
      return "\b";
    case VK_TAB:
      return (state & SHIFT_PRESSED) != 0 ? ExtendedKey(kScanShiftTab) : "\t";
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
      return "";
    default:
      break;
  }
  if (scan == 0) return "";
  return ExtendedKey(scan);
}

}  // namespace windows

namespace {

// Passes over the records that are no key of the program's (a resize is noted for the next
// repaint), so that what is left in front, if anything, is a key.
void PassOverNonKeys(windows::ConsoleCalls& console) {
  for (const INPUT_RECORD& record : console.PeekInput()) {
    if (record.EventType == KEY_EVENT &&
        !windows::KeyTextOfKeyEvent(record.Event.KeyEvent).empty()) {
      return;
    }
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) windows::NoteResize();
    INPUT_RECORD taken{};
    if (!console.ReadInput(taken)) return;
  }
}

// The first key text of `pending`: a key held down gives its repeats here.
std::string TakePending(std::string& pending) {
  const std::size_t length = pending[0] == '\0' && pending.size() > 1 ? 2 : 1;
  std::string key = pending.substr(0, length);
  pending.erase(0, length);
  return key;
}

}  // namespace

std::string ExtendedKey(char scanCode) {
  return std::string(1, '\0') + scanCode;
}

bool Keyboard::KeyWaiting(const Terminal& terminal) const {
  if (script_ != nullptr) return !script_->keys.empty();
  if (!terminal.Shown()) return false;
  if (!typedBytes_.empty()) return true;
  windows::ConsoleCalls& console = windows::Console();
  PassOverNonKeys(console);
  return !console.PeekInput().empty();
}

bool Keyboard::WaitForKey(const Terminal& terminal, int milliseconds) const {
  if (KeyWaiting(terminal)) return true;
  if (script_ != nullptr || !terminal.Shown()) return false;
  windows::Console().WaitForInput(milliseconds < 0 ? 0 : static_cast<DWORD>(milliseconds));
  return KeyWaiting(terminal);
}

std::string Keyboard::ReadKey(Terminal& terminal, const Grid& grid) {
  if (script_ != nullptr && !script_->keys.empty()) {
    std::string key = std::move(script_->keys.front());
    script_->keys.pop_front();
    return key;
  }
  if (script_ != nullptr || !terminal.Shown()) throw ProgramEnd{kExitUsage};
  if (!typedBytes_.empty()) return TakePending(typedBytes_);

  terminal.Present(grid);
  windows::ConsoleCalls& console = windows::Console();
  for (;;) {
    if (!console.WaitForInput(kKeyPollMilliseconds)) {
      terminal.ServiceWhileWaiting(grid);
      continue;
    }
    INPUT_RECORD record{};
    // The console is gone, as a terminal hung up.
    if (!console.ReadInput(record)) throw ProgramEnd{128 + 1};
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      windows::NoteResize();
      terminal.ServiceWhileWaiting(grid);
      continue;
    }
    if (record.EventType != KEY_EVENT) continue;
    const std::string text = windows::KeyTextOfKeyEvent(record.Event.KeyEvent);
    if (text.empty()) continue;
    for (WORD repeat = 1; repeat < record.Event.KeyEvent.wRepeatCount; ++repeat)
      typedBytes_ += text;
    terminal.EndWaiting();
    return text;
  }
}

void Keyboard::TakeWaitingKey(const Terminal& terminal) {
  if (script_ != nullptr) {
    if (!script_->keys.empty()) script_->keys.pop_front();
    return;
  }
  typedBytes_.clear();
  if (!terminal.Shown()) return;
  windows::ConsoleCalls& console = windows::Console();
  for (std::size_t waiting = console.PeekInput().size(); waiting > 0; --waiting) {
    INPUT_RECORD taken{};
    if (!console.ReadInput(taken)) return;
  }
}

}  // namespace kv::platform
