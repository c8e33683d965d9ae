#include "platform/grid.h"

namespace kv::platform {

std::array<Cell, kScreenRows * kScreenColumns> ScreenGrid;
ConsoleState Console;

void ResetScreen() {
  ScreenGrid.fill(Cell{});
  Console = ConsoleState{};
}

void ConsoleGoto(int row, int column) {
  Console.row = row;
  Console.column = column;
}

void ConsoleSetColour(int foreground, int background) {
  // As the DOS console takes them: foregrounds 16-31 blink, the background keeps three bits.
  unsigned attr = (foreground & 0x0F) | ((background & 0x07) << 4);
  if (foreground & 0x10) attr |= 0x80;
  Console.attr = static_cast<unsigned char>(attr);
}

void ConsoleWrite(std::string_view text) {
  for (char c : text) {
    if (Console.column > kScreenColumns) {
      Console.column = 1;
      ++Console.row;
    }
    if (Console.row < 1 || Console.row > kScreenRows || Console.column < 1) {
      // Off the screen: the text is lost, nothing scrolls.
      ++Console.column;
      continue;
    }
    Cell& cell = CellAt(Console.row, Console.column);
    cell.ch = static_cast<unsigned char>(c);
    cell.attr = Console.attr;
    ++Console.column;
  }
}

void ConsoleNewLine() {
  Console.column = 1;
  if (Console.row < kScreenRows) ++Console.row;
}

void ConsoleClear() {
  ScreenGrid.fill(Cell{' ', Console.attr});
  Console.row = 1;
  Console.column = 1;
}

void ConsoleCursor(bool visible, CursorShape shape) {
  Console.cursorVisible = visible;
  Console.cursorShape = shape;
}

}  // namespace kv::platform
