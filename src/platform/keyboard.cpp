#include "platform/keyboard.h"

#include <curses.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cwchar>
#include <deque>
#include <utility>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/terminal.h"

namespace kv::platform {
namespace {

// ncurses key codes to DOS scan codes.
struct ExtendedMapping {
  int curses;
  char scan;
};
constexpr ExtendedMapping kExtendedKeys[] = {
    {KEY_UP, kScanUp},
    {KEY_DOWN, kScanDown},
    {KEY_LEFT, kScanLeft},
    {KEY_RIGHT, kScanRight},
    {KEY_HOME, kScanHome},
    {KEY_FIND, kScanHome},
    {KEY_A1, kScanHome},
    {KEY_END, kScanEnd},
    {KEY_SELECT, kScanEnd},
    {KEY_C1, kScanEnd},
    {KEY_IC, kScanInsert},
    {KEY_DC, kScanDelete},
    {KEY_BTAB, kScanShiftTab},
    {KEY_PPAGE, 73},
    {KEY_NPAGE, 81},
    {KEY_A3, 73},
    {KEY_C3, 81},
    {KEY_F(1), 59},
    {KEY_F(2), 60},
    {KEY_F(3), 61},
    {KEY_F(4), 62},
    {KEY_F(5), 63},
    {KEY_F(6), 64},
    {KEY_F(7), 65},
    {KEY_F(8), 66},
    {KEY_F(9), 67},
    {KEY_F(10), 68},
};

bool TerminalInputPending() {
  // Looks at the terminal's input queue without reading it, so a key that ends a countdown
  // is still there for whatever reads the keyboard next.
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  return poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0;
}

// The terminal hung up (an SSH session dropped without a SIGHUP reaching us).
bool TerminalGone() {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  return poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// The next key from the terminal: a function key (KEY_CODE_YES, an ncurses KEY_ code) or a
// typed character (OK, Unicode), or ERR when none came within the poll time. Characters are
// decoded here from the bytes, in the locale's encoding, so that an invalid byte drops only
// itself: ncurses' own decoder drops the rest of what it had read with it. `typedBytes` holds
// the bytes of a character still arriving.
int NextTerminalKey(std::string& typedBytes, wint_t& key) {
  for (;;) {
    while (!typedBytes.empty()) {
      wchar_t character = 0;
      std::mbstate_t state{};
      std::size_t used = std::mbrtowc(&character, typedBytes.data(), typedBytes.size(), &state);
      if (used == static_cast<std::size_t>(-2)) break;  // the rest is still to come
      if (used == static_cast<std::size_t>(-1)) {
        typedBytes.erase(0, 1);  // no character starts with this byte
        continue;
      }
      typedBytes.erase(0, used == 0 ? 1 : used);  // 0: a NUL
      key = static_cast<wint_t>(character);
      return OK;
    }
    const int code = wgetch(stdscr);
    if (code == ERR) return ERR;
    if (code >= KEY_MIN) {
      typedBytes.clear();  // a character cut short by a function key is no character
      key = static_cast<wint_t>(code);
      return KEY_CODE_YES;
    }
    typedBytes += static_cast<char>(code);
  }
}

}  // namespace

std::string KeyTextOfTerminalKey(bool functionKey, unsigned key) {
  if (functionKey) {
    if (key == KEY_ENTER) return "\r";
    if (key == KEY_BACKSPACE) return "\b";
    for (const ExtendedMapping& m : kExtendedKeys) {
      if (static_cast<int>(key) == m.curses) return ExtendedKey(m.scan);
    }
    return "";
  }
  if (key == L'\n') return "\r";  // Enter arrives as LF where the terminal maps CR
  if (key == 127) return "\b";    // most terminals send DEL for Backspace
  const int code = UnicodeToCp437(static_cast<char32_t>(key));
  if (code < 0) return "";  // nothing in code page 437 stands for it
  return std::string(1, static_cast<char>(code));
}

std::string ExtendedKey(char scanCode) {
  return std::string(1, '\0') + scanCode;
}

bool Keyboard::KeyWaiting(const Terminal& terminal) const {
  if (script_ != nullptr) return !script_->keys.empty();
  if (!terminal.Shown()) return false;
  return TerminalInputPending();
}

bool Keyboard::WaitForKey(const Terminal& terminal, int milliseconds) const {
  if (KeyWaiting(terminal)) return true;
  if (script_ != nullptr || !terminal.Shown()) return false;
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  poll(&fd, 1, milliseconds < 0 ? 0 : milliseconds);  // a signal (a resize) ends it early
  return KeyWaiting(terminal);
}

std::string Keyboard::ReadKey(Terminal& terminal, const Grid& grid) {
  if (script_ != nullptr && !script_->keys.empty()) {
    std::string key = std::move(script_->keys.front());
    script_->keys.pop_front();
    return key;
  }
  // Past the end of a script, or with no terminal to read from: end, never wait.
  if (script_ != nullptr || !terminal.Shown()) throw ProgramEnd{kExitUsage};

  terminal.Present(grid);
  wtimeout(stdscr, kKeyPollMilliseconds);
  for (;;) {
    wint_t key = 0;
    const int status = NextTerminalKey(typedBytes_, key);
    if (status == ERR) {
      if (TerminalGone()) throw ProgramEnd{128 + SIGHUP};
      // No key yet: time to blink, or to repaint after a resize.
      terminal.ServiceWhileWaiting(grid);
      continue;
    }
    std::string text = KeyTextOfTerminalKey(status == KEY_CODE_YES, static_cast<unsigned>(key));
    if (text.empty()) continue;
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
  // No wait for more, but the rest of an escape sequence already begun is still read with it.
  wtimeout(stdscr, 0);
  while (wgetch(stdscr) != ERR) {
  }
}

}  // namespace kv::platform
