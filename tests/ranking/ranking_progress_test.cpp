#include <gtest/gtest.h>

#include "ranking/ranking_bulletin.h"
#include "support/grid_fixture.h"
#include "support/grid_picture.h"

namespace kv::testing {
namespace {

class RankingProgressTest : public ScreenTest {};

TEST_F(RankingProgressTest, WindowOverBackdropAndBackAsBefore) {
  FillWithPattern(screen_.grid);
  const GridCopy before = GridSnapshot(screen_.grid);
  ranking::OpenRankingProgressDisplay(screen_);
  EXPECT_EQ(screen_.windows.count, 2);

  // White on light grey over the whole screen, the window white on blue; the shadow falls on the
  // right and below, shifted by two columns.
  EXPECT_TRUE(GridPictureIs(screen_.grid, {1, 1, 1, 1}, {"[7F] "}));
  EXPECT_TRUE(GridPictureIs(screen_.grid, {25, 80, 25, 80}, {"[7F] "}));
  // clang-format off
  EXPECT_TRUE(GridPictureIs(screen_.grid, {8, 19, 15, 63}, {
      "[7F]                                             ",
      "[7F] [1F]\xC9" + std::string(12, '\xCD') + "[[Vek Kol-Vane]" + std::string(13, '\xCD') + "\xBB[7F]   ",
      "[7F] [1F]\xBA                                       \xBA[00]  [7F] ",
      "[7F] [1F]\xBA Creating Terra Vorn Ranking Bulletins \xBA[00]  [7F] ",
      "[7F] [1F]\xBA                                       \xBA[00]  [7F] ",
      "[7F] [1F]\xC8" + std::string(39, '\xCD') + "\xBC[00]  [7F] ",
      "[7F]   [00]                                         [7F] ",
      "[7F]                                             ",
  }));
  // clang-format on

  ranking::CloseRankingProgressDisplay(screen_);
  EXPECT_EQ(screen_.windows.count, 0);
  EXPECT_EQ(GridChanges(screen_.grid, before), "");
}

}  // namespace
}  // namespace kv::testing
