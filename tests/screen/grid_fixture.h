// A fresh screen, window stack and keyboard script for each test, and readers for the grid.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/grid.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "screen/windows.h"

namespace kv::testing {

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetHeadlessForTests(true);  // even when the tests run in a terminal
    platform::ResetScreen();
    screen::ResetWindows();
    platform::ClearKeysForTests();
  }
  void TearDown() override { platform::ClearKeysForTests(); }
};

// The characters of row `row`, columns `first` to `last`.
inline std::string GridText(int row, int first, int last) {
  std::string text;
  for (int c = first; c <= last; ++c) text += static_cast<char>(platform::CellAt(row, c).ch);
  return text;
}

inline int AttrAt(int row, int column) {
  return platform::CellAt(row, column).attr;
}

// Every cell gets a distinct character and attribute, so a restore that misses a cell or
// swaps two shows.
inline void FillWithPattern() {
  for (int i = 0; i < platform::kScreenRows * platform::kScreenColumns; ++i) {
    platform::ScreenGrid[i] = platform::Cell{static_cast<unsigned char>('!' + i % 90),
                                             static_cast<unsigned char>(i * 7 % 256)};
  }
}

inline bool SameCell(const platform::Cell& a, const platform::Cell& b) {
  return a.ch == b.ch && a.attr == b.attr;
}

}  // namespace kv::testing
