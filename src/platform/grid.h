// The 80 x 25 text screen in memory, as PC video memory holds it, and the console (cursor and
// current colour) that writes into it. Nothing here knows whether a terminal shows the grid.
#pragma once

#include <array>
#include <string_view>

namespace kv::platform {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;

struct Cell {
  unsigned char ch = ' ';     // CP437 code
  unsigned char attr = 0x07;  // bits 0-3 foreground, 4-6 background, 7 blink
};

enum class CursorShape { Block, LowBar };

struct ConsoleState {
  int row = 1;
  int column = 1;
  unsigned char attr = 0x07;
  bool cursorVisible = true;
  CursorShape cursorShape = CursorShape::LowBar;
};

// The cells row after row, and the console that writes into them. A new grid is blank in
// light grey on black, with the console at home.
struct Grid {
  std::array<Cell, kScreenRows * kScreenColumns> cells{};
  ConsoleState console;
};

// Cell (row, column), both 1-based.
inline Cell& CellAt(Grid& grid, int row, int column) {
  return grid.cells[(row - 1) * kScreenColumns + (column - 1)];
}
inline const Cell& CellAt(const Grid& grid, int row, int column) {
  return grid.cells[(row - 1) * kScreenColumns + (column - 1)];
}

void ConsoleGoto(Grid& grid, int row, int column);
// Foreground 0-31 (16-31 blinking) and background 0-7, as TextAttr combines them.
void ConsoleSetColour(Grid& grid, int foreground, int background);
// Writes at the cursor in the current colour and moves it on; a text that passes column 80
// carries on at the next row; nothing scrolls and nothing is written past row 25.
void ConsoleWrite(Grid& grid, std::string_view text);
// A line break: column 1 of the next row (the cursor stays on row 25 at the bottom).
void ConsoleNewLine(Grid& grid);
// Fills the whole screen with blanks in the current colour; the cursor goes home.
void ConsoleClear(Grid& grid);
void ConsoleCursor(Grid& grid, bool visible, CursorShape shape);

}  // namespace kv::platform
