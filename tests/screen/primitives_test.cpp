/*
 * Tests the calls that fill, save, restore and write text on the grid of 25 rows by 80 columns,
 * where rows and columns count from 1. A test draws on the fixture's screen_ and then compares
 * either a picture of a small area or the whole grid with a snapshot into which the expected cells
 * were written. Where a stray write could go unnoticed on a blank screen, the grid is first filled
 * with a pattern.
 */
#include "screen/primitives.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

#include "screen/window.h"
#include "support/grid_fixture.h"
#include "support/grid_picture.h"

namespace kv::screen {
namespace {

using kv::testing::FillWithPattern;
using kv::testing::GridChanges;
using kv::testing::GridCopy;
using kv::testing::GridPictureIs;
using kv::testing::GridSnapshot;
using kv::testing::SameCell;
using PrimitivesTest = kv::testing::ScreenTest;

TEST_F(PrimitivesTest, FillCoversExactlyTheRectangle) {
  // The fill covers rows 4-6 and columns 10-14; the picture takes in one more cell on every side,
  // so a fill one row or column too large fails.
  QFILL(screen_, 4, 10, 3, 5, '#', 0x1E);
  EXPECT_TRUE(GridPictureIs(screen_.grid, {3, 9, 7, 15},
                            {"[07]       ", "[07] [1E]#####[07] ", "[07] [1E]#####[07] ",
                             "[07] [1E]#####[07] ", "[07]       "}));
}

TEST_F(PrimitivesTest, OneByOneFillWritesOneCell) {
  FillWithPattern(screen_.grid);
  const GridCopy before = GridSnapshot(screen_.grid);
  QFILL(screen_, 12, 40, 1, 1, 'X', 0x4F);
  GridCopy expected = before;
  // Cells are stored row by row from 0, so row 12, column 40 is index 11 * 80 + 39 = 919.
  expected[11 * 80 + 39] = {'X', 0x4F};
  EXPECT_EQ(GridChanges(screen_.grid, expected), "");
}

TEST_F(PrimitivesTest, SaveStoresRowByRowAndRestorePutsBack) {
  FillWithPattern(screen_.grid);
  const GridCopy before = GridSnapshot(screen_.grid);
  // Two cells on either side stay as they were: a save writes exactly its six.
  std::array<platform::Cell, 10> buffer{};
  buffer.fill(platform::Cell{'#', 0x4F});
  QSAVE(screen_, 2, 3, 2, 3, std::span(buffer).subspan(2, 6));
  // Row 2 columns 3-5, then row 3 columns 3-5.
  for (int i = 0; i < 6; ++i) {
    // For i = 4 this is row 3, column 4, held in buffer[6] because the save starts at buffer[2].
    const platform::Cell& cell = platform::CellAt(screen_.grid, 2 + i / 3, 3 + i % 3);
    EXPECT_TRUE(SameCell(buffer[2 + i], cell)) << i;
  }
  for (std::size_t i : {0u, 1u, 8u, 9u}) EXPECT_TRUE(SameCell(buffer[i], {'#', 0x4F})) << i;

  // Wiping the screen first means the six cells can only come back through QREST; the rest must
  // stay blank with attribute 0.
  QFILL(screen_, 1, 1, 25, 80, ' ', 0);
  QREST(screen_, 2, 3, 2, 3, std::span(buffer).subspan(2, 6));
  GridCopy expected;
  expected.fill(platform::Cell{' ', 0});
  for (int row = 2; row <= 3; ++row) {
    for (int column = 3; column <= 5; ++column) {
      const int i = (row - 1) * 80 + column - 1;
      expected[i] = before[i];
    }
  }
  EXPECT_EQ(GridChanges(screen_.grid, expected), "");
}

TEST_F(PrimitivesTest, TextWritesConsecutiveCellsAndWrapsIntoTheNextRow) {
  // Columns 75-80 take six letters, and the other four go on in row 2, columns 1-4, leaving column
  // 5 as it was.
  QTEXT(screen_, 1, 75, "ABCDEFGHIJ", 0x2A);
  EXPECT_TRUE(GridPictureIs(screen_.grid, {1, 74, 1, 80}, {"[07] [2A]ABCDEF"}));
  EXPECT_TRUE(GridPictureIs(screen_.grid, {2, 1, 2, 5}, {"[2A]GHIJ[07] "}));
}

TEST_F(PrimitivesTest, TextPastTheLastCellIsNotShown) {
  // Columns 78-80 take w, x and y; z would be cell 2001 of 2000. The second picture shows that it
  // does not come round to row 1.
  QTEXT(screen_, 25, 78, "wxyz", 0x0F);
  EXPECT_TRUE(GridPictureIs(screen_.grid, {25, 77, 25, 80}, {"[07] [0F]wxy"}));
  EXPECT_TRUE(GridPictureIs(screen_.grid, {1, 1, 1, 2}, {"[07]  "}));
}

TEST_F(PrimitivesTest, EmptyTextChangesNothing) {
  FillWithPattern(screen_.grid);
  const GridCopy before = GridSnapshot(screen_.grid);
  QTEXT(screen_, 10, 10, "", 0x1F);
  QCENTRE(screen_, 10, 5, 75, "", 0x1F);
  EXPECT_EQ(GridChanges(screen_.grid, before), "");
}

// The start is (left + right) / 2 - length / 2, each division rounded down by itself. For 5-73 and
// 45 characters that is 39 - 22 = 17; a single division, (78 - 45) / 2, would give 16.
TEST_F(PrimitivesTest, CentredTextStartColumns) {
  const std::string text32(32, 'c');
  struct Case {
    int left, right;
    std::string text;
    int start;
  } cases[] = {
      {5, 75, text32, 24},
      {5, 73, text32, 23},
      {5, 74, text32, 23},
      {5, 73, std::string(45, 'y'), 17},
      {5, 73, std::string(59, 'y'), 10},
      {5, 75, "odd", 39},
      {10, 12, std::string(20, 'w'), 1},  // wider than the span: starts left of it
  };
  for (const Case& c : cases) {
    // The whole row is compared, so text left by the case before would fail this one.
    ResetScreen();
    QCENTRE(screen_, 8, c.left, c.right, c.text, 0x1E);
    // The whole row: the text from its start column, blanks elsewhere.
    std::vector<platform::Cell> row(80, platform::Cell{' ', 0x07});
    for (std::size_t i = 0; i < c.text.size(); ++i)
      row[c.start - 1 + i] = {static_cast<unsigned char>(c.text[i]), 0x1E};
    EXPECT_TRUE(GridPictureIs(screen_.grid, {8, 1, 8, 80}, {testing::CellsPicture(row)}))
        << c.left << "-" << c.right;
  }
}

}  // namespace
}  // namespace kv::screen
