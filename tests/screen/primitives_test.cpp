#include "screen/primitives.h"

#include <gtest/gtest.h>

#include <array>
#include <span>

#include "screen/windows.h"
#include "support/grid_fixture.h"

namespace kv::screen {
namespace {

using kv::testing::FillWithPattern;
using kv::testing::GridAttr;
using kv::testing::GridText;
using kv::testing::SameCell;
using PrimitivesTest = kv::testing::ScreenTest;

TEST_F(PrimitivesTest, FillCoversExactlyTheRectangle) {
  QFILL(screen_, 4, 10, 3, 5, '#', 0x1E);
  for (int row = 3; row <= 7; ++row) {
    for (int column = 9; column <= 15; ++column) {
      bool inside = row >= 4 && row <= 6 && column >= 10 && column <= 14;
      EXPECT_EQ(platform::CellAt(screen_.grid, row, column).ch, inside ? '#' : ' ')
          << row << "," << column;
      EXPECT_EQ(GridAttr(screen_.grid, row, column), inside ? 0x1E : 0x07) << row << "," << column;
    }
  }
}

TEST_F(PrimitivesTest, OneByOneFillWritesOneCell) {
  FillWithPattern(screen_.grid);
  auto before = screen_.grid.cells;
  QFILL(screen_, 12, 40, 1, 1, 'X', 0x4F);
  int changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (!SameCell(before[i], screen_.grid.cells[i])) ++changed;
  }
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(platform::CellAt(screen_.grid, 12, 40).ch, 'X');
  EXPECT_EQ(GridAttr(screen_.grid, 12, 40), 0x4F);
}

TEST_F(PrimitivesTest, SaveStoresRowByRowAndRestorePutsBack) {
  FillWithPattern(screen_.grid);
  auto before = screen_.grid.cells;
  // Two cells on either side stay as they were: a save writes exactly its six.
  std::array<platform::Cell, 10> buffer{};
  buffer.fill(platform::Cell{'#', 0x4F});
  QSAVE(screen_, 2, 3, 2, 3, std::span(buffer).subspan(2, 6));
  // Row 2 columns 3-5, then row 3 columns 3-5.
  for (int i = 0; i < 6; ++i) {
    const platform::Cell& cell = platform::CellAt(screen_.grid, 2 + i / 3, 3 + i % 3);
    EXPECT_TRUE(SameCell(buffer[2 + i], cell)) << i;
  }
  for (std::size_t i : {0u, 1u, 8u, 9u}) EXPECT_TRUE(SameCell(buffer[i], {'#', 0x4F})) << i;

  QFILL(screen_, 1, 1, 25, 80, ' ', 0);
  QREST(screen_, 2, 3, 2, 3, std::span(buffer).subspan(2, 6));
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      bool inside = row >= 2 && row <= 3 && column >= 3 && column <= 5;
      const platform::Cell expected =
          inside ? before[(row - 1) * 80 + column - 1] : platform::Cell{' ', 0};
      EXPECT_TRUE(SameCell(platform::CellAt(screen_.grid, row, column), expected))
          << row << "," << column;
    }
  }
}

TEST_F(PrimitivesTest, TextWritesConsecutiveCellsAndWrapsIntoTheNextRow) {
  QTEXT(screen_, 1, 75, "ABCDEFGHIJ", 0x2A);
  EXPECT_EQ(GridText(screen_.grid, 1, 74, 7), " ABCDEF");
  EXPECT_EQ(GridText(screen_.grid, 2, 1, 5), "GHIJ ");
  EXPECT_EQ(GridAttr(screen_.grid, 2, 4), 0x2A);
  EXPECT_EQ(GridAttr(screen_.grid, 2, 5), 0x07);
}

TEST_F(PrimitivesTest, TextPastTheLastCellIsNotShown) {
  QTEXT(screen_, 25, 78, "wxyz", 0x0F);
  EXPECT_EQ(GridText(screen_.grid, 25, 78, 3), "wxy");
  EXPECT_EQ(GridText(screen_.grid, 1, 1, 2), "  ");
}

TEST_F(PrimitivesTest, EmptyTextChangesNothing) {
  FillWithPattern(screen_.grid);
  auto before = screen_.grid.cells;
  QTEXT(screen_, 10, 10, "", 0x1F);
  QCENTRE(screen_, 10, 5, 75, "", 0x1F);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_TRUE(SameCell(before[i], screen_.grid.cells[i])) << i;
  }
}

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
    screen_.grid = platform::Grid{};
    QCENTRE(screen_, 8, c.left, c.right, c.text, 0x1E);
    const int end = c.start + static_cast<int>(c.text.size()) - 1;
    EXPECT_EQ(GridText(screen_.grid, 8, c.start, c.text.size()), c.text)
        << c.left << "-" << c.right;
    if (c.start > 1) {
      EXPECT_EQ(platform::CellAt(screen_.grid, 8, c.start - 1).ch, ' ') << c.left << "-" << c.right;
    }
    if (end < 80) {
      EXPECT_EQ(platform::CellAt(screen_.grid, 8, end + 1).ch, ' ') << c.left << "-" << c.right;
    }
  }
}

}  // namespace
}  // namespace kv::screen
