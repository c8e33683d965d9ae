/*
 * Checks the rules and text lines of a bulletin's box, and the texts of its update time and date,
 * against exact bytes. The fixture's tests build a Line, and Both encodes it in ASCII and in ANSI
 * with readable markers for the colour switches, so a blank on the wrong side of a switch shows
 * up. Both clears the line, which lets a test build its next one in the same object.
 */
#include "bulletin/common_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/encoder.h"
#include "colour/colour_loading.h"
#include "shell/program.h"

namespace kv::bulletin {
namespace {

// The two bulletins' boxes as both use them.
constexpr Box kMarginBox = {" ", Element(0), 11};
constexpr Box kBareBox = {"", Element(kInfoPairs), 13};

class CommonLines : public ::testing::Test {
 protected:
  // The line in ASCII and in ANSI (element colours as <pair>, highlights as r y g d), without
  // CR LF; the line is cleared.
  static std::pair<std::string, std::string> Both(Line& line) {
    colour::EncodedColours colours;
    for (int i = 0; i < 10; ++i) colours.rankingAnsi[i] = "<" + std::to_string(i) + ">";
    // Information colours count on from 10, so Element(13) shows as <13> and the walls of kBareBox
    // as <10>.
    for (int i = 0; i < 15; ++i) colours.infoAnsi[i] = "<" + std::to_string(10 + i) + ">";
    std::string plain, ansi;
    AsciiEncoder()->Put(line, plain);
    Switches switches = AnsiSwitches(colours);
    // The letter stands right before the text it colours: "rVek Kyol-" is "Vek K" in r, then "ol-"
    // in y.
    switches.highlight = {"r", "y", "g", "d"};
    AnsiEncoder(switches)->Put(line, ansi);
    line.Clear();
    return {plain.substr(0, plain.size() - 2), ansi.substr(0, ansi.size() - 2)};
  }
};

TEST_F(CommonLines, RulesAcrossTheBoxAndItsColumns) {
  Line line;
  FullRule(line, kMarginBox, '<', '=', '>');
  EXPECT_EQ(Both(line).second, " <===========>");
  ColumnRule(line, kBareBox, {2, 3, 1}, {'[', '-', '+', ']'});
  EXPECT_EQ(Both(line).first, "[--+---+-]");
}

TEST_F(CommonLines, SysopNameCentredWithTheBlanksBeforeInTheirOwnColour) {
  struct Case {
    std::string name;
    std::string ansi;
  };
  // The box is 11 wide: "Ann", counted as 4, leaves 7 blanks, of which 3 go before; the empty name
  // splits 11 into 5 and 6.
  const Case cases[] = {
      {"Ann", " \xBA<2>   <1>Ann     <0>\xBA"},  // odd: a blank appended, 3 before, 1 + 4 after
      {"Anna", " \xBA<2>   <1>Anna    <0>\xBA"},
      {"", " \xBA<2>     <1>      <0>\xBA"},
      {"A much too long name", " \xBA<2><1>A much too <0>\xBA"},  // cut to the box
  };
  for (const Case& c : cases) {
    Line line;
    SysopLine(line, kMarginBox, c.name, {Element(2), Element(1)});
    EXPECT_EQ(Both(line).second, c.ansi) << c.name;
  }
}

TEST_F(CommonLines, TitleInBothLayouts) {
  Line line;
  // The numbers are the blanks before and after the text. The 38 cells that result are not cut to
  // the box's width of 11.
  TitleLine(line, kMarginBox, {"Tool ", 1, 2});
  const auto [plain, ansi] = Both(line);
  EXPECT_EQ(plain, " \xBA Vek Kol-Vane Tool V2.20  (Freeware)  \xBA");
  EXPECT_EQ(ansi, " \xBA rVek Kyol-rVyane gTool V2.20y  (Freeware)  <0>\xBA");

  // The plain flavour with blanks of its own around the same text.
  TitleLine(line, kBareBox, {"Tool ", 1, 2, true, 3, 0});
  // The blanks 3 and 0 count for the plain text alone; the ANSI text keeps 1 and 2.
  const auto [ownPlain, ownAnsi] = Both(line);
  EXPECT_EQ(ownPlain, "\xBA   Vek Kol-Vane Tool V2.20  (Freeware)\xBA");
  EXPECT_EQ(ownAnsi, "\xBA rVek Kyol-rVyane gTool V2.20y  (Freeware)  <10>\xBA");
}

TEST_F(CommonLines, MakerLineInTheTwoBulletinsLayouts) {
  struct Case {
    Box box;
    MakerLayout layout;
    std::string plain, ansi;
  };
  // The blanks around the brackets are the same in both layouts but belong to different runs, " ("
  // in one and ": " in the other, which only the ANSI text can tell apart.
  const Case cases[] = {
      {kMarginBox,
       {1, 2, "  ", "Vek BBS", ":", " (", ")", " "},
       " \xBA Vek Development Group  Vek BBS: (555) 555-0142 HST V.32bis  \xBA",
       " \xBA rVek Dyevelopment rGyroup  rVek BBSy:r (y555r)y 555r-y0142 rHST Vy.r32ybis  <0>\xBA"},
      {kBareBox,
       {0, 1, "   ", "BBS", ": ", "(", ") ", ""},
       "\xBAVek Development Group   BBS: (555) 555-0142 HST V.32bis \xBA",
       "\xBArVek Dyevelopment rGyroup   rBBSy: r(y555r) y555r-y0142 rHST Vy.r32ybis <10>\xBA"},
  };
  for (const Case& c : cases) {
    Line line;
    MakerLine(line, c.box, c.layout);
    const auto [plain, ansi] = Both(line);
    EXPECT_EQ(plain, c.plain);
    EXPECT_EQ(ansi, c.ansi);
  }
}

TEST_F(CommonLines, UpdateLineWithItsBlanksInsideOrOutsideTheColours) {
  Line line;
  UpdateLine(line, kMarginBox, {"On ", Element(2), Element(1), 2, true, 3, true}, {"D", "T"});
  EXPECT_EQ(Both(line).second, " \xBA<2>  On <1>D<2> at <1>T   <0>\xBA");
  // With false the two leading blanks stand before <13> and the three last ones after the wall's
  // <10>, not inside the text's colours.
  UpdateLine(line, kBareBox, {"On ", Element(13), Element(14), 2, false, 3, false}, {"D", "T"});
  const auto [plain, ansi] = Both(line);
  EXPECT_EQ(plain, "\xBA  On D at T   \xBA");
  EXPECT_EQ(ansi, "\xBA  <13>On <14>D<13> at <14>T<10>   \xBA");
}

TEST(UpdateTexts, TimeOnTheTwelveHourClockAndTheDate) {
  // Hours 0 and 12 both read 12, and a one-digit hour gets a blank at the end, so each text is 8
  // characters long.
  const std::vector<std::pair<int, std::string>> hours = {
      {0, "12:07 AM"},  {1, "1:07 AM "},  {9, "9:07 AM "},  {11, "11:07 AM"},
      {12, "12:07 PM"}, {13, "1:07 PM "}, {22, "10:07 PM"}, {23, "11:07 PM"},
  };
  for (const auto& [hour, text] : hours) EXPECT_EQ(UpdateTimeText(hour, 7), text) << hour;
  EXPECT_EQ(UpdateTimeText(12, 0), "12:00 PM");
  EXPECT_EQ(UpdateDateText({1992, 6, 21, 0, 0, 0}), "06-21-1992");
  EXPECT_EQ(UpdateDateText({2026, 12, 3, 0, 0, 0}), "12-03-2026");
}

}  // namespace
}  // namespace kv::bulletin
