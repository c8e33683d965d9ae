// The two bulletin mock-ups beside the colour grid: layout, colours and the blinking element.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "config/colour_config.h"
#include "config/mockups.h"
#include "platform/cp437.h"
#include "platform/grid.h"
#include "shell/config_file.h"
#include "support/grid_fixture.h"

namespace kv::config {
namespace {

using platform::CellAt;

constexpr int kFirstColumn = 30;  // the strings below cover columns 30 to 80
// Fills the screen before drawing and also marks cells in both tables, so an untouched cell equals
// its table entry without a special case. This works because no text of the mock-ups contains the
// character.
constexpr unsigned char kUntouched = '~';

// What the screen shows after drawing; "~" marks cells the drawing must leave alone.
const std::array<const char*, 24> kLayout = {
    "~~~~~~~~~~~~~~~Ranking Bulletin Mock-Up~~~~~~~~~~~~",
    "~~~~╔════════════════════════════════════════════╗~",
    "~~~~║~~~~~~~~~~~~~~~~~~~~~~~Jane Q. Sysop~~~~~~~~║~",
    "~~~~╠════════════════════════════════════════════╣~",
    "~~~~║~Rank  Player's Name  Points  Military Rank~║~",
    "~~~~╟────────────────────────────────────────────╢~",
    "~~~~║~~1~~~~Dana Adler~~~~~~~19~~~~~Civilian~~~~~║~",
    "~~~~╠════════════════════════════════════════════╣~",
    "~~~~║~~~~Bulletin Last Updated on~06-21-1992~~~~~║~",
    "~~~~╚════════════════════════════════════════════╝~",
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
    "~~~~~~~~~~~~Games Info Bulletin Mock-Up~~~~~~~~~~~~",
    "~~~~╔════════════════════════════════════════════╗~",
    "~~~~║~~~~~~~~~~~~~~~~~~~~~~~Jane Q. Sysop~~~~~~~~║~",
    "~~~~╠════════════════════════════════════════════╣~",
    "~~~~║~Rank   Player's Name    Armies   Countries~║~",
    "~~~~╟────────────────────────────────────────────╢~",
    "~~~~║~~~3~~~~~Nora Whitley~~~~~~~~24~~~~~~~~13~~~║~",
    "~~~~║~~~3~~~~~Ralph Gorman~~~~~~~dead~~~~~~dead~~║~",
    "~~~~╠════════════════════════════════════════════╣~",
    "~~~~║~One Fortification~~Commends. Worth 8 Armies║~",
    "~~~~╠════════════════════════════════════════════╣~",
    "~~~~║~~~~~Bulletin Last Updated on~06-11-1992~~~~║~",
    "~~~~╚════════════════════════════════════════════╝~",
};

// The element each cell is drawn for: "A" element 0 to "Y" element 24, "." the headings in
// white on black.
const std::array<const char*, 24> kElements = {
    "~~~~~~~~~~~~~~~........................~~~~~~~~~~~~",
    "~~~~AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA~",
    "~~~~A~~~~~~~~~~~~~~~~~~~~~~~BBBBBBBBBBBBB~~~~~~~~A~",
    "~~~~AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA~",
    "~~~~A~FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF~A~",
    "~~~~AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA~",
    "~~~~A~~G~~~~HHHHHHHHHH~~~~~~~II~~~~~JJJJJJJJ~~~~~A~",
    "~~~~AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA~",
    "~~~~A~~~~CCCCCCCCCCCCCCCCCCCCCCCC~BBBBBBBBBB~~~~~A~",
    "~~~~AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA~",
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
    "~~~~~~~~~~~~...........................~~~~~~~~~~~~",
    "~~~~KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK~",
    "~~~~K~~~~~~~~~~~~~~~~~~~~~~~MMMMMMMMMMMMM~~~~~~~~K~",
    "~~~~KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK~",
    "~~~~K~NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN~K~",
    "~~~~KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK~",
    "~~~~K~~~P~~~~~RRRRRRRRRRRR~~~~~~~~TT~~~~~~~~TT~~~K~",
    "~~~~K~~~Q~~~~~SSSSSSSSSSSS~~~~~~~UUUU~~~~~~UUUU~~K~",
    "~~~~KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK~",
    "~~~~K~VVVVVVVVVVVVVVVVV~~WWWWWWWWWWWWWWWWWWWWWWWWK~",
    "~~~~KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK~",
    "~~~~K~~~~~XXXXXXXXXXXXXXXXXXXXXXXX~YYYYYYYYYY~~~~K~",
    "~~~~KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK~",
};

// A colour table in which every element has colours of its own: foreground e mod 16 on
// background e div 16 + 1, so a text drawn for the wrong element shows it.
int ForegroundOf(int element) {
  return element % 16;
}
int BackgroundOf(int element) {
  // The result is 1 or 2, never 0, so no element can be mistaken for the 0x07 of an untouched cell
  // or the 0x0F of a heading. It also stays below 8, which leaves the blink bit clear until the
  // drawing sets it.
  return element / 16 + 1;
}

// Gives a test a screen full of marker cells and a table of distinct colours. A test that draws
// more than once calls SetUp again when it needs a clean screen, and leaves it out when the
// redrawing itself is under test.
class MockUpTest : public testing::ScreenTest {
 protected:
  void SetUp() override {
    ResetScreen();
    for (platform::Cell& cell : screen_.grid.cells) cell = platform::Cell{kUntouched, 0x07};
    for (int e = 0; e < kColourElements; ++e) {
      // Element e owns two neighbouring values, the foreground at 2e and the background at 2e + 1.
      // Element 17 thus sits at 34 and 35 and gets 1 on 2, attribute 0x21.
      colours_[2 * e] = shell::ColourValueOf(std::to_string(ForegroundOf(e)));
      colours_[2 * e + 1] = shell::ColourValueOf(" " + std::to_string(BackgroundOf(e)));
    }
  }
  void Draw(int currentElement) { DrawMockUps(screen_, colours_, currentElement); }

  colour::ColourTable colours_;
};

TEST_F(MockUpTest, PlacesEveryTextAndTouchesNothingElse) {
  Draw(0);
  for (int row = 1; row <= 25; ++row) {
    // The layout is UTF-8, where a box character takes several bytes; only after the conversion is
    // one byte one column. Row 25 has no layout line and must stay all markers.
    const std::string want =
        row <= 24 ? platform::Utf8ToCp437(kLayout[row - 1]) : std::string(51, '~');
    ASSERT_EQ(want.size(), 51u);
    for (int column = 1; column <= 80; ++column) {
      unsigned char expected = column < kFirstColumn
                                   ? kUntouched
                                   : static_cast<unsigned char>(want[column - kFirstColumn]);
      EXPECT_EQ(CellAt(screen_.grid, row, column).ch, expected)
          << "row " << row << " column " << column;
      // The character alone would not show that a cell had been recoloured, so the attribute must
      // be the old one as well.
      if (expected == kUntouched) {
        EXPECT_EQ(CellAt(screen_.grid, row, column).attr, 0x07);
      }
    }
  }
}

TEST_F(MockUpTest, EachTextInItsElementsColourAndOnlyTheCurrentElementBlinks) {
  // Every element in turn, and no element at all (-1).
  for (int current = -1; current < kColourElements; ++current) {
    SCOPED_TRACE(current);
    // Wipes the previous pass, so that a cell the drawing missed cannot pass with the colour left
    // there by the element before.
    SetUp();
    Draw(current);
    int blinking = 0;
    for (int row = 1; row <= 24; ++row) {
      for (int column = kFirstColumn; column <= 80; ++column) {
        const char mark = kElements[row - 1][column - kFirstColumn];
        // Gaps between texts are skipped here, but blanks inside a text carry its letter, because
        // their background shows.
        if (mark == '~') continue;
        const unsigned char attr = CellAt(screen_.grid, row, column).attr;
        if (mark == '.') {
          EXPECT_EQ(attr, 0x0F) << "row " << row << " column " << column;
          continue;
        }
        const int element = mark - 'A';
        // The mark R is element 17, so its plain attribute is 16 * 2 + 1 = 0x21, and 0xA1 while it
        // is the current one.
        const int plain = 16 * BackgroundOf(element) + ForegroundOf(element);
        const int want = element == current ? (plain | 0x80) : plain;
        EXPECT_EQ(attr, want) << "row " << row << " column " << column;
        if (attr & 0x80) ++blinking;
      }
    }
    // The elements without a text in the mock-ups blink nowhere.
    if (current == 3 || current == 4 || current == 11 || current == 14 || current < 0) {
      EXPECT_EQ(blinking, 0);
    } else {
      // Guards kElements too: if an element's letter were missing there, the loop above would
      // never check that element.
      EXPECT_GT(blinking, 0);
    }
  }
}

TEST_F(MockUpTest, RankingOutlineAndBothSysopTextsBlinkAsAWhole) {
  // Element 0: all five lines and eight side borders of the ranking box, none of the other.
  Draw(0);
  int count = 0;
  for (int row = 2; row <= 10; ++row) {
    for (int column = 34; column <= 79; ++column)
      count += (CellAt(screen_.grid, row, column).attr & 0x80) != 0;
  }
  // Five lines of 46 cells and two borders on each of the four rows between them make 238. Any
  // further blinking cell inside the box would raise the count.
  EXPECT_EQ(count, 5 * 46 + 4 * 2);
  for (int row = 12; row <= 24; ++row) {
    for (int column = 34; column <= 79; ++column)
      EXPECT_EQ(CellAt(screen_.grid, row, column).attr & 0x80, 0);
  }
  // Element 1: "Jane Q. Sysop" and "06-21-1992".
  SetUp();
  Draw(1);
  // Screen columns are the layout index plus 30: the name starts at index 28, hence column 58, and
  // its 13 characters end at 70.
  for (int column = 58; column <= 70; ++column)
    EXPECT_NE(CellAt(screen_.grid, 3, column).attr & 0x80, 0);
  for (int column = 64; column <= 73; ++column)
    EXPECT_NE(CellAt(screen_.grid, 9, column).attr & 0x80, 0);
  // The gap between the label and the date belongs to neither text, so it must not blink along
  // with the date.
  EXPECT_EQ(CellAt(screen_.grid, 9, 63).attr & 0x80, 0);
  // The information box's sysop line is element 12.
  EXPECT_EQ(CellAt(screen_.grid, 14, 58).attr & 0x80, 0);
}

// There is deliberately no SetUp between the two drawings: the second has to replace the colours
// of the first and take the blinking off the element that is no longer current.
TEST_F(MockUpTest, RedrawingShowsTheTableAsItIsNow) {
  Draw(7);
  // Values 14 and 15 are the pair of element 7, the player's name in the ranking box. Yellow on
  // red is 4 * 16 + 14 = 0x4E.
  colours_[14] = shell::ColourValueOf(" 14");
  colours_[15] = shell::ColourValueOf("4");
  Draw(8);
  // "Dana Adler" yellow on red, no longer blinking
  EXPECT_EQ(CellAt(screen_.grid, 7, 42).attr, 0x4E);
  EXPECT_EQ(CellAt(screen_.grid, 7, 59).attr, 0x80 | (16 * BackgroundOf(8) + ForegroundOf(8)));
}

TEST(ElementTextColour, HandEditedValuesStayShowable) {
  struct Case {
    const char* foreground;
    const char* background;
    bool current;
    int wantForeground;
    int wantBackground;
  };
  // Halves round to even, so 2.5 becomes 2 and 3.5 becomes 4. The current element gets 16 added
  // unless it already blinks: 14 turns into 30, while 20 stays 20. A foreground outside 0 to 31
  // falls back to 7, which becomes 23 when current, and a background outside 0 to 7 falls back to
  // 0. Text that is no number, such as "x", counts as 0.
  const Case cases[] = {
      {"14", "1", false, 14, 1},
      {"14", "1", true, 30, 1},
      {" 9", "0", true, 25, 0},
      {"2.5", "0", false, 2, 0},
      {"3.5", "1.5", false, 4, 2},
      // A stored blinking foreground blinks whether current or not, never raised past 31.
      {"20", "1", false, 20, 1},
      {"20", "1", true, 20, 1},
      // No colour to show: light grey, on black.
      {"40", "0", false, 7, 0},
      {"40", "0", true, 23, 0},
      {"-1", "2", false, 7, 2},
      {"5", "8", false, 5, 0},
      {"5", "-3", true, 21, 0},
      {"", "x", false, 0, 0},
  };
  colour::ColourTable colours;
  for (const Case& c : cases) {
    // Positions 8 and 9 are the pair of element 4, the one asked for below. Both are overwritten
    // for each case, so one table serves them all.
    colours[8] = shell::ColourValueOf(c.foreground);
    colours[9] = shell::ColourValueOf(c.background);
    // Naming element 0 as the current one is what makes element 4 not current.
    TextColour colour = ElementTextColour(colours, 4, c.current ? 4 : 0);
    EXPECT_EQ(colour.foreground, c.wantForeground) << c.foreground << " on " << c.background;
    EXPECT_EQ(colour.background, c.wantBackground) << c.foreground << " on " << c.background;
  }
}

}  // namespace
}  // namespace kv::config
