// The information job's progress bar on the in-memory screen.
#include "info/info_progress.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/cp437.h"
#include "support/grid_fixture.h"
#include "support/grid_picture.h"

namespace kv::testing {
namespace {

constexpr int kBarRow = 12;        // screen row of the bar
constexpr int kBottomBorder = 15;  // the window's bottom border, where the percentage goes
// Code page 437 characters: 219 is the solid block, 254 (0xFE in the expected picture below) the
// small square.
constexpr unsigned char kFull = 219, kEmpty = 254;

// Adds nothing to the shared screen fixture; it gives these tests a suite name of their own, with
// screen_ inherited.
class ProgressTest : public ScreenTest {};

// Counts the full cells of the 25-cell bar in columns 26 to 50 and checks the whole bar on the
// way: a cell must be either a full block in colour 14 on 1 or an empty mark in 11 on 1, so a
// half-drawn or wrongly coloured cell fails even when the count is right.
int FullCells(const platform::Grid& grid) {
  int full = 0;
  for (int c = 26; c <= 50; ++c) {
    if (platform::CellAt(grid, kBarRow, c).ch == kFull) {
      EXPECT_EQ(GridAttr(grid, kBarRow, c), screen::TextAttr(14, 1)) << c;
      ++full;
    } else {
      EXPECT_EQ(platform::CellAt(grid, kBarRow, c).ch, kEmpty) << c;
      EXPECT_EQ(GridAttr(grid, kBarRow, c), screen::TextAttr(11, 1)) << c;
    }
  }
  // The full cells are the first ones.
  for (int c = 26; c < 26 + full; ++c) EXPECT_EQ(platform::CellAt(grid, kBarRow, c).ch, kFull) << c;
  // The count alone would accept a gap. With columns 26 and 28 full, the loop above looks at 26
  // and 27 and fails at 27.
  return full;
}

// Searches the whole border row, so the column of the text is not pinned. The grid holds code page
// 437 bytes, hence the conversion of the UTF-8 text before the search.
bool BorderShows(const platform::Grid& grid, const std::string& utf8) {
  return GridText(grid, kBottomBorder, 1, 80).find(platform::Utf8ToCp437(utf8)) !=
         std::string::npos;
}

// Copies the cells, so that later steps on the same screen leave the kept picture as it was.
std::vector<platform::Cell> Snapshot(const platform::Grid& grid) {
  return std::vector<platform::Cell>(grid.cells.begin(), grid.cells.end());
}

// The length comes from `a` alone, so `b` must hold at least as many cells; here both are
// snapshots of the same screen's grid.
bool SameGrid(const std::vector<platform::Cell>& a, const std::vector<platform::Cell>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!SameCell(a[i], b[i])) return false;
  }
  return true;
}

TEST_F(ProgressTest, DisplayBeforeTheFirstSlot) {
  const info::ProgressBar bar = info::OpenProgressDisplay(screen_);
  EXPECT_EQ(bar.cellsDrawn, 0);
  EXPECT_EQ(screen_.windows.count, 2);
  // The window over the light grey backdrop: its title, the scale and the empty bar.
  // clang-format off
  EXPECT_TRUE(GridPictureIs(screen_.grid, {1, 1, 25, 80}, {
      "[7F]                                                                                ",
      "[7F]                                                                                ",
      "[7F]                                                                                ",
      "[7F]                                                                                ",
      "[7F]                                                                                ",
      "[7F]                                                                                ",
      "[7F]                                                                                ",
      "[7F]                   [1F]\xC9\xCD[[Vek Info Screen Utility Progress]\xCD\xBB[7F]                       ",
      "[7F]                   [1F]\xBA                                    \xBA[00]  [7F]                     ",
      "[7F]                   [1F]\xBA                                    \xBA[00]  [7F]                     ",
      "[7F]                   [1F]\xBA     [10]0          50          100[1F]     \xBA[00]  [7F]                     ",
      "[7F]                   [1F]\xBA     [1B]" + std::string(25, '\xFE') + "[1F]      \xBA[00]  [7F]                     ",
      "[7F]                   [1F]\xBA                                    \xBA[00]  [7F]                     ",
      "[7F]                   [1F]\xBA                                    \xBA[00]  [7F]                     ",
      "[7F]                   [1F]\xC8" + std::string(36, '\xCD') + "\xBC[00]  [7F]                     ",
      "[7F]                     [00]                                      [7F]                     ",
      "[7F]                                                                                ",
      "[7F]                                                                                ",
      "[7F]                                                                                ",
      "[7F]                                                                                ",
      "[7F]                                                                                ",
      "[7F]                                                                                ",
      "[7F]                                                                                ",
      "[7F]                                                                                ",
      "[7F]                                                                                ",
  }));
  // clang-format on
  EXPECT_EQ(FullCells(screen_.grid), 0);
  // The percentage is absent until a step has filled a cell; an untouched display does not show
  // 0%.
  EXPECT_FALSE(BorderShows(screen_.grid, "Done"));
  info::CloseProgressDisplay(screen_);
  // Closing must take down both windows counted after opening.
  EXPECT_EQ(screen_.windows.count, 0);
}

TEST_F(ProgressTest, SixSlots) {
  info::ProgressBar bar = info::OpenProgressDisplay(screen_);
  info::ProgressStep(screen_, bar, 1, 6);
  EXPECT_EQ(FullCells(screen_.grid), 4);  // 25 / 6 = 4.17
  // The percentage is rounded to the nearest whole number, 100 / 6 = 16.67 giving 17, and padded
  // to three places, so the text keeps its width up to 100%.
  EXPECT_TRUE(BorderShows(screen_.grid, "═[ 17% Done ]"));
  info::ProgressStep(screen_, bar, 2, 6);
  // Worked out from the slot number, 2 * 25 / 6 = 8.33, and not by adding to the cells already
  // drawn.
  EXPECT_EQ(FullCells(screen_.grid), 8);
  EXPECT_TRUE(BorderShows(screen_.grid, "═[ 33% Done ]"));
  for (int g = 3; g <= 6; ++g) info::ProgressStep(screen_, bar, g, 6);
  EXPECT_EQ(FullCells(screen_.grid), 25);
  EXPECT_TRUE(BorderShows(screen_.grid, "═[100% Done ]"));
}

TEST_F(ProgressTest, SixtySlotsShowNothingAtFirst) {
  info::ProgressBar bar = info::OpenProgressDisplay(screen_);
  info::ProgressStep(screen_, bar, 1, 60);  // 0.42 cells
  EXPECT_EQ(FullCells(screen_.grid), 0);
  EXPECT_FALSE(BorderShows(screen_.grid, "Done"));
  info::ProgressStep(screen_, bar, 2, 60);  // 0.83 cells, 3.3 %
  // 0.83 rounds up to one cell, while 0.42 above rounded down to none. The percentage comes from
  // the slots and not from the cells: one cell of 25 would be 4%, but 2 of 60 is 3%.
  EXPECT_EQ(FullCells(screen_.grid), 1);
  EXPECT_TRUE(BorderShows(screen_.grid, "═[  3% Done ]"));
  // The percentage follows every step once a cell is full.
  info::ProgressStep(screen_, bar, 3, 60);
  // 3 * 25 / 60 = 1.25 still rounds to one cell, so only the percentage moves in this step.
  EXPECT_EQ(FullCells(screen_.grid), 1);
  EXPECT_TRUE(BorderShows(screen_.grid, "═[  5% Done ]"));
}

// Stepping only the slots listed by ProgressChangeSlots must look the same, after every slot, as
// stepping them all. The slot counts lie on both sides of the 25 cells and the 100 percent points,
// where a step goes from moving several cells or points to moving none.
TEST_F(ProgressTest, ChangeSlotsShowWhatEverySlotShows) {
  for (int slots : {1, 2, 3, 6, 7, 24, 25, 26, 60, 99, 100, 101, 1000, 4567}) {
    // Every slot in turn, keeping what the screen showed after each.
    ResetScreen();
    info::ProgressBar bar = info::OpenProgressDisplay(screen_);
    // One entry more than there are slots, so that the index is the slot number; entry 0 stays
    // empty and is not compared.
    std::vector<std::vector<platform::Cell>> after(slots + 1);
    for (int g = 1; g <= slots; ++g) {
      info::ProgressStep(screen_, bar, g, slots);
      after[g] = Snapshot(screen_.grid);
    }

    ResetScreen();
    // The second pass needs a fresh bar along with the fresh screen, as the old one carries the
    // state of the finished first pass.
    bar = info::OpenProgressDisplay(screen_);
    const std::vector<platform::Cell> start = Snapshot(screen_.grid);
    const std::vector<int> changes = info::ProgressChangeSlots(slots);
    // Has to end the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), slots);
    // The walk below moves through the list with a single index and compares it with a rising slot
    // number, so an entry out of order would never be reached and would block those after it.
    EXPECT_TRUE(std::is_sorted(changes.begin(), changes.end()));
    std::size_t next = 0;
    for (int g = 1; g <= slots; ++g) {
      if (next < changes.size() && changes[next] == g) {
        info::ProgressStep(screen_, bar, g, slots);
        ++next;
      }
      // Between the change slots the screen shows what stepping every slot shows.
      ASSERT_TRUE(SameGrid(Snapshot(screen_.grid), after[g])) << slots << " slots, at slot " << g;
    }
    // Keeps the comparison from passing emptily: if steps drew nothing, all the snapshots would
    // agree.
    EXPECT_FALSE(SameGrid(start, after[slots]));
  }
}

// Whatever the number of slots, the picture can change only so often: 25 cells to fill and 101
// percentages from 0 to 100 make the limit of 126. No slots, or a negative number of them, give an
// empty list.
TEST(ProgressChangeSlots, FewWhateverTheNumberOfSlots) {
  EXPECT_TRUE(info::ProgressChangeSlots(0).empty());
  EXPECT_TRUE(info::ProgressChangeSlots(-5).empty());
  // With one slot the first change is also the last, and it is listed once.
  EXPECT_EQ(info::ProgressChangeSlots(1), std::vector<int>{1});
  // The largest int also tries the arithmetic: 25 or 100 times this value does not fit in an int,
  // and a wrapped result could show as a first slot below 1 or a wrong last one.
  const std::vector<int> many = info::ProgressChangeSlots(INT_MAX);
  EXPECT_LE(many.size(), 126u);
  EXPECT_EQ(many.back(), INT_MAX);
  EXPECT_GE(many.front(), 1);
}

}  // namespace
}  // namespace kv::testing
