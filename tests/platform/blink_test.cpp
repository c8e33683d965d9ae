#include "platform/blink.h"

#include <gtest/gtest.h>

namespace kv::platform {
namespace {

Grid WithBlinkingCell() {
  Grid grid;
  CellAt(grid, 3, 5) = Cell{'*', 0x8E};
  return grid;
}

TEST(BlinkPhase, TurnsTwiceASecondOnceItsClockRuns) {
  const Grid grid = WithBlinkingCell();
  BlinkPhase phase;
  // The first look starts the clock and shows nothing new.
  EXPECT_FALSE(BlinkTurns(phase, grid, 1000));
  EXPECT_FALSE(phase.off);
  EXPECT_FALSE(BlinkTurns(phase, grid, 1499));
  EXPECT_TRUE(BlinkTurns(phase, grid, 1500));
  EXPECT_TRUE(phase.off);
  EXPECT_TRUE(ShownBlanked(phase, CellAt(grid, 3, 5)));
  EXPECT_FALSE(ShownBlanked(phase, CellAt(grid, 3, 6)));  // not blinking: never blanked
  // The next turn counts from the last one, not from the clock's start.
  EXPECT_FALSE(BlinkTurns(phase, grid, 1999));
  EXPECT_TRUE(BlinkTurns(phase, grid, 2000));
  EXPECT_FALSE(phase.off);
}

TEST(BlinkPhase, AGridWithoutBlinkingCellsTurnsOnlyBackOn) {
  BlinkPhase phase;
  const Grid blinking = WithBlinkingCell();
  BlinkTurns(phase, blinking, 0);
  ASSERT_TRUE(BlinkTurns(phase, blinking, 500));
  ASSERT_TRUE(phase.off);
  // The blinking cell was drawn over: one more show, with every cell on.
  const Grid still;
  EXPECT_TRUE(BlinkTurns(phase, still, 1000));
  EXPECT_FALSE(phase.off);
  EXPECT_FALSE(BlinkTurns(phase, still, 1500));
  EXPECT_FALSE(BlinkTurns(phase, still, 2000));
}

TEST(BlinkPhase, AnEndedWaitShowsTheCellsOnAndStartsTheClockAfresh) {
  const Grid grid = WithBlinkingCell();
  BlinkPhase phase;
  BlinkTurns(phase, grid, 0);
  ASSERT_TRUE(BlinkTurns(phase, grid, 500));
  EndBlinking(phase);
  EXPECT_FALSE(ShownBlanked(phase, CellAt(grid, 3, 5)));
  // Long after the old clock's turn, the new wait's first look only starts its clock.
  EXPECT_FALSE(BlinkTurns(phase, grid, 90'000));
  EXPECT_FALSE(BlinkTurns(phase, grid, 90'499));
  EXPECT_TRUE(BlinkTurns(phase, grid, 90'500));
}

}  // namespace
}  // namespace kv::platform
