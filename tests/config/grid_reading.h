// Reading the in-memory screen grid back in the configuration program's tests.
#pragma once

#include <string>

#include "platform/grid.h"

namespace kv::testing {

// The characters of `length` cells from (row, column) on.
inline std::string GridText(int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) text += static_cast<char>(platform::CellAt(row, c).ch);
  return text;
}

inline int GridAttr(int row, int column) { return platform::CellAt(row, column).attr; }

// True when every cell of the run has this attribute.
inline bool GridAttrIs(int row, int column, int length, int attr) {
  for (int c = column; c < column + length; ++c) {
    if (platform::CellAt(row, c).attr != attr) return false;
  }
  return true;
}

// Every cell of the grid set to one character and attribute, so that stray writes show.
inline void FillGrid(unsigned char ch, unsigned char attr) {
  for (platform::Cell& cell : platform::ScreenGrid) cell = {ch, attr};
}

}  // namespace kv::testing
