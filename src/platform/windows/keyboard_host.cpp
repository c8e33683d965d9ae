// The keyboard's calls on a Windows console: ReadConsoleInputW's key events, whose virtual scan
// codes are the DOS scan codes.
#include <windows.h>

#include "platform/keyboard.h"
#include "platform/terminal_host.h"
#include "platform/windows/console.h"

namespace kv::platform {
namespace windows {
namespace {

HostKey Named(NamedKey named, const HostKey& pressed) {
  HostKey key = pressed;
  key.kind = HostKey::Kind::Named;
  key.named = named;
  return key;
}

// True for a record that is a key of the program's.
bool IsKey(const INPUT_RECORD& record) {
  return record.EventType == KEY_EVENT &&
         KeyOfHostKey(HostKeyOfKeyEvent(record.Event.KeyEvent)).kind != Key::Kind::None;
}

// Passes over the records that are no key of the program's (a resize is noted for the next
// repaint), so that what is left in front, if anything, is a key.
void PassOverNonKeys(ConsoleCalls& console) {
  for (const INPUT_RECORD& record : console.PeekInput()) {
    if (IsKey(record)) return;
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) NoteResize();
    INPUT_RECORD taken{};
    if (!console.ReadInput(taken)) return;
  }
}

}  // namespace

HostKey HostKeyOfKeyEvent(const KEY_EVENT_RECORD& key) {
  if (key.bKeyDown == 0) return HostKey{};
  const DWORD state = key.dwControlKeyState;
  HostKey pressed;
  pressed.character = static_cast<char32_t>(key.uChar.UnicodeChar);
  pressed.scan = static_cast<unsigned char>(key.wVirtualScanCode);
  pressed.shift = (state & SHIFT_PRESSED) != 0;
  pressed.alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  pressed.ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  pressed.repeats = key.wRepeatCount;
  if (pressed.character != 0) {
    pressed.kind = HostKey::Kind::Character;
    return pressed;
  }
  // Consoles that hand these keys over without their character (wine's on a terminal).
  switch (key.wVirtualKeyCode) {
    case VK_ESCAPE:
      return Named(NamedKey::Escape, pressed);
    case VK_RETURN:
      return Named(NamedKey::Enter, pressed);
    case VK_BACK:
      return Named(NamedKey::Backspace, pressed);
    case VK_TAB:
      return Named(NamedKey::Tab, pressed);
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
      return HostKey{};
    default:
      break;
  }
  if (pressed.scan == 0) return HostKey{};
  pressed.kind = HostKey::Kind::Scan;
  return pressed;
}

}  // namespace windows

bool HostTerminal::KeyWaiting() {
  windows::ConsoleCalls& console = windows::Console();
  windows::PassOverNonKeys(console);
  return !console.PeekInput().empty();
}

void HostTerminal::WaitForInput(int milliseconds) {
  windows::Console().WaitForInput(static_cast<DWORD>(milliseconds));
}

HostKeyRead HostTerminal::NextKey(int milliseconds) {
  windows::ConsoleCalls& console = windows::Console();
  HostKeyRead read;
  for (;;) {
    if (!console.WaitForInput(static_cast<DWORD>(milliseconds))) return read;
    INPUT_RECORD record{};
    if (!console.ReadInput(record)) {
      read.outcome = HostKeyRead::Outcome::Gone;  // the console is gone, as a terminal hung up
      return read;
    }
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      windows::NoteResize();
      return read;
    }
    if (record.EventType != KEY_EVENT) continue;
    read.outcome = HostKeyRead::Outcome::Key;
    read.key = windows::HostKeyOfKeyEvent(record.Event.KeyEvent);
    return read;
  }
}

void HostTerminal::TakeWaiting() {
  windows::ConsoleCalls& console = windows::Console();
  for (std::size_t waiting = console.PeekInput().size(); waiting > 0; --waiting) {
    INPUT_RECORD taken{};
    if (!console.ReadInput(taken)) return;
  }
}

}  // namespace kv::platform
