#include "platform/grid.h"

namespace kv::platform {

// Swappable by type only: row, then column, as CellAt and every screen call take them.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void ConsoleGoto(Grid& grid, int row, int column) {
  grid.console.row = row;
  grid.console.column = column;
}

void ConsoleSetColour(Grid& grid, int foreground, int background) {
  // As the DOS console takes them: foregrounds 16-31 blink, the background keeps three bits.
  unsigned attr = (foreground & 0x0F) | ((background & 0x07) << 4);
  if (foreground & 0x10) attr |= 0x80;
  grid.console.attr = static_cast<unsigned char>(attr);
}

void ConsoleWrite(Grid& grid, std::string_view text) {
  ConsoleState& console = grid.console;
  for (char c : text) {
    if (console.column > kScreenColumns) {
      console.column = 1;
      ++console.row;
    }
    if (console.row < 1 || console.row > kScreenRows || console.column < 1) {
      // Off the screen: the text is lost, nothing scrolls.
      ++console.column;
      continue;
    }
    Cell& cell = CellAt(grid, console.row, console.column);
    cell.ch = static_cast<unsigned char>(c);
    cell.attr = console.attr;
    ++console.column;
  }
}

void ConsoleNewLine(Grid& grid) {
  grid.console.column = 1;
  if (grid.console.row < kScreenRows) ++grid.console.row;
}

void ConsoleClear(Grid& grid) {
  grid.cells.fill(Cell{' ', grid.console.attr});
  grid.console.row = 1;
  grid.console.column = 1;
}

void ConsoleCursor(Grid& grid, bool visible, CursorShape shape) {
  grid.console.cursorVisible = visible;
  grid.console.cursorShape = shape;
}

}  // namespace kv::platform
