#include "screen/primitives.h"

#include <cstddef>

#include "platform/grid.h"

namespace kv::screen {
namespace {

using platform::kScreenColumns;
using platform::kScreenRows;

// Callers keep their rectangles inside the screen; a cell outside it (or outside the buffer)
// is skipped rather than written somewhere it does not belong.
bool OnScreen(int row, int column) {
  return row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns;
}

}  // namespace

// Swappable by type only: a rectangle as every primitive takes it.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void QFILL(Screen& screen, int row, int column, int height, int width, unsigned char ch,
           unsigned char attr) {
  for (int r = row; r < row + height; ++r) {
    for (int c = column; c < column + width; ++c) {
      if (OnScreen(r, c)) platform::CellAt(screen.grid, r, c) = platform::Cell{ch, attr};
    }
  }
}

// Swappable by type only: a rectangle as every primitive takes it.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void QSAVE(const Screen& screen, int row, int column, int height, int width,
           std::span<platform::Cell> saved) {
  std::size_t index = 0;
  for (int r = row; r < row + height; ++r) {
    for (int c = column; c < column + width; ++c, ++index) {
      if (OnScreen(r, c) && index < saved.size())
        saved[index] = platform::CellAt(screen.grid, r, c);
    }
  }
}

// Swappable by type only: a rectangle as every primitive takes it.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void QREST(Screen& screen, int row, int column, int height, int width,
           std::span<const platform::Cell> saved) {
  std::size_t index = 0;
  for (int r = row; r < row + height; ++r) {
    for (int c = column; c < column + width; ++c, ++index) {
      if (OnScreen(r, c) && index < saved.size())
        platform::CellAt(screen.grid, r, c) = saved[index];
    }
  }
}

void QTEXT(Screen& screen, int row, int column, std::string_view text, unsigned char attr) {
  // Cells run on row after row, as in video memory; past row 25, column 80 nothing is shown.
  int offset = (row - 1) * kScreenColumns + (column - 1);
  for (char ch : text) {
    if (offset >= 0 && offset < kScreenRows * kScreenColumns) {
      screen.grid.cells[offset] = platform::Cell{static_cast<unsigned char>(ch), attr};
    }
    ++offset;
  }
}

// Swappable by type only: the centring primitive's arguments, in the toolkit's order.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void QCENTRE(Screen& screen, int row, int leftColumn, int rightColumn, std::string_view text,
             unsigned char attr) {
  // Floor division, so a text wider than the span starts left of the left column.
  auto floorDiv2 = [](long long n) { return n >= 0 ? n / 2 : -((-n + 1) / 2); };
  long long start = floorDiv2(leftColumn + rightColumn) - static_cast<long long>(text.size() / 2);
  QTEXT(screen, row, static_cast<int>(start), text, attr);
}

}  // namespace kv::screen
