// The keyboard's calls on a POSIX terminal: ncurses' key codes and the bytes of typed
// characters, read from standard input.
#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include <cwchar>
#include <string>

#include "platform/posix/terminal_host.h"
#include "platform/terminal_host.h"

namespace kv::platform {
namespace {

// ncurses key codes to the keys they stand for.
struct CursesMapping {
  int curses;
  NamedKey named;
};
constexpr CursesMapping kCursesKeys[] = {
    {KEY_ENTER, NamedKey::Enter},    {KEY_BACKSPACE, NamedKey::Backspace},
    {KEY_UP, NamedKey::Up},          {KEY_DOWN, NamedKey::Down},
    {KEY_LEFT, NamedKey::Left},      {KEY_RIGHT, NamedKey::Right},
    {KEY_HOME, NamedKey::Home},      {KEY_FIND, NamedKey::Home},
    {KEY_A1, NamedKey::Home},        {KEY_END, NamedKey::End},
    {KEY_SELECT, NamedKey::End},     {KEY_C1, NamedKey::End},
    {KEY_IC, NamedKey::Insert},      {KEY_DC, NamedKey::Delete},
    {KEY_BTAB, NamedKey::ShiftTab},  {KEY_PPAGE, NamedKey::PageUp},
    {KEY_NPAGE, NamedKey::PageDown}, {KEY_A3, NamedKey::PageUp},
    {KEY_C3, NamedKey::PageDown},    {KEY_F(1), NamedKey::F1},
    {KEY_F(2), NamedKey::F2},        {KEY_F(3), NamedKey::F3},
    {KEY_F(4), NamedKey::F4},        {KEY_F(5), NamedKey::F5},
    {KEY_F(6), NamedKey::F6},        {KEY_F(7), NamedKey::F7},
    {KEY_F(8), NamedKey::F8},        {KEY_F(9), NamedKey::F9},
    {KEY_F(10), NamedKey::F10},
};

HostKey Named(NamedKey named) {
  HostKey key;
  key.kind = HostKey::Kind::Named;
  key.named = named;
  return key;
}

// Looks at the terminal's input queue without reading it, so a key that ends a countdown
// is still there for whatever reads the keyboard next.
bool TerminalInputPending() {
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

namespace posix {

HostKey HostKeyOfCursesKey(bool functionKey, unsigned key) {
  if (functionKey) {
    for (const CursesMapping& m : kCursesKeys) {
      if (static_cast<int>(key) == m.curses) return Named(m.named);
    }
    return HostKey{};
  }
  if (key == L'\n')
    return Named(NamedKey::Enter);  // Enter arrives as LF where the terminal maps CR
  if (key == 127) return Named(NamedKey::Backspace);  // most terminals send DEL for Backspace
  HostKey typed;
  typed.kind = HostKey::Kind::Character;
  typed.character = static_cast<char32_t>(key);
  return typed;
}

}  // namespace posix

bool HostTerminal::KeyWaiting() {
  return TerminalInputPending();
}

void HostTerminal::WaitForInput(int milliseconds) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  poll(&fd, 1, milliseconds);  // a signal (a resize) ends it early
}

HostKeyRead HostTerminal::NextKey(int milliseconds) {
  wtimeout(stdscr, milliseconds);
  wint_t key = 0;
  const int status = NextTerminalKey(state_->typedBytes, key);
  HostKeyRead read;
  if (status == ERR) {
    read.outcome = TerminalGone() ? HostKeyRead::Outcome::Gone : HostKeyRead::Outcome::Nothing;
    return read;
  }
  read.outcome = HostKeyRead::Outcome::Key;
  read.key = posix::HostKeyOfCursesKey(status == KEY_CODE_YES, static_cast<unsigned>(key));
  return read;
}

void HostTerminal::TakeWaiting() {
  state_->typedBytes.clear();
  // No wait for more, but the rest of an escape sequence already begun is still read with it.
  wtimeout(stdscr, 0);
  while (wgetch(stdscr) != ERR) {
  }
}

}  // namespace kv::platform
