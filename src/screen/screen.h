// The screen of a run: the grid and its console, and the window stack with the cells each
// window covers. Everything above draws, presents and reads keys through one.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/grid.h"
#include "platform/key.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace kv::screen {

// The frame of a window or box, by its look; None is a borderless filled box.
enum class Border {
  None = 0,
  Single = 1,
  Double = 2,
  DoubleSides = 3,         // single top and bottom
  DoubleTopAndBottom = 4,  // single sides
  DoubleWithPointer = 5,   // a left-pointing triangle in the top-left corner
};
// Which side of a window throws a shadow.
enum class Shadow { None = 0, Left = 1, Right = 2 };
// Whether a window grows from its centre as it opens.
enum class Grow { No, Yes };

struct WindowRecord {
  int topRow = 0;
  int leftColumn = 0;
  int height = 0;
  int width = 0;
  int attribute = 0;
  Border borderStyle = Border::None;
  Shadow shadowMode = Shadow::None;
  // Where the window's cells would start in a DOS save store of kSaveStoreCells; kept as the
  // bound on how much the stack may save.
  int storeIndex = 0;
  // The cells under the window and its shadow when it opened, row by row.
  std::vector<platform::Cell> saved;
};

constexpr int kWindowRecords = 30;  // records 1-30 (record 0 exists and is never written)
constexpr int kSaveStoreCells = 8001;

struct WindowStack {
  int count = 0;
  std::array<WindowRecord, kWindowRecords + 1> records{};
};

// A new screen is blank, with no window open. The terminal it is given
// shows it (or nothing does, when that is headless), and its keys come from the keyboard.
struct Screen {
  Screen(platform::Terminal& terminal, platform::Keyboard& keyboard)
      : terminal(terminal), keyboard(keyboard) {}

  platform::Grid grid;
  WindowStack windows;
  platform::Terminal& terminal;
  platform::Keyboard& keyboard;
};

// Starts showing the screen on its terminal (see platform::Terminal::Start); true when shown.
bool StartScreen(Screen& screen,
                 platform::ShortTerminal shortTerminal = platform::ShortTerminal::Refused);
// True while a terminal shows the screen.
bool ScreenIsShown(const Screen& screen);
// Sends what changed to the terminal; nothing when headless.
void PresentScreen(Screen& screen);
// Gives the terminal back as it was; the screen is not shown again.
void StopScreen(Screen& screen);

// True when a key is waiting; the key is not consumed.
bool KeyWaiting(Screen& screen);
// Waits up to `milliseconds` for a key to be waiting, without consuming it; returns
// KeyWaiting(). Without a terminal it does not wait.
bool WaitForKey(Screen& screen, int milliseconds);
// Waits for the next key, the screen presented meanwhile, and returns it.
platform::Key ReadKey(Screen& screen);
// Reads and drops the key that is waiting, if any (platform::Keyboard::TakeWaitingKey).
void TakeWaitingKey(Screen& screen);

}  // namespace kv::screen
