#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>

#include "colour/ansi.h"
#include "colour/bbs_codes.h"
#include "colour/colour_loading.h"
#include "shell/config_file.h"
#include "support/config_file.h"
#include "support/process.h"

namespace kv::colour {
namespace {

TEST(AnsiSequence, Pairs) {
  struct Case {
    double foreground, background;
    const char* sequence;
  } cases[] = {
      {7, 0, "\x1b[40;0;37m"},
      {14, 1, "\x1b[44;1;33m"},
      {28, 4, "\x1b[41;1;5;31m"},
      {15, 8, "\x1b[1;37m"},
      {32, 0, "\x1b[40;m"},
      {2.5, 0, "\x1b[40;m"},
      {-1, -1, "\x1b[m"},
      {8, 6, "\x1b[43;1;30m"},
      {31, 0, "\x1b[40;1;5;37m"},
      {0, 0, "\x1b[40;0;30m"},
      {23, 0, "\x1b[40;0;5;37m"},
      {9, 7, "\x1b[47;1;34m"},
      // A normal intensity on a coloured background: its reset comes before the background.
      {4, 1, "\x1b[0;44;31m"},
      {20, 4, "\x1b[0;41;5;31m"},
      {16, 7, "\x1b[0;47;5;30m"},
      {1, 3, "\x1b[0;46;34m"},
      {4, 2, "\x1b[0;42;31m"},
      {6, 5, "\x1b[0;45;33m"},
      {0, 7, "\x1b[0;47;30m"},
      // Without one of the two parts nothing moves.
      {7, 8, "\x1b[0;37m"},
      {7, 1.5, "\x1b[0;37m"},
      {32, 3, "\x1b[46;m"},
      {2.5, 6, "\x1b[43;m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiSequence({c.foreground, c.background}), c.sequence)
        << c.foreground << " on " << c.background;
  }
  EXPECT_EQ(AnsiSequence({7, 0}).size(), 10u);
}

TEST(ColourCodeOf, EveryCodeSetOfLineSix) {
  struct Case {
    int foreground, background, set;
    const char* code;
  } cases[] = {
      {14, 1, 1, "@1E@"},
      {14, 1, 2, "\x06[1E"},
      {14, 1, 3, "[YELLOW on BLUE]"},
      {14, 1, 4, "@X1E"},
      {12, 0, 1, "@0C@"},
      {12, 0, 2, "\x06[0C"},
      {12, 0, 3, "[LIGHTRED on BLACK]"},
      {12, 0, 4, "@X0C"},
      {13, 0, 3, "[LIGHTMAGENTA on BLACK]"},
      {15, 9, 1, "@9F@"},
      {15, 9, 3, "[WHITE on BLUE BLINK]"},
      {15, 9, 4, "@X9F"},
      // A blinking foreground on the blinking form of its background (BlinkingForegrounds).
      {16, 0, 4, "@X80"},
      {16, 0, 3, "[BLACK on BLACK BLINK]"},
      {7, 16, 3, "[GRAY on  BLINK]"},
      {8, 15, 3, "[DARKGRAY on GRAY BLINK]"},
  };
  for (const Case& c : cases) {
    const CodeSet* set = CodeSetOfNumber(c.set);
    ASSERT_NE(set, nullptr) << c.set;
    EXPECT_EQ(ColourCodeOf(*set, c.foreground, c.background), c.code)
        << c.foreground << " on " << c.background << " set " << c.set;
  }
}

// A pair as read is rounded halves to even, as the colour screen rounds it; the rounded pair's
// blinking foreground is written as a blinking background, and no value overflows.
TEST(PairCode, RoundsTheTablesValues) {
  const CodeSet& wildcat = *CodeSetOfNumber(kWildcat);
  struct Case {
    double foreground, background;
    std::string code;
  } cases[] = {
      {2.5, 0, "@02@"},
      {3.5, 0, "@04@"},
      {-0.5, 0.5, "@00@"},
      {14.49, 1.51, "@2E@"},
      {20, 1, "@94@"},                          // whole: blinking
      {20.4, 1, "@94@"},                        // rounded to 20: blinking as well
      {24, 3.5, "@C8@"},                        // beside a fraction: blinking as well
      {1e300, 0, wildcat.colourCode(1000, 0)},  // far out: the part dropped
      {-1e300, 3, wildcat.colourCode(-1000, 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PairCode(wildcat, c.foreground, c.background), c.code)
        << c.foreground << " on " << c.background;
  }
  EXPECT_EQ(PairCode(wildcat, 20.4, 1), PairCode(wildcat, 20, 1));
}

// A blinking foreground beside a fractional background, in every code set: the whole code of the
// rounded pair (24 on 4: dark grey on blinking red), never one cut short by a dropped digit.
TEST(PairCode, BlinkingForegroundBesideAFraction) {
  struct Case {
    std::string_view key;
    std::string code;
  } cases[] = {
      {"wildcat", "@C8@"},
      {"ra", "\x06[C8"},
      {"maximus", "[DARKGRAY on RED BLINK]"},
      {"pcboard", "@XC8"},
      {"synchronet",
       "\x01N\x01"
       "1\x01I\x01H\x01K"},
      {"pipe", "|28|08"},
  };
  ASSERT_EQ(CodeSets().size(), std::size(cases));
  for (const Case& c : cases) {
    const CodeSet& set = *CodeSetOfKey(c.key);
    EXPECT_EQ(PairCode(set, 24, 3.5), c.code) << c.key;
    EXPECT_EQ(PairCode(set, 23.6, 4), c.code) << c.key;
  }
}

TEST(CodeSetOfNumber, PauseLinesAndNames) {
  EXPECT_EQ(CodeSetOfNumber(1)->pauseLine, "@PAUSE@");
  EXPECT_EQ(CodeSetOfNumber(2)->pauseLine, "\x01");
  EXPECT_EQ(CodeSetOfNumber(3)->pauseLine, "[MORE]");
  EXPECT_EQ(CodeSetOfNumber(4)->pauseLine, "@PAUSE@");
  // No code set outside 1 to 4: no codes and no pause line.
  EXPECT_EQ(CodeSetOfNumber(0), nullptr);
  EXPECT_EQ(CodeSetOfNumber(5), nullptr);
  EXPECT_EQ(CodeSetName(2), "Remote Access 1.x");
  EXPECT_EQ(CodeSetName(9), "");
}

class EncodeColoursTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, chdir(dir_.Path().c_str())); }
  void TearDown() override { ASSERT_EQ(0, chdir(KV_SOURCE_DIR)); }
  void WriteConfig(const std::vector<std::string>& colours) {
    const kv::testing::ConfigFile config = kv::testing::ConfigWith(
        {"Sysop", "", "game", "111", "1", "a", "b", "c", "d", "e", "f"}, colours);
    kv::testing::WriteBytes(dir_.File("KOL-VANE.CFG"), config.Bytes());
  }
  kv::testing::ScratchDir dir_;
};

TEST_F(EncodeColoursTest, DefaultsWithoutAFile) {
  const colour::ColourTable table = shell::ReadColourTable(platform::Drives{}, false);
  const EncodedColours none = EncodeColours(table, 0, Bulletin::kRanking);
  EXPECT_EQ(none.codeSet, 0);
  EXPECT_EQ(none.table, table);
  EXPECT_EQ(none.rankingAnsi[0], AnsiSequence({8, 0}));
  EXPECT_EQ(none.infoAnsi[14], AnsiSequence({10, 0}));
  EXPECT_EQ(none.rankingCodes[0], "");  // code set 0: no codes
  const EncodedColours wildcat = EncodeColours(table, 1, Bulletin::kRanking);
  EXPECT_EQ(wildcat.rankingCodes[0], "@08@");
  EXPECT_EQ(wildcat.infoCodes[14], "@0A@");
  EXPECT_EQ(wildcat.infoAnsi, none.infoAnsi);
  EXPECT_EQ(wildcat.rankingAnsi, none.rankingAnsi);
}

TEST_F(EncodeColoursTest, ValuesFromTheFileWithTheirOwnBackgrounds) {
  std::vector<std::string> colours(50, "0");
  colours[32] = "7";  // pair 16, information element 6
  colours[33] = " 1";
  colours[0] = "2.5";  // pair 0 foreground, hand-edited
  colours[1] = "abc";  // not a number: black
  WriteConfig(colours);
  const EncodedColours encoded =
      EncodeColours(shell::ReadColourTable(platform::Drives{}, false), 4, Bulletin::kInfo);
  // Neither bulletin is plain (a background 1, a fraction): every sequence resets first.
  EXPECT_FALSE(encoded.infoPlain);
  EXPECT_FALSE(encoded.rankingPlain);
  EXPECT_EQ(encoded.infoAnsi[6], "\x1b[0;44;37m");
  EXPECT_EQ(encoded.infoCodes[6], "@X17");
  EXPECT_EQ(encoded.rankingAnsi[0], "\x1b[0;40;m");
  EXPECT_EQ(encoded.rankingCodes[0], "@X02");
  EXPECT_EQ(encoded.infoAnsi[5], "\x1b[0;40;30m");
}

}  // namespace
}  // namespace kv::colour
