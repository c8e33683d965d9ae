// Keys as DOS programs see them: one CP437 character, or NUL followed by a scan code.
#pragma once

#include <string>
#include <string_view>

namespace kv::platform {

// Scan codes of the extended keys the program uses.
constexpr char kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77, kScanHome = 71,
               kScanEnd = 79, kScanInsert = 82, kScanDelete = 83, kScanShiftTab = 15;

// Key texts for tests and key sets: "\0H" is Up, and so on.
std::string ExtendedKey(char scanCode);

// True when a key is waiting; the key is not consumed.
bool KeyWaiting();

// Waits up to `milliseconds` for a key to be waiting, without consuming it; returns
// KeyWaiting(). Without a terminal it does not wait.
bool WaitForKey(int milliseconds);

// Waits for the next key and returns its key text (Enter 13, Tab 9, Esc 27, Backspace 8).
// Typed UTF-8 arrives as its CP437 code; characters CP437 cannot hold are skipped.
std::string ReadKey();

// The key text for one key as the terminal library decoded it: a function key (an ncurses
// KEY_ code) or a typed character (Unicode). Empty when the key has no DOS counterpart or
// code page 437 cannot hold the character.
std::string KeyTextOfTerminalKey(bool functionKey, unsigned key);

// Unit tests script the keyboard: the queued key texts are returned first, in order. A test
// that reads past its script ends the program (ProgramEnd), it never hangs.
void QueueKeysForTests(std::string_view keyTexts);
void ClearKeysForTests();

}  // namespace kv::platform
