// Stacked pop-up windows with borders, shadows, the growing animation and border titles.
#pragma once

#include <array>
#include <string_view>

#include "screen/screen.h"

namespace kv::screen {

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

// Where a title goes on the top window's border.
enum class TitlePosition {
  TopLeft = 1,
  TopCentre = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomCentre = 5,
  BottomRight = 6,
};

// Saves what the window and its shadow cover, then draws them. A window the stack has no room
// for (a 31st, or more cells than a DOS save store holds) is a fault of the caller: it throws
// std::length_error and changes nothing.
void OpenWindow(Screen& screen, int topRow, int leftColumn, int height, int width, int attribute,
                Border border, Shadow shadow, Grow grow);
void RemoveWindow(Screen& screen);
void WindowTitle(Screen& screen, TitlePosition position, std::string_view text);
void WindowPrint(Screen& screen, int row, int column, std::string_view text, int attribute);
void WindowPrintCentred(Screen& screen, int row, std::string_view text, int attribute);

}  // namespace kv::screen
