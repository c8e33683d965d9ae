// The renderer both hosts share, on a fake host: why no screen is shown, which cells go out,
// the terminal one row short, the blink and the cursor's place.
#include "platform/terminal.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/grid.h"
#include "platform/terminal_host.h"
#include "support/fake_terminal_host.h"

namespace kv::platform {
namespace {

using testing::FakeCell;
using testing::FakeTerminal;
using Outcome = HostStart::Outcome;

// A frame drawn whole on a 25-row host holds this many cells, 25 x 80 = 2000; one row short it is
// 24 x 80 = 1920.
constexpr int kCells = kScreenRows * kScreenColumns;

// A host that passed the checks before it, as the cases below change it.
FakeTerminal Host(HostSize size, HostStart start = {Outcome::Started, "", {}}) {
  FakeTerminal fake;
  fake.size = size;
  fake.start = start;
  return fake;
}

TEST(Terminal, RunsHeadlessWithTheHostsReasonOrItsSize) {
  struct Case {
    const char* what;
    // HostSize is columns, then rows, so {79, 25} is one column too narrow.
    FakeTerminal fake;
    ShortTerminal asked;
    std::string why;  // empty: shown
    int begins;       // taken over: every check before passed
  } cases[] = {
      {"large enough", Host({132, 50}), ShortTerminal::Refused, "", 1},
      {"too narrow", Host({79, 25}), ShortTerminal::Refused,
       "the fake screen is 79 x 25, smaller than 80 x 25", 0},
      {"a row short", Host({80, 24}), ShortTerminal::Refused,
       "the fake screen is 80 x 24, smaller than 80 x 25", 0},
      {"a row short, its last rows shown", Host({80, 24}), ShortTerminal::LastRows, "", 1},
      {"two rows short", Host({80, 23}), ShortTerminal::LastRows,
       "the fake screen is 80 x 23, smaller than 80 x 24", 0},
      {"refused when taken over", Host({80, 25}, {Outcome::Refused, "the host said no", {}}),
       ShortTerminal::Refused, "the host said no", 1},
      {"smaller once taken over", Host({80, 25}, {Outcome::TooSmall, "", {80, 20}}),
       ShortTerminal::LastRows, "the fake screen is 80 x 20, smaller than 80 x 24", 1},
  };
  // By reference, because the terminal works on the fake behind c.fake.Host() and the counts
  // checked below are read from that same fake.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Grid grid;
    Terminal terminal(c.fake.Host());
    // An empty reason doubles as the expected success: Start, Shown and the number of frames all
    // follow from it.
    EXPECT_EQ(terminal.Start(grid, c.asked), c.why.empty());
    EXPECT_EQ(terminal.Shown(), c.why.empty());
    EXPECT_EQ(terminal.WhyNoScreen(), c.why);
    EXPECT_EQ(c.fake.begins, c.begins);
    // Start draws the first frame itself, without a Present.
    EXPECT_EQ(c.fake.frames.size(), c.why.empty() ? 1u : 0u);
    terminal.Stop();
    // Stop ends only what Start brought to the screen. In the two cases refused after being taken
    // over, begins is 1 and ends stays 0.
    EXPECT_EQ(c.fake.ends, c.why.empty() ? 1 : 0);
  }
}

TEST(Terminal, TheHostsOwnReasonsComeFirst) {
  FakeTerminal unavailable;
  unavailable.unavailable = "no terminal here";
  FakeTerminal sizeUnknown;
  sizeUnknown.sizeKnown = false;
  FakeTerminal noShortTerminal = Host({80, 24});
  noShortTerminal.showsShortTerminal = false;
  const struct {
    FakeTerminal* fake;
    std::string why;
  } cases[] = {
      {&unavailable, "no terminal here"},
      {&sizeUnknown, "the size of the fake screen cannot be found"},
      {&noShortTerminal, "the fake screen is 80 x 24, smaller than 80 x 25"},
  };
  for (const auto& c : cases) {
    Grid grid;
    Terminal terminal(c.fake->Host());
    // Each case asks for LastRows, so the 80 x 24 host would be accepted if it could show a short
    // terminal. As it cannot, the reason names the full 25 rows, not 24.
    EXPECT_FALSE(terminal.Start(grid, ShortTerminal::LastRows));
    EXPECT_EQ(terminal.WhyNoScreen(), c.why);
    // The reason is found before the host is taken over, so there is nothing to give back.
    EXPECT_EQ(c.fake->begins, 0);
  }
}

TEST(Terminal, HeadlessAsksTheHostNothingAndStartsOnce) {
  FakeTerminal fake;
  Grid grid;
  {
    Terminal headless(TerminalUse::Headless);
    EXPECT_FALSE(headless.Start(grid));
    EXPECT_EQ(headless.WhyNoScreen(), "this run keeps its screen headless");
  }
  Terminal terminal(fake.Host());
  EXPECT_TRUE(terminal.Start(grid));
  EXPECT_TRUE(terminal.Start(grid));  // the first answer again
  // The second Start neither takes the host over again nor draws a second frame.
  EXPECT_EQ(fake.begins, 1);
  EXPECT_EQ(fake.frames.size(), 1u);
}

TEST(Terminal, OnlyChangedCellsGoToTheHost) {
  FakeTerminal fake;
  Grid grid;
  // Set before Start, so the first frame must already carry it.
  CellAt(grid, 1, 1) = Cell{'A', 0x1E};
  Terminal terminal(fake.Host());
  ASSERT_TRUE(terminal.Start(grid));
  ASSERT_EQ(fake.frames.size(), 1u);
  EXPECT_TRUE(fake.frames[0].whole);
  EXPECT_EQ(fake.frames[0].drawn.size(), static_cast<std::size_t>(kCells));
  EXPECT_EQ(fake.frames[0].rowsShown, 25);
  EXPECT_EQ(fake.Shown(1, 1), (FakeCell{'A', 0x1E, false}));

  terminal.Present(grid);
  // A Present without changes still hands the host a frame, one with no cells in it. That is why
  // the frame counted below is the fourth.
  EXPECT_FALSE(fake.frames.back().whole);
  EXPECT_TRUE(fake.frames.back().drawn.empty());

  CellAt(grid, 3, 5) = Cell{'x', 0x07};
  // Only the attribute changes here; a new colour alone must make the cell go out.
  CellAt(grid, 25, 80).attr = 0x70;
  terminal.Present(grid);
  // Drawn cells are zero-based indexes in row order, (row - 1) * 80 + column - 1: row 3, column 5
  // is 164, and row 25, column 80 is 1999, the last one.
  EXPECT_EQ(fake.frames.back().drawn, (std::vector<int>{2 * 80 + 4, 24 * 80 + 79}));
  EXPECT_EQ(fake.Shown(3, 5), (FakeCell{'x', 0x07, false}));

  // A resize: taken in, and everything drawn again.
  fake.resizePending = true;
  terminal.Present(grid);
  EXPECT_EQ(fake.resizesTaken, 1);
  EXPECT_TRUE(fake.frames.back().whole);
  EXPECT_EQ(fake.frames.back().drawn.size(), static_cast<std::size_t>(kCells));

  terminal.Stop();
  terminal.Present(grid);
  terminal.Stop();
  // Four frames: the one from Start, the empty one, the two changed cells and the resize. The
  // Present after Stop adds none, and the second Stop does not end the host again.
  EXPECT_EQ(fake.frames.size(), 4u) << "nothing is drawn once given back";
  EXPECT_EQ(fake.ends, 1);
}

TEST(Terminal, OneRowShortShowsRowsTwoToTwentyFiveWithRowOnesTextOverRowTwo) {
  FakeTerminal fake;
  fake.size = {80, 24};
  fake.rows = 24;
  Grid grid;
  for (int column = 1; column <= 80; ++column) {
    CellAt(grid, 1, column) = Cell{' ', 0x70};
    // Rows 1 and 2 differ in both character and attribute, so each cell of the merged row shows
    // which grid row it came from.
    CellAt(grid, 2, column) = Cell{'-', 0x1F};
  }
  const std::string heading = "HEAD";
  for (int i = 0; i < 4; ++i) {
    CellAt(grid, 1, 10 + i) = Cell{static_cast<unsigned char>(heading[i]), 0x4E};
  }
  CellAt(grid, 25, 1) = Cell{'Z', 0x02};
  ConsoleGoto(grid, 5, 7);
  ConsoleCursor(grid, true, CursorShape::Block);

  Terminal terminal(fake.Host());
  ASSERT_TRUE(terminal.Start(grid, ShortTerminal::LastRows));
  // This refers to an element of fake.frames, so it is read only before the next Present adds a
  // frame.
  const testing::FakeFrame& first = fake.frames.back();
  EXPECT_EQ(first.rowsShown, 24);
  EXPECT_EQ(first.drawn.size(), static_cast<std::size_t>(24 * 80));
  // Row 1 is blank at column 9, so row 2 shows through with its own attribute. The heading covers
  // columns 10 to 13 and brings 0x4E along; from column 14 on it is row 2 again.
  EXPECT_EQ(fake.Shown(1, 9), (FakeCell{'-', 0x1F, false}));
  EXPECT_EQ(fake.Shown(1, 10), (FakeCell{'H', 0x4E, false}));
  EXPECT_EQ(fake.Shown(1, 13), (FakeCell{'D', 0x4E, false}));
  EXPECT_EQ(fake.Shown(1, 14), (FakeCell{'-', 0x1F, false}));
  // Grid row 25 lands on shown row 24: every row from 2 on moves up by one.
  EXPECT_EQ(fake.Shown(24, 1), (FakeCell{'Z', 0x02, false}));
  EXPECT_TRUE(first.cursor.onGrid);
  EXPECT_TRUE(first.cursor.visible);
  // The frame's cursor counts from zero. Grid row 5 is the fourth row shown, so 3, and column 7
  // becomes 6.
  EXPECT_EQ(first.cursor.row, 3);
  EXPECT_EQ(first.cursor.column, 6);
  EXPECT_EQ(first.cursor.shape, CursorShape::Block);

  // Row 1's cursor is on the first row shown; a cursor off the grid is on none.
  ConsoleGoto(grid, 1, 80);
  terminal.Present(grid);
  EXPECT_TRUE(fake.frames.back().cursor.onGrid);
  EXPECT_EQ(fake.frames.back().cursor.row, 0);
  EXPECT_EQ(fake.frames.back().cursor.column, 79);
  // Row 26 lies below the 25 rows of the grid.
  ConsoleGoto(grid, 26, 1);
  terminal.Present(grid);
  EXPECT_FALSE(fake.frames.back().cursor.onGrid);

  // Made 25 rows high: the whole grid, drawn whole, row 1 in its place.
  fake.rows = 25;
  // The rows shown follow `rows`, taken up with the resize; `size` still says 24 here.
  fake.resizePending = true;
  terminal.Present(grid);
  EXPECT_TRUE(fake.frames.back().whole);
  EXPECT_EQ(fake.frames.back().rowsShown, 25);
  EXPECT_EQ(fake.Shown(1, 10), (FakeCell{'H', 0x4E, false}));
  // With room for 25 rows the overlay ends: the heading is back on row 1, and row 2 shows its own
  // dashes under it.
  EXPECT_EQ(fake.Shown(2, 10), (FakeCell{'-', 0x1F, false}));
  EXPECT_EQ(fake.Shown(25, 1), (FakeCell{'Z', 0x02, false}));
}

TEST(Terminal, BlinkingCellsTurnWhileAKeyIsWaitedForAndComeBackAfter) {
  FakeTerminal fake;
  Grid grid;
  // The top bit of 0x8E marks the cell as blinking; the rest is yellow on black.
  CellAt(grid, 3, 5) = Cell{'*', 0x8E};
  Terminal terminal(fake.Host());
  ASSERT_TRUE(terminal.Start(grid));
  // The fake's clock moves only when the test sets it, so the half second from 1000 to 1500 passes
  // without waiting.
  fake.now = 1000;
  terminal.ServiceWhileWaiting(grid);  // starts the blink's clock
  EXPECT_EQ(fake.frames.size(), 1u);
  fake.now = 1500;
  terminal.ServiceWhileWaiting(grid);
  ASSERT_EQ(fake.frames.size(), 2u);
  EXPECT_EQ(fake.frames.back().drawn, (std::vector<int>{2 * 80 + 4}));
  // The cell keeps its character and attribute in the blanked phase; only the third field tells
  // the host to hide it.
  EXPECT_EQ(fake.Shown(3, 5), (FakeCell{'*', 0x8E, true}));
  // The wait ends in the blanked phase, so the next Present has to send the cell once more to make
  // it visible.
  terminal.EndWaiting();
  terminal.Present(grid);
  EXPECT_EQ(fake.Shown(3, 5), (FakeCell{'*', 0x8E, false}));
  // A resize while waiting is drawn at once.
  fake.resizePending = true;
  terminal.ServiceWhileWaiting(grid);
  EXPECT_TRUE(fake.frames.back().whole);
  // The pause of a growing window is the host's, and only while shown.
  terminal.AnimationPause();
  terminal.Stop();
  terminal.AnimationPause();
  // Two calls, one pause: the second comes after Stop and does not reach the host.
  EXPECT_EQ(fake.pauses, 1);
}

TEST(Terminal, TheEndOfAShownTerminalGivesItBack) {
  FakeTerminal fake;
  {
    Grid grid;
    Terminal terminal(fake.Host());
    ASSERT_TRUE(terminal.Start(grid));
  }
  // Stop was not called; leaving the block destroys the terminal, which ends the host. The fake
  // lives outside the block so that the count can still be read.
  EXPECT_EQ(fake.ends, 1);
}

}  // namespace
}  // namespace kv::platform
