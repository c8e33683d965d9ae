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

// True when a key is waiting; the key is not consumed.
bool KeyWaiting(const Terminal& terminal);

// Waits up to `milliseconds` for a key to be waiting, without consuming it; returns
// KeyWaiting(). Without a terminal it does not wait.
bool WaitForKey(const Terminal& terminal, int milliseconds);

// Waits for the next key and returns its key text (Enter 13, Tab 9, Esc 27, Backspace 8),
// with `grid` presented while it waits. Typed UTF-8 arrives as its CP437 code; characters
// CP437 cannot hold are skipped.
std::string ReadKey(Terminal& terminal, const Grid& grid);

// The key text for one key as the terminal library decoded it: a function key (an ncurses
// KEY_ code) or a typed character (Unicode). Empty when the key has no DOS counterpart or
// code page 437 cannot hold the character.
std::string KeyTextOfTerminalKey(bool functionKey, unsigned key);

// Keys handed in from somewhere other than the terminal, as key texts taken in order. While a
// script is in place the terminal is not read, and reading past the script's end ends the
// program (ProgramEnd): a scripted run never waits for a keyboard that is not there.
struct KeyScript {
  std::deque<std::string> keys;
};
// Puts `script` in place of the terminal's keys until it is called again; nullptr gives the
// keyboard back to the terminal. The script stays the caller's.
void UseKeyScript(KeyScript* script);

}  // namespace kv::platform
