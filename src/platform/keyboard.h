// Keys as DOS programs see them: one CP437 character, or NUL followed by a scan code.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/grid.h"
#include "platform/terminal.h"

namespace kv::platform {

// Scan codes of the extended keys the program uses.
constexpr char kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77, kScanHome = 71,
               kScanEnd = 79, kScanInsert = 82, kScanDelete = 83, kScanShiftTab = 15;

// Key texts for tests and key sets: "\0H" is Up, and so on.
std::string ExtendedKey(char scanCode);

#ifndef _WIN32
// The key text for one key as the terminal library decoded it: a function key (an ncurses
// KEY_ code) or a typed character (Unicode). Empty when the key has no DOS counterpart or
// code page 437 cannot hold the character. (Windows: windows/console.h's KeyTextOfKeyEvent.)
std::string KeyTextOfTerminalKey(bool functionKey, unsigned key);
#endif

// Keys handed in from somewhere other than the terminal, as key texts taken in order.
struct KeyScript {
  std::deque<std::string> keys;
};

// Where the keys come from: the terminal a Terminal shows, or a key script. With a script the
// terminal is not read, and reading past the script's end ends the program (ProgramEnd): a
// scripted run never waits for a keyboard that is not there. Without either (a headless
// terminal and no script) reading ends the program too.
class Keyboard {
 public:
  // The terminal's keys.
  Keyboard() = default;
  // The keys of `script`, which stays the caller's and may be added to while in use.
  explicit Keyboard(KeyScript& script) : script_(&script) {}

  // True when a key is waiting; the key is not consumed.
  bool KeyWaiting(const Terminal& terminal) const;

  // Waits up to `milliseconds` for a key to be waiting, without consuming it; returns
  // KeyWaiting(). Without a terminal it does not wait.
  bool WaitForKey(const Terminal& terminal, int milliseconds) const;

  // Waits for the next key and returns its key text (Enter 13, Tab 9, Esc 27, Backspace 8),
  // with `grid` presented on `terminal` while it waits. Typed UTF-8 arrives as its CP437
  // code; characters CP437 cannot hold are skipped.
  std::string ReadKey(Terminal& terminal, const Grid& grid);

  // Reads and drops the key that is waiting, if any, without waiting for one: on a terminal
  // everything typed so far (the bytes of a key's sequence with it), from a script its next
  // key. A screen the program ends after takes the key that dismissed it this way, so that
  // the key does not reach the shell the terminal goes back to.
  void TakeWaitingKey(const Terminal& terminal);

 private:
  KeyScript* script_ = nullptr;
  // The bytes of a character typed in several bytes, while they arrive.
  std::string typedBytes_;
};

}  // namespace kv::platform
