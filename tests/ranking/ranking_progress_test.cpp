#include <gtest/gtest.h>

#include <vector>

#include "platform/cp437.h"
#include "ranking/ranking_bulletin.h"
#include "support/grid_fixture.h"

namespace kv::testing {
namespace {

class RankingProgressTest : public ScreenTest {};

TEST_F(RankingProgressTest, WindowOverBackdropAndBackAsBefore) {
  FillWithPattern(screen_.grid);
  const std::vector<platform::Cell> before(screen_.grid.cells.begin(), screen_.grid.cells.end());
  ranking::OpenRankingProgressDisplay(screen_);
  EXPECT_EQ(screen_.windows.count, 2);

  const int backdrop = screen::TextAttr(15, 7);
  const int window = screen::TextAttr(15, 1);
  for (auto [row, column] : {std::pair{1, 1}, {25, 80}, {8, 40}, {15, 19}}) {
    EXPECT_EQ(GridText(screen_.grid, row, column, 1), " ") << row << "," << column;
    EXPECT_EQ(GridAttr(screen_.grid, row, column), backdrop) << row << "," << column;
  }
  EXPECT_EQ(GridText(screen_.grid, 9, 20, 41),
            platform::Utf8ToCp437("╔════════════[Vek Kol-Vane]═════════════╗"));
  EXPECT_EQ(GridText(screen_.grid, 11, 20, 41),
            platform::Utf8ToCp437("║ Creating Terra Vorn Ranking Bulletins ║"));
  EXPECT_EQ(GridText(screen_.grid, 13, 20, 41),
            platform::Utf8ToCp437("╚═══════════════════════════════════════╝"));
  EXPECT_EQ(GridAttr(screen_.grid, 11, 22), window);
  EXPECT_EQ(GridAttr(screen_.grid, 11, 58), window);
  EXPECT_EQ(GridAttr(screen_.grid, 10, 30), window);
  // The shadow falls on the right and below, shifted by two columns.
  EXPECT_EQ(GridAttr(screen_.grid, 10, 61), 0);
  EXPECT_EQ(GridAttr(screen_.grid, 13, 62), 0);
  EXPECT_EQ(GridAttr(screen_.grid, 14, 22), 0);
  EXPECT_EQ(GridAttr(screen_.grid, 14, 62), 0);
  EXPECT_EQ(GridAttr(screen_.grid, 14, 21), backdrop);
  EXPECT_EQ(GridAttr(screen_.grid, 9, 61), backdrop);

  ranking::CloseRankingProgressDisplay(screen_);
  EXPECT_EQ(screen_.windows.count, 0);
  for (std::size_t i = 0; i < before.size(); ++i) {
    ASSERT_TRUE(SameCell(screen_.grid.cells[i], before[i])) << "cell " << i;
  }
}

}  // namespace
}  // namespace kv::testing
