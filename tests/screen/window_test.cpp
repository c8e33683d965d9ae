/*
 * Tests a stack of text windows on the character grid. Opening a window saves the cells under it
 * and its shadow in a new record and then draws the box; removing takes the newest record off and
 * puts its cells back, so windows come off in the reverse order of opening. Text and titles are
 * placed relative to the newest window. Most tests take a snapshot of the grid, open or remove
 * windows and compare cell by cell, which also shows anything drawn outside the saved area. The
 * growing animation is checked by itself, as a list of frames.
 */
#include "screen/window.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/grid.h"
#include "screen/primitives.h"
#include "support/grid_fixture.h"
#include "support/grid_picture.h"

namespace kv::screen {
namespace {

using kv::testing::FillWithPattern;
using kv::testing::GridAttr;
using kv::testing::GridChanges;
using kv::testing::GridCopy;
using kv::testing::GridPictureIs;
using kv::testing::GridSnapshot;
using kv::testing::GridText;
using kv::testing::SameCell;
using WindowsTest = kv::testing::ScreenTest;

// The whole grid as it was; the cells that differ otherwise.
::testing::AssertionResult GridEquals(const platform::Grid& grid, const GridCopy& expected) {
  // GridChanges gives an empty text when nothing differs. Wrapping it in an AssertionResult lets
  // EXPECT_TRUE print the changed cells instead of a bare false.
  const std::string changes = GridChanges(grid, expected);
  if (changes.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cells changed:" << changes;
}

// The attribute is background * 16 + foreground, and a foreground of 16 or more sets the blink
// bit, 128. So 30 on 1 is 14 + 16 + 128 = 158, and 16 on 0 is the blink bit alone.
TEST(TextAttr, CombinesColoursAndBlink) {
  struct Case {
    int foreground, background, attr;
  } cases[] = {{15, 1, 31}, {0, 7, 112}, {14, 3, 62}, {30, 1, 158}, {16, 0, 128}, {7, 0, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(TextAttr(c.foreground, c.background), c.attr) << c.foreground << "," << c.background;
  }
}

TEST_F(WindowsTest, StyleZeroIsAFilledRectangle) {
  FillWithPattern(screen_.grid);
  OpenWindow(screen_, 5, 10, 4, 6, 0x5E, screen::Border::None, screen::Shadow::None,
             screen::Grow::No);
  // Height 4 and width 6 from row 5, column 10 end at row 8 and column 15, edges included: without
  // a border the blanks reach the edge of the box.
  for (int row = 5; row <= 8; ++row) {
    EXPECT_EQ(GridText(screen_.grid, row, 10, 6), "      ") << row;
    for (int column = 10; column <= 15; ++column)
      EXPECT_EQ(GridAttr(screen_.grid, row, column), 0x5E);
  }
  // Column 16 is the first one right of the box. The check needs a pattern whose attribute there
  // is not 0x5E.
  EXPECT_NE(platform::CellAt(screen_.grid, 5, 16).attr, 0x5E);
}

TEST_F(WindowsTest, BorderStylesUseTheirCharacters) {
  struct Case {
    int style;
    unsigned char topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
  } cases[] = {
      {1, 218, 196, 191, 179, 192, 217}, {2, 201, 205, 187, 186, 200, 188},
      {3, 214, 196, 183, 186, 211, 189}, {4, 213, 205, 184, 179, 212, 190},
      {5, 17, 205, 187, 186, 200, 188},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    ResetScreen();
    FillWithPattern(screen_.grid);
    // Taken before the window opens; the box's own cells are copied in further down, so that the
    // last comparison can only fail for cells outside it.
    GridCopy outside = GridSnapshot(screen_.grid);
    OpenWindow(screen_, 2, 3, 4, 5, 0x1F, static_cast<Border>(c.style), Shadow::None, Grow::No);
    // The corners take two of the five columns, which leaves three for the horizontal line.
    const std::string h(3, static_cast<char>(c.horizontal));
    const auto ch = [](unsigned char byte) { return std::string(1, static_cast<char>(byte)); };
    EXPECT_TRUE(GridPictureIs(screen_.grid, {2, 3, 5, 7},
                              {"[1F]" + ch(c.topLeft) + h + ch(c.topRight),
                               "[1F]" + ch(c.vertical) + "   " + ch(c.vertical),
                               "[1F]" + ch(c.vertical) + "   " + ch(c.vertical),
                               "[1F]" + ch(c.bottomLeft) + h + ch(c.bottomRight)}));
    // Outside the box (rows 2-5, columns 3-7) nothing changed: no shadow, no spill.
    for (int row = 2; row <= 5; ++row) {
      // The box was already checked by the picture above, so its present cells are accepted here.
      for (int column = 3; column <= 7; ++column)
        outside[(row - 1) * 80 + column - 1] = platform::CellAt(screen_.grid, row, column);
    }
    EXPECT_EQ(GridChanges(screen_.grid, outside), "");
  }
}

// Height and width are each tried at 2, one below the smallest box that is drawn. Both calls still
// add a record, so a caller can pair each OpenWindow with a RemoveWindow whether or not anything
// was drawn.
TEST_F(WindowsTest, BoxSmallerThanThreeByThreeDrawsNothing) {
  FillWithPattern(screen_.grid);
  const GridCopy before = GridSnapshot(screen_.grid);
  OpenWindow(screen_, 5, 5, 2, 10, 0x1F, Border::Double, Shadow::None, Grow::No);
  OpenWindow(screen_, 5, 5, 10, 2, 0x1F, Border::None, Shadow::None, Grow::No);
  EXPECT_EQ(screen_.windows.count, 2);
  EXPECT_TRUE(GridEquals(screen_.grid, before));
}

TEST_F(WindowsTest, RightShadowSavesAndBlackensTheListedCells) {
  FillWithPattern(screen_.grid);
  const GridCopy before = GridSnapshot(screen_.grid);
  // The window covers rows 3-23 and columns 5-75. Its shadow adds two columns on the right and one
  // row below, so the saved rectangle is rows 3-24 by columns 5-77.
  OpenWindow(screen_, 3, 5, 21, 71, TextAttr(15, 1), screen::Border::Double, screen::Shadow::Right,
             screen::Grow::No);
  ASSERT_EQ(screen_.windows.count, 1);
  EXPECT_EQ(screen_.windows.records[1].storeIndex, 0);
  // 73 columns x 22 rows (1606 cells) saved, by the window itself; the DOS store puts the next
  // window's area at 3213, twice that and one further on.
  EXPECT_EQ(screen_.windows.records[2].storeIndex, 3213);
  const std::vector<platform::Cell>& saved = screen_.windows.records[1].saved;
  ASSERT_EQ(saved.size(), 73u * 22u);
  for (int row = 3; row <= 24; ++row) {
    for (int column = 5; column <= 77; ++column) {
      const platform::Cell& old = before[(row - 1) * 80 + column - 1];
      // The saved cells run row by row, 73 to a row: row 4, column 5 is index 73.
      const std::size_t index = static_cast<std::size_t>((row - 3) * 73 + (column - 5));
      EXPECT_TRUE(SameCell(saved[index], old)) << row << "," << column;
    }
  }
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool window = row >= 3 && row <= 23 && column >= 5 && column <= 75;
      // The shadow starts one row below the window's top and two columns right of its left edge.
      // The saved rectangle also holds four cells that are never drawn on: row 3, columns 76-77,
      // and row 24, columns 5-6. They fall to the last branch and must still show the pattern.
      const bool shadow = (row >= 4 && row <= 23 && (column == 76 || column == 77)) ||
                          (row == 24 && column >= 7 && column <= 77);
      const platform::Cell& cell = platform::CellAt(screen_.grid, row, column);
      if (shadow) {
        EXPECT_TRUE(cell.ch == ' ' && cell.attr == 0) << row << "," << column;
      } else if (window) {
        EXPECT_EQ(cell.attr, 0x1F) << row << "," << column;
      } else {
        EXPECT_TRUE(SameCell(cell, before[(row - 1) * 80 + column - 1])) << row << "," << column;
      }
    }
  }
  RemoveWindow(screen_);
  EXPECT_EQ(screen_.windows.count, 0);
  EXPECT_TRUE(GridEquals(screen_.grid, before));
}

TEST_F(WindowsTest, LeftShadowBlackensTwoColumnsLeftAndTheRowBelow) {
  FillWithPattern(screen_.grid);
  const GridCopy before = GridSnapshot(screen_.grid);
  // The window is rows 5-10, columns 10-29. The shadow takes columns 8-9 and row 11, where it
  // stops at column 27, two short of the window's right edge.
  OpenWindow(screen_, 5, 10, 6, 20, 0x2F, screen::Border::Single, screen::Shadow::Left,
             screen::Grow::No);
  // 22 columns x 7 rows (154 cells) saved: the next window's area starts at 309.
  EXPECT_EQ(screen_.windows.records[2].storeIndex, 309);
  // One cell beyond the saved rows 5-11 and columns 8-29 on each side, to catch a shadow that is
  // too large.
  for (int row = 4; row <= 12; ++row) {
    for (int column = 7; column <= 30; ++column) {
      const bool shadow = (row >= 6 && row <= 10 && (column == 8 || column == 9)) ||
                          (row == 11 && column >= 8 && column <= 27);
      const bool window = row >= 5 && row <= 10 && column >= 10 && column <= 29;
      const platform::Cell& cell = platform::CellAt(screen_.grid, row, column);
      if (shadow) {
        EXPECT_TRUE(cell.ch == ' ' && cell.attr == 0) << row << "," << column;
      } else if (!window) {
        EXPECT_TRUE(SameCell(cell, before[(row - 1) * 80 + column - 1])) << row << "," << column;
      }
    }
  }
  RemoveWindow(screen_);
  EXPECT_TRUE(GridEquals(screen_.grid, before));
}

TEST_F(WindowsTest, TwoWindowsRemovedInReverseOrderGiveBackTheScreen) {
  FillWithPattern(screen_.grid);
  const GridCopy before = GridSnapshot(screen_.grid);
  OpenWindow(screen_, 1, 1, 25, 80, TextAttr(15, 7), screen::Border::None, screen::Shadow::None,
             screen::Grow::No);
  const GridCopy backdrop = GridSnapshot(screen_.grid);
  // Opened with Grow::Yes, so the removal must also leave no trace of the frames drawn on the way.
  OpenWindow(screen_, 4, 5, 19, 69, TextAttr(15, 1), screen::Border::Double, screen::Shadow::Right,
             screen::Grow::Yes);
  // The whole screen (2000 cells) saved under the backdrop: the next area starts at 4001.
  EXPECT_EQ(screen_.windows.records[2].storeIndex, 4001);
  // Written between opening and removal: text printed in a window goes with it.
  WindowPrint(screen_, 3, 2, "inside", 0x1E);
  RemoveWindow(screen_);
  EXPECT_TRUE(GridEquals(screen_.grid, backdrop));
  RemoveWindow(screen_);
  EXPECT_TRUE(GridEquals(screen_.grid, before));
  EXPECT_EQ(screen_.windows.count, 0);
}

// Removal puts back the saved rectangle, not the whole screen. Row 20 is below the window's rows
// 5-9 and keeps its text, while "lost" at row 6, columns 6-9, is overwritten by the blanks saved
// there.
TEST_F(WindowsTest, DrawingOutsideTheSavedAreaStaysAfterRemoval) {
  OpenWindow(screen_, 5, 5, 5, 10, 0x1F, screen::Border::Single, screen::Shadow::None,
             screen::Grow::No);
  QTEXT(screen_, 20, 1, "kept", 0x07);
  WindowPrint(screen_, 1, 1, "lost", 0x1F);
  RemoveWindow(screen_);
  EXPECT_EQ(GridText(screen_.grid, 20, 1, 4), "kept");
  EXPECT_EQ(GridText(screen_.grid, 6, 6, 4), "    ");
}

TEST_F(WindowsTest, RemovingWithNoWindowPrintsTheMessageAtTheCursor) {
  FillWithPattern(screen_.grid);
  const GridCopy before = GridSnapshot(screen_.grid);
  platform::ConsoleGoto(screen_.grid, 10, 3);
  RemoveWindow(screen_);
  EXPECT_EQ(screen_.windows.count, 0);
  EXPECT_EQ(GridText(screen_.grid, 10, 3, 19), "NO WINDOW TO REMOVE");
  // The message ends the line, so the cursor moves to the start of the next row.
  EXPECT_EQ(screen_.grid.console.row, 11);
  EXPECT_EQ(screen_.grid.console.column, 1);
  // Nothing else on the screen changed.
  for (int i = 0; i < 2000; ++i) {
    // Counted from 0, row 9 and columns 2-20 are the 19 cells of the message, from row 10, column
    // 3.
    if (i / 80 == 9 && i % 80 >= 2 && i % 80 <= 20) continue;
    EXPECT_TRUE(SameCell(before[i], screen_.grid.cells[i])) << i;
  }
}

TEST_F(WindowsTest, HelpWindowGrowsInTenFramesFromTheCentre) {
  // The first frame, rows 12-14 by columns 36-44, lies round the window's centre at row 13, column
  // 40. Its top edge has nine rows to climb to row 3, in the nine frames that follow.
  const GrowingAnimation animation = GrowingFrames(3, 5, 21, 71);
  ASSERT_EQ(animation.count, 10);
  const BoxFrame& first = animation.frames[0];
  EXPECT_EQ(first.topRow, 12);
  EXPECT_EQ(first.leftColumn, 36);
  EXPECT_EQ(first.height, 3);
  EXPECT_EQ(first.width, 9);
  const BoxFrame& last = animation.frames[9];
  EXPECT_EQ(last.topRow, 3);
  EXPECT_EQ(last.leftColumn, 5);
  EXPECT_EQ(last.height, 21);
  EXPECT_EQ(last.width, 71);
  // No frame may be lower or narrower than the one before, or the box would seem to shrink while
  // it opens.
  for (int i = 1; i < animation.count; ++i) {
    EXPECT_LE(animation.frames[i].topRow, animation.frames[i - 1].topRow);
    EXPECT_GE(animation.frames[i].width, animation.frames[i - 1].width);
  }
}

// An even size has no middle cell, so the first frame opens round the gap between the two middle
// ones. For 80 columns that gap is between 40 and 41, and a step of 4 gives columns 37-44. Each
// side has 40 columns to cover, hence ten frames.
TEST_F(WindowsTest, GrowingAnimationStepAndEnd) {
  struct Case {
    int top, left, height, width, frames;
    BoxFrame first;
  } cases[] = {
      // Narrow: step 1, one row and one column a side per frame.
      {5, 10, 9, 5, 4, {8, 11, 3, 3}},
      // Wide and flat: step 4, the columns take longer than the rows.
      {10, 1, 3, 80, 10, {10, 37, 3, 8}},
      // Even sizes, step 3; the first frame is too flat to draw.
      {2, 2, 4, 8, 2, {3, 3, 2, 6}},
  };
  for (const Case& c : cases) {
    const GrowingAnimation animation = GrowingFrames(c.top, c.left, c.height, c.width);
    EXPECT_EQ(animation.count, c.frames) << c.top << "," << c.left;
    const BoxFrame& f = animation.frames[0];
    EXPECT_EQ(f.topRow, c.first.topRow);
    EXPECT_EQ(f.leftColumn, c.first.leftColumn);
    EXPECT_EQ(f.height, c.first.height);
    EXPECT_EQ(f.width, c.first.width);
    // Whatever the step, the last frame is the requested box itself, even where a full step would
    // go past its edge.
    const BoxFrame& last = animation.frames[animation.count - 1];
    EXPECT_EQ(last.topRow, c.top);
    EXPECT_EQ(last.leftColumn, c.left);
    EXPECT_EQ(last.height, c.height);
    EXPECT_EQ(last.width, c.width);
  }
}

TEST_F(WindowsTest, GrownWindowLooksLikeOneOpenedAtOnce) {
  FillWithPattern(screen_.grid);
  OpenWindow(screen_, 3, 5, 21, 71, TextAttr(15, 1), screen::Border::Double, screen::Shadow::Right,
             screen::Grow::No);
  const GridCopy direct = GridSnapshot(screen_.grid);
  // Brings the pattern back, so that the second window opens over the same cells as the first and
  // the two snapshots can be compared.
  RemoveWindow(screen_);
  OpenWindow(screen_, 3, 5, 21, 71, TextAttr(15, 1), screen::Border::Double, screen::Shadow::Right,
             screen::Grow::Yes);
  EXPECT_TRUE(GridEquals(screen_.grid, direct));
}

TEST_F(WindowsTest, PrintAndTitlePlacements) {
  OpenWindow(screen_, 3, 5, 20, 69, TextAttr(15, 1), screen::Border::Double, screen::Shadow::Right,
             screen::Grow::No);
  // Positions inside a window count from its border as 0: row 3, column 2 in a window at 3, 5 is
  // screen row 6, column 7.
  WindowPrint(screen_, 3, 2, "abc", TextAttr(14, 1));
  EXPECT_TRUE(GridPictureIs(screen_.grid, {6, 6, 6, 10}, {"[1F] [1E]abc[1F] "}));

  const std::string prompt = "[Press a Key or Wait 60 Seconds]";
  WindowTitle(screen_, TitlePosition::BottomCentre,
              prompt);  // centred between columns 5 and 73 on the bottom border
  // A picture writes a literal opening bracket twice, as a single one starts an attribute. The 32
  // characters start at 39 - 16 = 23, and the border character on each side shows that the title
  // covers no more than its own length. It takes the window's attribute.
  EXPECT_TRUE(GridPictureIs(screen_.grid, {22, 22, 22, 55},
                            {"[1F]\xCD[[Press a Key or Wait 60 Seconds]\xCD"}));

  WindowPrintCentred(screen_, 16, std::string(45, 'Y'), TextAttr(14, 1));  // centre column 39
  // Screen row 3 + 16 = 19, and the 45 characters start at 39 - 22 = 17 and end at 61. The
  // shadow's columns do not count in the centring.
  EXPECT_TRUE(GridPictureIs(screen_.grid, {19, 16, 19, 62},
                            {"[1F] [1E]" + std::string(45, 'Y') + "[1F] "}));
}

// Positions 1-3 are left, centre and right on the top border, 4-6 the same on the bottom one. For
// columns 5-34 a left title starts two columns in, at 7, a right one ends two columns before the
// edge, at 32, and a centred one starts at 19 - 5 = 14.
TEST_F(WindowsTest, TitlePositions) {
  struct Case {
    int position, row, firstColumn;
  } cases[] = {
      {1, 5, 7}, {2, 5, 14}, {3, 5, 23}, {4, 14, 7}, {5, 14, 14}, {6, 14, 23},
  };
  for (const Case& c : cases) {
    ResetScreen();
    OpenWindow(screen_, 5, 5, 10, 30, 0x3F, screen::Border::Single, screen::Shadow::None,
               screen::Grow::No);
    SCOPED_TRACE(c.position);
    WindowTitle(screen_, static_cast<TitlePosition>(c.position), "0123456789");  // 10 characters
    // The literal is split after \xC4 because a hex escape would otherwise take the digits that
    // follow as part of itself.
    EXPECT_TRUE(GridPictureIs(screen_.grid, {c.row, c.firstColumn - 1, c.row, c.firstColumn + 10},
                              {"[3F]\xC4"
                               "0123456789\xC4"}));
  }
  // Any other position writes nothing.
  ResetScreen();
  OpenWindow(screen_, 5, 5, 10, 30, 0x3F, screen::Border::Single, screen::Shadow::None,
             screen::Grow::No);
  const GridCopy before = GridSnapshot(screen_.grid);
  // 7 and 0 lie just outside the valid positions 1-6, one on each side.
  WindowTitle(screen_, static_cast<TitlePosition>(7), "0123456789");
  WindowTitle(screen_, static_cast<TitlePosition>(0), "0123456789");
  EXPECT_TRUE(GridEquals(screen_.grid, before));
}

TEST_F(WindowsTest, AWindowTheStackHasNoRoomForIsRefusedAndChangesNothing) {
  // A full screen from 0 and 20 rows from 4001 fit the DOS store; the next window starts at
  // 7202, so a third full screen would end past 8000.
  FillWithPattern(screen_.grid);
  OpenWindow(screen_, 1, 1, 25, 80, 0x07, Border::None, Shadow::None, Grow::No);
  OpenWindow(screen_, 1, 1, 20, 80, 0x1F, Border::Double, Shadow::None, Grow::No);
  // 20 rows of 80 are 1600 cells, so the next index is 4001 + 2 * 1600 + 1 = 7202.
  EXPECT_EQ(screen_.windows.records[3].storeIndex, 7202);
  const GridCopy second = GridSnapshot(screen_.grid);
  // The refusal has to come before any drawing or counting: the caller catches the exception with
  // the stack and the screen as they were.
  EXPECT_THROW(OpenWindow(screen_, 1, 1, 25, 80, 0x2F, Border::None, Shadow::None, Grow::No),
               std::length_error);
  EXPECT_EQ(screen_.windows.count, 2);
  EXPECT_EQ(GridChanges(screen_.grid, second), "");
  // What fits after them still opens, and everything comes back in order.
  OpenWindow(screen_, 2, 2, 3, 3, 0x3F, Border::Single, Shadow::None, Grow::No);
  EXPECT_EQ(screen_.windows.count, 3);
  RemoveWindow(screen_);
  EXPECT_EQ(GridChanges(screen_.grid, second), "");

  // Thirty small windows fit the records; the thirty-first does not.
  ResetScreen();
  // The windows step down and right by one and overlap, each in its own attribute, so restoring
  // them in a wrong order would leave remains. Rows stay within 1-22 and columns within 2-33. At 2
  // * 9 + 1 = 19 store places each, the thirty use only 570 of the 8000, so it is the number of
  // records that refuses the next one.
  for (int k = 1; k <= kWindowRecords; ++k) {
    OpenWindow(screen_, 1 + k % 20, 1 + k, 3, 3, k, Border::Single, Shadow::None, Grow::No);
  }
  const GridCopy full = GridSnapshot(screen_.grid);
  EXPECT_THROW(OpenWindow(screen_, 5, 5, 3, 3, 0x4F, Border::Single, Shadow::None, Grow::No),
               std::length_error);
  EXPECT_EQ(screen_.windows.count, kWindowRecords);
  EXPECT_EQ(GridChanges(screen_.grid, full), "");
  for (int k = 1; k <= kWindowRecords; ++k) RemoveWindow(screen_);
  // A newly made Grid serves as the blank screen that ResetScreen left before the first window.
  EXPECT_EQ(GridChanges(screen_.grid, GridSnapshot(platform::Grid{})), "");
}

TEST_F(WindowsTest, HelpWindowCentresOnColumnForty) {
  OpenWindow(screen_, 3, 5, 21, 71, TextAttr(15, 1), screen::Border::Double, screen::Shadow::Right,
             screen::Grow::No);
  WindowPrintCentred(screen_, 2, "ab", 0x1E);  // (5 + 76) div 2 = 40, minus 1
  EXPECT_EQ(GridText(screen_.grid, 5, 39, 2), "ab");
  // Starts at (5 + 75) / 2 - 16 = 24 on the bottom border, row 3 + 21 - 1 = 23.
  WindowTitle(screen_, TitlePosition::BottomCentre, "[Press a Key or Wait 60 Seconds]");
  EXPECT_EQ(GridText(screen_.grid, 23, 24, 32), "[Press a Key or Wait 60 Seconds]");
}

}  // namespace
}  // namespace kv::screen
