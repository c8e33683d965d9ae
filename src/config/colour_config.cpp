#include "config/colour_config.h"

#include <array>
#include <string_view>

#include "colour/colour_table.h"
#include "config/mockups.h"
#include "platform/grid.h"
#include "screen/key.h"
#include "screen/keys.h"
#include "screen/window.h"
#include "shell/conventions.h"

namespace kv::config {

namespace {

using platform::Cell;

// The grid window (rows 2-21, columns 2-29) and the grid inside it: foreground f on row
// kGridTop + f, background b on columns kGridLeft + 3b to kGridLeft + 3b + 2.
constexpr int kWindowTop = 2, kWindowLeft = 2, kWindowHeight = 20, kWindowWidth = 28;
constexpr int kGridTop = 4, kGridLeft = 4;
constexpr int kForegrounds = 16, kBackgrounds = 8;
constexpr unsigned char kWindowAttr = 0x0F;  // white on black
constexpr screen::TitlePosition kLabelPosition = screen::TitlePosition::BottomCentre;

constexpr std::string_view kKeyHelp =
    "Arrow Keys to Select Color, [RETURN] or [TAB] to Change Fields, [ESC] to Exit  ";

constexpr std::array<std::string_view, kColourElements> kLabels = {
    "Outline",
    "\xCDSysop's Name/Time & Date",
    "Header & Footer",
    "Reserved-Not Used",
    "Reserved-Not Used",
    "Titles",
    "Ranking",
    "Player's Name",
    "Points",
    "Military Rank",
    "Outline",
    "Header",
    "Sysop's Name/BBS Name",
    "Titles & Game Type",
    "Reserved-Not Used",
    "Ranking",
    "Dead Player's Ranking",
    "Player's Name",
    "Dead Player's Name",
    "Numbers",
    "Dead Player's Numbers",
    "Fortifications",
    "Next Commendations",
    "Footer",
    "Time & Date",
};

void PutCell(screen::Screen& screen, int row, int column, Cell cell) {
  platform::ConsoleGoto(screen.grid, row, column);
  platform::ConsoleSetColour(screen.grid, cell.attr & 0x0F, (cell.attr >> 4) & 0x07);
  platform::ConsoleWrite(screen.grid, std::string_view(reinterpret_cast<const char*>(&cell.ch), 1));
}

// What the undisturbed grid window shows at a cell of its interior.
// Swappable by type only: a cell of the screen, row then column as everywhere.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
Cell GridCell(int row, int column) {
  int f = row - kGridTop;
  int offset = column - kGridLeft;
  if (f >= 0 && f < kForegrounds && offset >= 0 && offset < 3 * kBackgrounds) {
    int b = offset / 3;
    unsigned char ch = offset % 3 == 1 ? 'x' : ' ';
    return Cell{ch, static_cast<unsigned char>(16 * b + f)};
  }
  return Cell{' ', kWindowAttr};
}

void DrawGrid(screen::Screen& screen) {
  for (int f = 0; f < kForegrounds; ++f) {
    for (int b = 0; b < kBackgrounds; ++b) {
      platform::ConsoleGoto(screen.grid, kGridTop + f, kGridLeft + 3 * b);
      platform::ConsoleSetColour(screen.grid, f, b);
      platform::ConsoleWrite(screen.grid, " x ");
    }
  }
}

// The frame around the cell at (row, column): the three rows from one above to one below,
// the five columns from one left to one right, without the cell itself.
constexpr unsigned char kFrame[3][5] = {
    {0xDA, 0xC4, 0xC4, 0xC4, 0xBF},  // ┌───┐
    {0xB3, 0, 0, 0, 0xB3},           // │   │
    {0xC0, 0xC4, 0xC4, 0xC4, 0xD9},  // └───┘
};

// The grid row of a foreground value: 0-15 their own row, a blinking 16-31 the row of its
// colour; -1 when the grid has no row for it.
int GridRowOf(std::int64_t foreground) {
  if (foreground >= 0 && foreground < 32) return static_cast<int>(foreground % 16);
  return -1;
}

// The grid column of a background value 0-7; -1 for any other value.
int GridColumnOf(std::int64_t background) {
  if (background >= 0 && background < kBackgrounds) return static_cast<int>(background);
  return -1;
}

bool FrameOnGrid(const ColourScreenState& state) {
  return GridRowOf(state.foreground) >= 0 && GridColumnOf(state.background) >= 0;
}

// Draws the frame (white on whatever lies under each piece) or, when erasing, puts back what
// the grid shows there.
void PaintFrame(screen::Screen& screen, const ColourScreenState& state, bool erase) {
  if (!FrameOnGrid(state)) return;
  int top = kGridTop + GridRowOf(state.foreground) - 1;
  int left = kGridLeft + 3 * GridColumnOf(state.background) - 1;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 5; ++c) {
      if (kFrame[r][c] == 0) continue;
      Cell under = GridCell(top + r, left + c);
      if (erase) {
        PutCell(screen, top + r, left + c, under);
      } else {
        PutCell(screen, top + r, left + c,
                Cell{kFrame[r][c], static_cast<unsigned char>((under.attr & 0x70) | 0x0F)});
      }
    }
  }
}

void ReadElement(ColourScreenState& state, const colour::ColourTable& colours, int element) {
  state.element = element;
  const colour::ColourPair pair = colour::ColourPairOf(colours, element);
  state.foreground = shell::RoundHalfEven(pair.foreground);
  state.background = shell::RoundHalfEven(pair.background);
}

// One arrow key: steps the current element's foreground or background and moves the frame.
void Step(screen::Screen& screen, ColourScreenState& state, colour::ColourTable& colours,
          bool foreground, int delta) {
  PaintFrame(screen, state, true);
  int index = 2 * state.element + (foreground ? 0 : 1);
  std::int64_t value = foreground ? state.foreground : state.background;
  colours[index] = SteppedColourValue(value, delta, foreground);
  ReadElement(state, colours, state.element);
  PaintFrame(screen, state, false);
}

void NextElement(screen::Screen& screen, ColourScreenState& state,
                 const colour::ColourTable& colours) {
  PaintFrame(screen, state, true);
  ReadElement(state, colours, (state.element + 1) % kColourElements);
  PaintFrame(screen, state, false);
  screen::WindowTitle(screen, kLabelPosition, std::string(25, '\xCD'));
  screen::WindowTitle(screen, kLabelPosition, kLabels[state.element]);
}

}  // namespace

colour::ColourValue SteppedColourValue(std::int64_t value, int delta, bool foreground) {
  using colour::ColourValue, colour::Written;
  std::int64_t low = 0, high = foreground ? 15 : 7;
  if (foreground && value >= 16 && value <= 31) low = 16, high = 31;
  if (value < low || value > high) return ColourValue::Set(delta < 0 ? high : low, Written::kBare);
  if (delta < 0 && value == low) return ColourValue::Set(high, Written::kBare);
  if (delta > 0 && value == high) return ColourValue::Set(low, Written::kBare);
  return ColourValue::Set(value + delta, Written::kLeadingBlank);
}

void ColourConfiguration(screen::Screen& screen, ColourScreenState& state,
                         colour::ColourTable& colours) {
  const platform::ConsoleState before = screen.grid.console;
  // A cursor parked after the last mock-up text would only distract.
  platform::ConsoleCursor(screen.grid, false, before.cursorShape);

  screen::OpenWindow(screen, kWindowTop, kWindowLeft, kWindowHeight, kWindowWidth, kWindowAttr,
                     screen::Border::Double, screen::Shadow::None, screen::Grow::No);
  DrawGrid(screen);
  ReadElement(state, colours, 0);
  PaintFrame(screen, state, false);
  platform::ConsoleGoto(screen.grid, 25, 1);
  platform::ConsoleSetColour(screen.grid, 15, 1);
  platform::ConsoleWrite(screen.grid, kKeyHelp);
  screen::WindowTitle(screen, kLabelPosition, kLabels[0]);

  namespace keys = screen::keys;
  constexpr std::array<screen::Key, 7> kAccepted = {
      keys::kUp, keys::kDown, keys::kLeft, keys::kRight, keys::kEnter, keys::kTab, keys::kEsc};
  for (;;) {
    DrawMockUps(screen, colours, state.element);
    const screen::Key key = screen::GetKey(screen, kAccepted);
    if (key == keys::kEsc) break;
    if (key == keys::kUp) {
      Step(screen, state, colours, true, -1);
    } else if (key == keys::kDown) {
      Step(screen, state, colours, true, +1);
    } else if (key == keys::kLeft) {
      Step(screen, state, colours, false, -1);
    } else if (key == keys::kRight) {
      Step(screen, state, colours, false, +1);
    } else {
      NextElement(screen, state, colours);
    }
  }

  screen::RemoveWindow(screen);
  platform::ConsoleCursor(screen.grid, before.cursorVisible, before.cursorShape);
}

}  // namespace kv::config
