// The colour screen on the in-memory grid, driven by scripted keys.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "config/colour_config.h"
#include "config/mockups.h"
#include "platform/errors.h"
#include "platform/grid.h"
#include "platform/keyboard.h"
#include "screen/window.h"
#include "shell/config_file.h"
#include "support/config_file.h"
#include "support/grid_fixture.h"
#include "support/grid_picture.h"
#include "support/key_script.h"

namespace kv::config {
namespace {

using platform::CellAt;
using testing::GridPictureIs;

const std::string kUp = platform::ExtendedKey(platform::kScanUp);
const std::string kDown = platform::ExtendedKey(platform::kScanDown);
const std::string kLeft = platform::ExtendedKey(platform::kScanLeft);
const std::string kRight = platform::ExtendedKey(platform::kScanRight);

std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key;
  return keys;
}

class ColourScreenTest : public testing::ScreenTest {
 protected:
  // Also run again within a test, for a fresh start of the screen.
  void SetUp() override {
    ScreenTest::SetUp();
    ResetScreen();
    colours_ = testing::DefaultColourTable();
    // What the menu opens before it runs the colour screen: the whole screen, white on black.
    screen::OpenWindow(screen_, 1, 1, 25, 80, screen::TextAttr(15, 0), screen::Border::None,
                       screen::Shadow::None, screen::Grow::No);
  }
  // The colour screen's element and values, kept across the runs of one test.
  ColourScreenState state_;
  // The colour table it edits.
  colour::ColourTable colours_;

  // Runs the colour screen on the keys and stops it where it waits for the next one, so the
  // grid holds what the sysop sees at that moment.
  void RunUntilWaiting(const std::string& keys) {
    testing::QueueKeys(keys_, keys);
    EXPECT_THROW(ColourConfiguration(screen_, state_, colours_), ProgramEnd);
    keys_.keys.clear();
  }

  std::string Text(int row, int first, int last) {
    std::string text;
    for (int c = first; c <= last; ++c) text += static_cast<char>(CellAt(screen_.grid, row, c).ch);
    return text;
  }
};

// The grid window's interior as it must look with the frame at (f, b), or with no frame when
// f is -1: every cell is compared.
struct Expected {
  unsigned char ch;
  unsigned char attr;
};

Expected UndisturbedCell(int row, int column) {
  if (row >= 4 && row <= 19 && column >= 4 && column <= 27) {
    int f = row - 4, b = (column - 4) / 3;
    return {static_cast<unsigned char>((column - 4) % 3 == 1 ? 'x' : ' '),
            static_cast<unsigned char>(16 * b + f)};
  }
  return {' ', 0x0F};
}

// Rows 3 to 20, columns 3 to 28 as that picture.
std::vector<std::string> GridWithFrameAt(int f, int b) {
  std::vector<std::string> picture;
  for (int row = 3; row <= 20; ++row) {
    std::vector<platform::Cell> cells;
    for (int column = 3; column <= 28; ++column) {
      Expected want = UndisturbedCell(row, column);
      int dr = row - (f + 4), dc = column - (3 * b + 5);
      bool framed = f >= 0 && dr >= -1 && dr <= 1 && dc >= -2 && dc <= 2 && dr != 0;
      bool side = f >= 0 && dr == 0 && (dc == -2 || dc == 2);
      if (framed || side) {
        static const unsigned char pieces[3][5] = {
            {0xDA, 0xC4, 0xC4, 0xC4, 0xBF}, {0xB3, 0, 0, 0, 0xB3}, {0xC0, 0xC4, 0xC4, 0xC4, 0xD9}};
        want = {pieces[dr + 1][dc + 2], static_cast<unsigned char>((want.attr & 0x70) | 0x0F)};
      }
      cells.push_back({want.ch, want.attr});
    }
    picture.push_back(testing::CellsPicture(cells));
  }
  return picture;
}

void ExpectGridWithFrameAt(const platform::Grid& grid, int f, int b) {
  EXPECT_TRUE(testing::GridPictureIs(grid, {3, 3, 20, 28}, GridWithFrameAt(f, b)));
}

TEST_F(ColourScreenTest, OpensWithGridFrameLabelAndKeyHelp) {
  RunUntilWaiting("");
  // Double-line window, rows 2-21, columns 2-29, white on black; element 0 is light grey 8 on
  // black 0 by default, so the frame sits on row 8 of the grid, column 0; "Outline" centred in the
  // bottom frame line: (2 + 29) / 2 - 7 / 2 = 12; nothing between the grid window and the
  // mock-ups.
  // clang-format off
  EXPECT_TRUE(GridPictureIs(screen_.grid, {1, 1, 24, 33}, {
      "[0F]                                 ",
      "[0F] \xC9" + std::string(26, '\xCD') + "\xBB    ",
      "[0F] \xBA                          \xBA    ",
      "[0F] \xBA [00] x [10] x [20] x [30] x [40] x [50] x [60] x [70] x [0F] \xBA    ",
      "[0F] \xBA [01] x [11] x [21] x [31] x [41] x [51] x [61] x [71] x [0F] \xBA    ",
      "[0F] \xBA [02] x [12] x [22] x [32] x [42] x [52] x [62] x [72] x [0F] \xBA    ",
      "[0F] \xBA [03] x [13] x [23] x [33] x [43] x [53] x [63] x [73] x [0F] \xBA    ",
      "[0F] \xBA [04] x [14] x [24] x [34] x [44] x [54] x [64] x [74] x [0F] \xBA    ",
      "[0F] \xBA [05] x [15] x [25] x [35] x [45] x [55] x [65] x [75] x [0F] \xBA    ",
      "[0F] \xBA [06] x [16] x [26] x [36] x [46] x [56] x [66] x [76] x [0F] \xBA    ",
      "[0F] \xBA\xDA\xC4\xC4\xC4[1F]\xBF[17]x [27] x [37] x [47] x [57] x [67] x [77] x [0F] \xBA    ",
      "[0F] \xBA\xB3[08] x [1F]\xB3[18]x [28] x [38] x [48] x [58] x [68] x [78] x [0F] \xBA    ",
      "[0F] \xBA\xC0\xC4\xC4\xC4[1F]\xD9[19]x [29] x [39] x [49] x [59] x [69] x [79] x [0F] \xBA    ",
      "[0F] \xBA [0A] x [1A] x [2A] x [3A] x [4A] x [5A] x [6A] x [7A] x [0F] \xBA    ",
      "[0F] \xBA [0B] x [1B] x [2B] x [3B] x [4B] x [5B] x [6B] x [7B] x [0F] \xBA    ",
      "[0F] \xBA [0C] x [1C] x [2C] x [3C] x [4C] x [5C] x [6C] x [7C] x [0F] \xBA    ",
      "[0F] \xBA [0D] x [1D] x [2D] x [3D] x [4D] x [5D] x [6D] x [7D] x [0F] \xBA    ",
      "[0F] \xBA [0E] x [1E] x [2E] x [3E] x [4E] x [5E] x [6E] x [7E] x [0F] \xBA    ",
      "[0F] \xBA  x [1F] x [2F] x [3F] x [4F] x [5F] x [6F] x [7F] x [0F] \xBA    ",
      "[0F] \xBA                          \xBA    ",
      "[0F] \xC8" + std::string(9, '\xCD') + "Outline" + std::string(10, '\xCD') + "\xBC    ",
      "[0F]                                 ",
      "[0F]                                 ",
      "[0F]                                 ",
  }));
  // clang-format on
  // The key help does not reach the last column.
  // clang-format off
  EXPECT_TRUE(GridPictureIs(screen_.grid, {25, 1, 25, 80}, {
      "[1F]Arrow Keys to Select Color, [[RETURN] or [[TAB] to Change Fields, [[ESC] to Exit  [0F] ",
  }));
  // clang-format on
}

struct StepCase {
  const char* name;
  int element;
  const char* foreground;
  const char* background;
  std::string keys;
  const char* wantForeground;
  const char* wantBackground;
  int frameRow;  // -1: the frame has no place on the grid
  int frameColumn;
};

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.name;
}

class ColourStepTest : public ColourScreenTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ColourStepTest, StoresTheTextAndMovesTheFrame) {
  const StepCase& c = GetParam();
  colours_[2 * c.element] = shell::ColourValueOf(c.foreground);
  colours_[2 * c.element + 1] = shell::ColourValueOf(c.background);
  RunUntilWaiting(Repeat("\t", c.element) + c.keys);
  EXPECT_EQ(shell::ColourValueText(colours_[2 * c.element]), c.wantForeground);
  EXPECT_EQ(shell::ColourValueText(colours_[2 * c.element + 1]), c.wantBackground);
  ExpectGridWithFrameAt(screen_.grid, c.frameRow, c.frameColumn);
  // No other entry moved.
  for (int i = 0; i < 50; ++i) {
    if (i / 2 != c.element) {
      EXPECT_EQ(shell::ColourValueText(colours_[i]), testing::kDefaultColourLines[i]) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ColourStepTest,
    ::testing::Values(
        StepCase{"UpSteps", 0, "8", "0", kUp, " 7", "0", 7, 0},
        StepCase{"DownSteps", 0, "8", "0", kDown, " 9", "0", 9, 0},
        StepCase{"RightSteps", 0, "8", "3", kRight, "8", " 4", 8, 4},
        StepCase{"LeftSteps", 0, "8", "3", kLeft, "8", " 2", 8, 2},
        StepCase{"UpWrapsFromTop", 0, "0", "2", kUp, "15", "2", 15, 2},
        StepCase{"DownWrapsFromBottom", 0, "15", "2", kDown, "0", "2", 0, 2},
        StepCase{"LeftWrapsFromFirstColumn", 0, "5", "0", kLeft, "5", "7", 5, 7},
        StepCase{"RightWrapsFromLastColumn", 0, "5", "7", kRight, "5", "0", 5, 0},
        StepCase{"SixteenDownsComeRound", 0, "3", "1", Repeat(kDown, 16), " 3", "1", 3, 1},
        StepCase{"EightRightsComeRound", 0, "3", "1", Repeat(kRight, 8), "3", " 1", 3, 1},
        StepCase{"BlankFormReadsTheSame", 5, " 9", " 6", kDown + kRight, " 10", " 7", 10, 7},
        StepCase{"LaterElementsStoreTheirOwnEntries", 24, "10", "0", kUp + kRight, " 9", " 1", 9,
                 1},
        // Hand-edited values: a blinking foreground stays blinking and steps within 16-31.
        StepCase{"BlinkingForegroundSitsOnItsColour", 0, "20", "1", "", "20", "1", 4, 1},
        StepCase{"BlinkingForegroundSteps", 0, "20", "1", kUp, " 19", "1", 3, 1},
        StepCase{"BlinkingForegroundWrapsUp", 0, "16", "1", kUp, "31", "1", 15, 1},
        StepCase{"BlinkingForegroundWrapsDown", 0, "31", "1", kDown, "16", "1", 0, 1},
        // Off the grid: no frame until a step brings the value onto the grid at an edge.
        StepCase{"BackgroundEightHasNoFrame", 0, "4", "8", "", "4", "8", -1, 0},
        StepCase{"BackgroundEightRightEntersFirstColumn", 0, "4", "8", kRight, "4", "0", 4, 0},
        StepCase{"BackgroundEightLeftEntersLastColumn", 0, "4", "8", kLeft, "4", "7", 4, 7},
        StepCase{"BackgroundEightUpKeepsNoFrame", 0, "4", "8", kUp, " 3", "8", -1, 0},
        StepCase{"ForegroundFortyUpEntersBottomRow", 0, "40", "2", kUp, "15", "2", 15, 2},
        StepCase{"NegativeForegroundDownEntersTopRow", 0, "-1", "2", kDown, "0", "2", 0, 2},
        StepCase{"FractionStepsFromItsRoundedValue", 0, "2.5", "0.5", kUp + kRight, " 1", " 1", 1,
                 1},
        StepCase{"TextIsBlack", 0, "dark", "0", kDown, " 1", "0", 1, 0},
        // Odd lines of a hand-edited file: read as their numbers, saved as they were until a key
        // sets them.
        StepCase{"WholeFractionSteps", 0, "7.0", "2.0", kDown, " 8", "2.0", 8, 2},
        StepCase{"LeadingBlankWraps", 0, " 15", " 7", kDown + kRight, "0", "0", 0, 0},
        StepCase{"PastTheBlinkingRowsEntersAtTheBottom", 0, "128", "1", kUp, "15", "1", 15, 1},
        StepCase{"BlankLinesAreBlack", 0, "", "", kRight, "", " 1", 0, 1}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(ColourScreenTest, FrameAtTheFourBordersIsBlackOutsideTheGrid) {
  struct Corner {
    const char* foreground;
    const char* background;
  };
  for (Corner corner : {Corner{"0", "0"}, Corner{"0", "7"}, Corner{"15", "0"}, Corner{"15", "7"},
                        Corner{"0", "4"}, Corner{"9", "7"}}) {
    SCOPED_TRACE(std::string(corner.foreground) + " on " + corner.background);
    SetUp();
    colours_[0] = shell::ColourValueOf(corner.foreground);
    colours_[1] = shell::ColourValueOf(corner.background);
    RunUntilWaiting("");
    int f = std::stoi(corner.foreground), b = std::stoi(corner.background);
    ExpectGridWithFrameAt(screen_.grid, f, b);
    if (f == 0) {
      for (int column = 3 * b + 3; column <= 3 * b + 7; ++column) {
        EXPECT_EQ(CellAt(screen_.grid, 3, column).attr, 0x0F);  // top edge in row 3, white on black
      }
    }
    if (b == 7) {
      // The right side in column 28, white on black.
      EXPECT_EQ(CellAt(screen_.grid, f + 4, 28).ch, 0xB3);
      EXPECT_EQ(CellAt(screen_.grid, f + 4, 28).attr, 0x0F);
    }
  }
}

TEST_F(ColourScreenTest, MovingTheFrameAwayRestoresTheGrid) {
  // Round a corner and back through every direction; the grid must match exactly each time.
  colours_[0] = shell::ColourValueOf("0");
  colours_[1] = shell::ColourValueOf("0");
  RunUntilWaiting(kUp + kLeft + kDown + kRight + kRight);
  ExpectGridWithFrameAt(screen_.grid, 0, 1);
  SetUp();
  colours_[0] = shell::ColourValueOf("7");
  colours_[1] = shell::ColourValueOf("3");
  RunUntilWaiting(kDown + kDown + kLeft + kUp);
  ExpectGridWithFrameAt(screen_.grid, 8, 2);
  // To the next element, whose colours sit elsewhere: nothing of the old frame remains.
  SetUp();
  RunUntilWaiting("\t");
  ExpectGridWithFrameAt(screen_.grid, 2, 0);
}

TEST_F(ColourScreenTest, EnterAndTabAdvanceAndElementTwentyFourIsFollowedByZero) {
  RunUntilWaiting(Repeat("\r\t", 12));
  EXPECT_EQ(state_.element, 24);
  EXPECT_EQ(Text(21, 10, 20), "Time & Date");
  ExpectGridWithFrameAt(screen_.grid, 10, 0);
  SetUp();
  RunUntilWaiting(Repeat("\t", 25));
  EXPECT_EQ(state_.element, 0);
  EXPECT_EQ(Text(21, 3, 27), std::string(9, '\xCD') + "Outline" + std::string(9, '\xCD'));
  ExpectGridWithFrameAt(screen_.grid, 8, 0);
  // And an arrow key there edits element 0 again.
  SetUp();
  RunUntilWaiting(Repeat("\t", 25) + kDown);
  EXPECT_EQ(shell::ColourValueText(colours_[0]), " 9");
  EXPECT_EQ(shell::ColourValueText(colours_[48]), "10");
}

TEST_F(ColourScreenTest, EachLabelWipesTheOneBefore) {
  struct LabelCase {
    int element;
    std::string bottomLine;  // row 21, columns 2 to 29
  };
  const std::string d(1, '\xCD');
  auto line = [&](int before, const std::string& label, int after) {
    std::string text = "\xC8";
    for (int i = 0; i < before; ++i) text += d;
    text += label;
    for (int i = 0; i < after; ++i) text += d;
    return text + "\xBC";
  };
  const LabelCase cases[] = {
      {1, line(0, "\xCDSysop's Name/Time & Date", 1)},  // the longest label, columns 3 to 27
      {2, line(5, "Header & Footer", 6)},               // after the longest one
      {3, line(4, "Reserved-Not Used", 5)},
      {12, line(2, "Sysop's Name/BBS Name", 3)},
      {13, line(3, "Titles & Game Type", 5)},
      {16, line(2, "Dead Player's Ranking", 3)},
      {17, line(6, "Player's Name", 7)},
      {20, line(2, "Dead Player's Numbers", 3)},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.element);
    SetUp();
    RunUntilWaiting(Repeat("\t", c.element));
    EXPECT_TRUE(GridPictureIs(screen_.grid, {21, 2, 21, 29}, {testing::Attr(0x0F) + c.bottomLine}));
  }
}

// Every element's label, as Tab brings it up: some text, within the 25 columns the screen wipes
// (3 to 27), the corners and column 28 left to the frame.
TEST_F(ColourScreenTest, LabelsFitTheBottomFrameLine) {
  for (int e = 0; e < kColourElements; ++e) {
    SCOPED_TRACE(e);
    SetUp();
    RunUntilWaiting(Repeat("\t", e));
    const std::string line = Text(21, 2, 29);
    EXPECT_EQ(line.front(), '\xC8');
    EXPECT_EQ(line.substr(26), "\xCD\xBC");
    EXPECT_NE(line.substr(1, 25), std::string(25, '\xCD'));
  }
}

// The mock-up area: rows 1 to 24, columns 30 to 80.
std::vector<platform::Cell> MockUpCells(const platform::Grid& grid) {
  std::vector<platform::Cell> cells;
  for (int row = 1; row <= 24; ++row) {
    for (int column = 30; column <= 80; ++column) cells.push_back(CellAt(grid, row, column));
  }
  return cells;
}

bool SameCells(const std::vector<platform::Cell>& a, const std::vector<platform::Cell>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].ch != b[i].ch || a[i].attr != b[i].attr) return false;
  }
  return true;
}

TEST_F(ColourScreenTest, ReservedAndHeaderElementsChangeTheTableButNotTheMockUps) {
  for (int element : {3, 4, 11, 14}) {
    SCOPED_TRACE(element);
    SetUp();
    RunUntilWaiting(Repeat("\t", element));
    const std::vector<platform::Cell> before = MockUpCells(screen_.grid);
    for (const platform::Cell& cell : before) EXPECT_EQ(cell.attr & 0x80, 0);  // nothing blinks
    SetUp();
    RunUntilWaiting(Repeat("\t", element) + kDown + kDown + kRight);
    EXPECT_NE(shell::ColourValueText(colours_[2 * element]),
              testing::kDefaultColourLines[2 * element]);
    EXPECT_EQ(shell::ColourValueText(colours_[2 * element + 1]), " 1");
    EXPECT_TRUE(SameCells(before, MockUpCells(screen_.grid)));
  }
}

TEST_F(ColourScreenTest, ArrowKeyShowsTheNewColourBeforeTheNextKey) {
  // Element 7, "Dana Adler" at row 7, columns 42 to 51: light cyan 11 on black by default.
  RunUntilWaiting(Repeat("\t", 7) + kDown + kRight + kRight);
  for (int column = 42; column <= 51; ++column) {
    EXPECT_EQ(CellAt(screen_.grid, 7, column).attr, 0x80 | (2 << 4) | 12)
        << column;  // blinking 12 on 2
  }
  // The neighbours keep theirs: "19" is element 8, light red 12 on black, not blinking.
  EXPECT_EQ(CellAt(screen_.grid, 7, 59).attr, 12);
  // One element on, the edited one stops blinking and keeps its new colour.
  SetUp();
  RunUntilWaiting(Repeat("\t", 7) + kDown + kRight + kRight + "\t");
  EXPECT_EQ(CellAt(screen_.grid, 7, 42).attr, (2 << 4) | 12);
  EXPECT_EQ(CellAt(screen_.grid, 7, 59).attr, 0x80 | 12);
}

TEST_F(ColourScreenTest, IgnoresLettersThatShareAScanCode) {
  // "H", "P", "K" and "M" get through the key set (they are the scan codes of the arrows).
  RunUntilWaiting("HPKM");
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(shell::ColourValueText(colours_[i]), testing::kDefaultColourLines[i]);
  ExpectGridWithFrameAt(screen_.grid, 8, 0);
}

TEST_F(ColourScreenTest, EscRemovesTheGridWindowAndKeepsTheChanges) {
  testing::QueueKeys(keys_, "\t" + kUp + "\x1b");
  ColourConfiguration(screen_, state_, colours_);
  keys_.keys.clear();
  EXPECT_EQ(shell::ColourValueText(colours_[2]), " 1");
  EXPECT_EQ(screen_.windows.count, 1);  // the menu's backdrop only
  for (int row = 2; row <= 21; ++row) {
    for (int column = 2; column <= 29; ++column) {
      EXPECT_EQ(CellAt(screen_.grid, row, column).ch, ' ');
      EXPECT_EQ(CellAt(screen_.grid, row, column).attr, 0x0F);
    }
  }
  // Coming back starts again at element 0, with the changed table.
  RunUntilWaiting("\t");
  EXPECT_EQ(state_.element, 1);
  ExpectGridWithFrameAt(screen_.grid, 1, 0);
}

TEST_F(ColourScreenTest, HidesTheCursorAndGivesItBack) {
  platform::ConsoleCursor(screen_.grid, true, platform::CursorShape::Block);
  testing::QueueKeys(keys_, "\x1b");
  ColourConfiguration(screen_, state_, colours_);
  EXPECT_TRUE(screen_.grid.console.cursorVisible);
  EXPECT_EQ(screen_.grid.console.cursorShape, platform::CursorShape::Block);
  RunUntilWaiting("");
  EXPECT_FALSE(screen_.grid.console.cursorVisible);
}

TEST(SteppedColourValue, FollowsTheRangeOfTheValue) {
  struct Case {
    std::int64_t value;
    int delta;
    bool foreground;
    const char* want;
  };
  const Case cases[] = {
      {8, -1, true, " 7"},  {8, +1, true, " 9"},   {0, -1, true, "15"},   {15, +1, true, "0"},
      {1, -1, true, " 0"},  {14, +1, true, " 15"}, {0, -1, false, "7"},   {7, +1, false, "0"},
      {6, +1, false, " 7"}, {1, -1, false, " 0"},  {17, -1, true, " 16"}, {16, -1, true, "31"},
      {31, +1, true, "16"}, {32, -1, true, "15"},  {32, +1, true, "0"},   {-5, +1, true, "0"},
      {8, -1, false, "7"},  {8, +1, false, "0"},   {-1, -1, false, "7"},  {15, +1, false, "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shell::ColourValueText(SteppedColourValue(c.value, c.delta, c.foreground)), c.want)
        << c.value << " " << c.delta << " " << c.foreground;
  }
}

}  // namespace
}  // namespace kv::config
