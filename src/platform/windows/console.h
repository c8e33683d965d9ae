// The Windows console as the PC text screen it is: the Win32 calls the screen and the keyboard
// make, behind an interface a test can stand a fake console in for.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "platform/grid.h"
#include "platform/terminal_host.h"

namespace kv::platform::windows {

class ConsoleCalls {
 public:
  ConsoleCalls() = default;
  virtual ~ConsoleCalls() = default;
  ConsoleCalls(const ConsoleCalls&) = delete;
  ConsoleCalls& operator=(const ConsoleCalls&) = delete;

  // Standard input and output are both a console.
  virtual bool Attached() = 0;
  // The console window's size in cells; false when it cannot be found.
  virtual bool WindowSize(int& columns, int& rows) = 0;
  // A screen buffer of 80 x 25 of the program's own made the active one, and the input taking
  // single keys and resize events (Ctrl-C and Ctrl-Break still come as console events).
  // False when the console refuses; nothing is changed then.
  virtual bool Begin() = 0;
  // The screen buffer and input mode as they were before Begin. Safe from any thread.
  virtual void End() = 0;
  // WriteConsoleOutputW of the whole grid: 80 x 25 cells, row after row.
  virtual bool WriteOutput(const CHAR_INFO* cells) = 0;
  virtual void SetCursor(COORD position, DWORD size, bool visible) = 0;
  // Waits up to `milliseconds` for an input record; true when one is waiting.
  virtual bool WaitForInput(DWORD milliseconds) = 0;
  // ReadConsoleInputW of one record; false when the console is gone.
  virtual bool ReadInput(INPUT_RECORD& record) = 0;
  // The records waiting, none taken (PeekConsoleInputW).
  virtual std::vector<INPUT_RECORD> PeekInput() = 0;
};

// The calls in use: the real console's unless a test handed in others.
ConsoleCalls& Console();
// For tests: the calls to make from now on; nullptr goes back to the real console.
void UseConsoleCalls(ConsoleCalls* calls);

// A grid cell as the console shows it: the CP437 glyph in Unicode, the attribute byte as it is
// but for the blink bit, which the program blinks itself (`blanked`: in its off phase, the
// cell's background alone).
CHAR_INFO ConsoleCell(const Cell& cell, bool blanked);

// One console key event as the key it stands for: a typed character with its shift keys and
// scan code, a key the console gives without its character, or the key's virtual scan code,
// which is its DOS scan code. None for a key released or a lone shift key.
HostKey HostKeyOfKeyEvent(const KEY_EVENT_RECORD& key);

// A resize event came: the next service repaints.
void NoteResize();

// The exit status a console event ends the program with, as the POSIX signal it stands for
// would (Ctrl-C 130, Ctrl-Break 131, a closed window 129, a log-off or shut-down 143); 0 for an
// event that ends nothing.
int ConsoleEventStatus(DWORD event);
// What the event handler does before the process ends: the console given back as it was, the
// pending temporary files removed, standard error flushed.
void CleanUpForConsoleEvent();

}  // namespace kv::platform::windows

namespace kv::platform {

// What the console host keeps between its calls: the console it shows, the frame being drawn
// and the one last written, the cursor as it was last set.
struct HostTerminal::State {
  static constexpr int kCells = kScreenRows * kScreenColumns;
  windows::ConsoleCalls* calls = nullptr;
  std::array<CHAR_INFO, kCells> cells{};
  std::array<CHAR_INFO, kCells> sent{};
  bool sentValid = false;
  COORD cursorSent{-1, -1};
  DWORD cursorSizeSent = 0;
  int cursorVisibleSent = -1;
};

}  // namespace kv::platform
