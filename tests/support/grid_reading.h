// Reading a screen's grid back, and filling it so that stray writes show.
#pragma once

#include <array>
#include <string>

#include "platform/grid.h"

namespace kv::testing {

// The characters of `length` cells from (row, column) on.
inline std::string GridText(const platform::Grid& grid, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c)
    text += static_cast<char>(platform::CellAt(grid, row, c).ch);
  return text;
}

inline int GridAttr(const platform::Grid& grid, int row, int column) {
  return platform::CellAt(grid, row, column).attr;
}

// True when every cell of the run has this attribute.
inline bool GridAttrIs(const platform::Grid& grid, int row, int column, int length, int attr) {
  for (int c = column; c < column + length; ++c) {
    if (platform::CellAt(grid, row, c).attr != attr) return false;
  }
  return true;
}

// Every cell of the grid set to one character and attribute, so that stray writes show.
inline void FillGrid(platform::Grid& grid, unsigned char ch, unsigned char attr) {
  for (platform::Cell& cell : grid.cells) cell = {ch, attr};
}

// Every cell gets a distinct character and attribute, so a restore that misses a cell or
// swaps two shows.
inline void FillWithPattern(platform::Grid& grid) {
  for (int i = 0; i < platform::kScreenRows * platform::kScreenColumns; ++i) {
    grid.cells[i] = platform::Cell{static_cast<unsigned char>('!' + i % 90),
                                   static_cast<unsigned char>(i * 7 % 256)};
  }
}

inline bool SameCell(const platform::Cell& a, const platform::Cell& b) {
  return a.ch == b.ch && a.attr == b.attr;
}

// A copy of the whole grid's cells, to compare with later.
using GridCopy = std::array<platform::Cell, platform::kScreenRows * platform::kScreenColumns>;
inline GridCopy GridSnapshot(const platform::Grid& grid) {
  return grid.cells;
}

// Where the grid differs from the copy, "" when it does not.
inline std::string GridChanges(const platform::Grid& grid, const GridCopy& before) {
  std::string changes;
  int shown = 0;
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    for (int column = 1; column <= platform::kScreenColumns; ++column) {
      const platform::Cell& was = before[(row - 1) * platform::kScreenColumns + column - 1];
      const platform::Cell& is = platform::CellAt(grid, row, column);
      if (was.ch == is.ch && was.attr == is.attr) continue;
      if (++shown > 8) return changes + " ...";
      changes += " (" + std::to_string(row) + "," + std::to_string(column) + ") " +
                 std::to_string(was.ch) + "/" + std::to_string(was.attr) + " -> " +
                 std::to_string(is.ch) + "/" + std::to_string(is.attr);
    }
  }
  return changes;
}

}  // namespace kv::testing
