// The calls a terminal and its keyboard make on the host: ncursesw on a POSIX terminal
// (posix/terminal_host.cpp, posix/keyboard_host.cpp), the console on Windows
// (windows/terminal_host.cpp, windows/keyboard_host.cpp). What both hosts do with them, the
// renderer's frames and the keyboard's keys, is terminal.cpp's and keyboard.cpp's.
#pragma once

#include <memory>
#include <string>

#include "platform/grid.h"

namespace kv::platform {

// A terminal's size in cells.
struct HostSize {
  int columns = 0;
  int rows = 0;
};

// How taking the terminal over went: started, or not with why, or not for want of rows or
// columns (the size it has then).
struct HostStart {
  enum class Outcome : unsigned char { Started, Refused, TooSmall };
  Outcome outcome = Outcome::Refused;
  std::string why;  // Refused
  HostSize size;    // TooSmall
};

// Where the console's cursor is on the terminal (0-based, the terminal's first row shows
// `firstRow`), whether the program shows it and in what shape. Off the grid it has no cell of
// its own on the terminal.
struct HostCursor {
  bool onGrid = false;
  bool visible = false;
  int row = 0;
  int column = 0;
  CursorShape shape = CursorShape::LowBar;
};

// A key as the host's terminal decoded it, before it is a DOS key (keyboard.h's KeyOfHostKey).
enum class NamedKey : unsigned char {
  Enter,
  Backspace,
  Escape,
  Tab,
  ShiftTab,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  Insert,
  Delete,
  PageUp,
  PageDown,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
};

struct HostKey {
  enum class Kind : unsigned char {
    None,       // no key of the program's: a key let go, a lone shift key, an unknown code
    Character,  // `character` typed (Unicode), with the shift keys and the key's scan code
    Named,      // `named`
    Scan,       // a key the host names only by its DOS scan code, `scan`
  };
  Kind kind = Kind::None;
  char32_t character = 0;
  NamedKey named = NamedKey::Enter;
  unsigned char scan = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  int repeats = 1;  // a key held down, as the host counted it
};

// What one wait for a key brought.
struct HostKeyRead {
  enum class Outcome : unsigned char {
    Key,      // `key`
    Nothing,  // no key within the wait, or the terminal's size changed
    Gone,     // the terminal went away (hung up, the console closed)
  };
  Outcome outcome = Outcome::Nothing;
  HostKey key;
};

class TerminalHost {
 public:
  virtual ~TerminalHost() = default;

  // What the host calls the screen in the texts of why none is shown: "terminal", "console
  // window".
  virtual const char* Name() const = 0;
  // Whether the host can show a screen from here at all: empty when it can, otherwise why not.
  virtual std::string Unavailable() = 0;
  // The terminal's size; false when it cannot be found.
  virtual bool Size(HostSize& size) = 0;
  // True when the host can show the grid on a terminal one row short of it (its last rows).
  virtual bool ShowsShortTerminal() const = 0;
  // Takes the terminal over for a screen of at least 80 x `fewestRows`; anything but Started
  // leaves it as it was.
  virtual HostStart Begin(int fewestRows) = 0;
  // Gives the terminal back as it was before Begin.
  virtual void End() = 0;

  // The rows the terminal has now, after any resize taken in.
  virtual int Rows() const = 0;
  // A resize is waiting to be taken in.
  virtual bool ResizePending() const = 0;
  // Takes the resize in: the next frame is drawn whole.
  virtual void TakeResize() = 0;

  // One frame: the cells that changed since the last (all of them when `whole`), by the
  // terminal's cell index row after row, `blanked` in the blink's off phase; then the cursor,
  // and what was drawn goes out. `rowsShown` rows of the terminal show the grid.
  virtual void BeginFrame(bool whole) = 0;
  virtual void DrawCell(int index, const Cell& cell, bool blanked) = 0;
  virtual void EndFrame(const HostCursor& cursor, int rowsShown) = 0;

  // The pause between two frames of a growing window.
  virtual void Pause() = 0;
  // A clock in milliseconds for the blink.
  virtual long long NowMilliseconds() = 0;

  // The keyboard's calls, made only while the terminal is shown.
  // True when a key is waiting; nothing is consumed but what is no key.
  virtual bool KeyWaiting() = 0;
  // Waits up to `milliseconds` for input; a signal or event may end it early.
  virtual void WaitForInput(int milliseconds) = 0;
  // Waits up to `milliseconds` for the next key and takes it.
  virtual HostKeyRead NextKey(int milliseconds) = 0;
  // Takes and drops everything typed so far, without waiting.
  virtual void TakeWaiting() = 0;
};

// The terminal the program runs in: declared once here, its calls defined by the host it is
// built for (posix/terminal_host.cpp and keyboard_host.cpp, or windows/'s), which keeps what
// it needs between them in its State.
class HostTerminal final : public TerminalHost {
 public:
  HostTerminal();
  ~HostTerminal() override;

  const char* Name() const override;
  std::string Unavailable() override;
  bool Size(HostSize& size) override;
  bool ShowsShortTerminal() const override;
  HostStart Begin(int fewestRows) override;
  void End() override;
  int Rows() const override;
  bool ResizePending() const override;
  void TakeResize() override;
  void BeginFrame(bool whole) override;
  void DrawCell(int index, const Cell& cell, bool blanked) override;
  void EndFrame(const HostCursor& cursor, int rowsShown) override;
  void Pause() override;
  long long NowMilliseconds() override;
  bool KeyWaiting() override;
  void WaitForInput(int milliseconds) override;
  HostKeyRead NextKey(int milliseconds) override;
  void TakeWaiting() override;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// True when this host's terminal can show the grid one row short (ShortTerminal::LastRows).
bool HostShowsShortTerminal();

}  // namespace kv::platform
