// The POSIX terminal host: ncursesw on the terminal of standard input and output. The screen's
// calls are in terminal_host.cpp, the keyboard's in keyboard_host.cpp.
#pragma once

#include <curses.h>

#include <array>
#include <string>

#include "platform/grid.h"
#include "platform/terminal_host.h"

namespace kv::platform {

// What the POSIX host keeps between its calls.
struct HostTerminal::State {
  const char* term = nullptr;  // $TERM, once Unavailable found it set
  SCREEN* terminalScreen = nullptr;
  std::array<wchar_t, 256> glyphs{};
  bool hasColours = false;
  bool sixteenColours = false;
  bool hasBlink = false;
  const char* cursorStyle = nullptr;  // terminfo Ss, or DECSCUSR when it has none
  bool cursorShapeSent = false;
  CursorShape cursorShapeShown = CursorShape::LowBar;
  int cursorVisibilityShown = -1;
  // The bytes of a character typed in several bytes, while they arrive.
  std::string typedBytes;
};

namespace posix {

// One key as ncurses decoded it: a function key (an ncurses KEY_ code) or a typed character
// (Unicode). None when the key has no DOS counterpart.
HostKey HostKeyOfCursesKey(bool functionKey, unsigned key);

}  // namespace posix
}  // namespace kv::platform
