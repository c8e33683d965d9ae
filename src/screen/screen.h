// The screen of a run: the grid and its console, the window stack and the store the windows
// save what they cover in. Everything above draws, presents and reads keys through one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/grid.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace kv::screen {

struct WindowRecord {
  int topRow = 0;
  int leftColumn = 0;
  int height = 0;
  int width = 0;
  int attribute = 0;
  int borderStyle = 0;
  int shadowMode = 0;
  int storeIndex = 0;
};

constexpr int kWindowRecords = 30;  // records 1-30 (record 0 exists and is never written)
constexpr int kSaveStoreCells = 8001;

struct WindowStack {
  int count = 0;
  std::array<WindowRecord, kWindowRecords + 1> records{};
};

// A new screen is blank, with no window open and an empty store. The terminal it is given
// shows it (or nothing does, when that is headless), and its keys come from the keyboard.
struct Screen {
  Screen(platform::Terminal& terminal, platform::Keyboard& keyboard)
      : terminal(terminal), keyboard(keyboard) {}

  platform::Grid grid;
  WindowStack windows;
  // Low byte the character, high byte the attribute.
  std::array<std::uint16_t, kSaveStoreCells> saveStore{};
  platform::Terminal& terminal;
  platform::Keyboard& keyboard;
};

// Starts showing the screen on its terminal (see platform::Terminal::Start); true when shown.
bool StartScreen(Screen& screen);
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
// Waits for the next key, the screen presented meanwhile, and returns its key text.
std::string ReadKey(Screen& screen);

}  // namespace kv::screen
