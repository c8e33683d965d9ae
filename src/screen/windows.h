// Stacked pop-up windows with borders, shadows, the growing animation and border titles.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

struct WindowStackState {
  int count = 0;
  std::array<WindowRecord, kWindowRecords + 1> records{};
};
extern WindowStackState WindowStack;
// Low byte the character, high byte the attribute.
extern std::array<std::uint16_t, kSaveStoreCells> SaveStore;

// Empties the stack and the store; for tests and start-up.
void ResetWindows();

// 16 x background + foreground, plus 112 when the foreground is above 15 (blinking).
int TextAttr(int foreground, int background);

// The boxes the growing animation draws, from the first frame to the full window.
struct BoxFrame {
  int topRow = 0;
  int leftColumn = 0;
  int height = 0;
  int width = 0;
};
constexpr int kMaxGrowingFrames = 64;  // a window inside 80 x 25 needs at most 14
struct GrowingAnimation {
  int count = 0;
  std::array<BoxFrame, kMaxGrowingFrames> frames{};
};
GrowingAnimation GrowingFrames(int topRow, int leftColumn, int height, int width);

void OpenWindow(int topRow, int leftColumn, int height, int width, int attribute, int borderStyle,
                int shadowMode, int grow);
void RemoveWindow();
void DrawBox(int topRow, int leftColumn, int height, int width, int attribute, int borderStyle);
void WindowTitle(int position, std::string_view text);
void WindowPrint(int row, int column, std::string_view text, int attribute);
void WindowPrintCentred(int row, std::string_view text, int attribute);

}  // namespace kv::screen
