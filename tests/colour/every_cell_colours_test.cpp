// Colours the sysop may pick besides the default ones: blinking foregrounds, coloured
// backgrounds and light magenta, encoded for every code set and for ANSI, and read back as a
// board and a terminal show them.
#include <gtest/gtest.h>

#include <string>

#include "colour/ansi.h"
#include "colour/bbs_codes.h"
#include "colour/code_reader.h"
#include "colour/colour_loading.h"
#include "support/config_file.h"

namespace kv::colour {
namespace {

// Synchronet codes written with "^" for Ctrl-A, Remote Access's Ctrl-F as "~".
std::string Controls(std::string text) {
  for (char& c : text) {
    if (c == '^') c = '\x01';
    if (c == '~') c = '\x06';
  }
  return text;
}

// The three faults' pairs in every code set: a blinking foreground (cut short before), a
// blinking foreground on a blinking background, and light magenta in Maximus.
TEST(EveryCellColours, EncodedPairsOfEveryCodeSet) {
  struct Case {
    double foreground, background;
    const char *wildcat, *ra, *maximus, *pcboard, *synchronet, *pipe;
  } cases[] = {
      {20, 1, "@94@", "~[94", "[RED on BLUE BLINK]", "@X94", "^N^4^I^R", "|25|04"},
      {16, 0, "@80@", "~[80", "[BLACK on BLACK BLINK]", "@X80", "^N^0^I^K", "|24|00"},
      {31, 7, "@FF@", "~[FF", "[WHITE on GRAY BLINK]", "@XFF", "^N^7^I^H^W", "|31|15"},
      {28, 4, "@CC@", "~[CC", "[LIGHTRED on RED BLINK]", "@XCC", "^N^1^I^H^R", "|28|12"},
      {23, 0, "@87@", "~[87", "[GRAY on BLACK BLINK]", "@X87", "^N^0^I^W", "|24|07"},
      // A background that already blinks stays as it is.
      {26, 12, "@CA@", "~[CA", "[LIGHTGREEN on RED BLINK]", "@XCA", "^N^1^I^H^G", "|28|10"},
      {13, 0, "@0D@", "~[0D", "[LIGHTMAGENTA on BLACK]", "@X0D", "^N^0^H^M", "|16|13"},
      {29, 2, "@AD@", "~[AD", "[LIGHTMAGENTA on GREEN BLINK]", "@XAD", "^N^2^I^H^M", "|26|13"},
      {7, 3, "@37@", "~[37", "[GRAY on CYAN]", "@X37", "^N^6^W", "|19|07"},
      // Black on black stays @X00, though later PC-BOARD versions read it as "keep the colour".
      {0, 0, "@00@", "~[00", "[BLACK on BLACK]", "@X00", "^N^0^K", "|16|00"},
      // Outside 0-31, or a background outside 0-15: as before, the value drops its part.
      {32, 1, "@1@", "~[1", "[BLUE]", "@X1", "^N^4", "|17"},
      {20, 16, "@@", "~[", "[ BLINK]", "@X", "^N", ""},
      // A fraction is rounded first; the rounded pair's blinking foreground blinks as well.
      {20.4, 1, "@94@", "~[94", "[RED on BLUE BLINK]", "@X94", "^N^4^I^R", "|25|04"},
      {24, 3.5, "@C8@", "~[C8", "[DARKGRAY on RED BLINK]", "@XC8", "^N^1^I^H^K", "|28|08"},
      {2.5, 1.4, "@12@", "~[12", "[GREEN on BLUE]", "@X12", "^N^4^G", "|17|02"},
  };
  for (const Case& c : cases) {
    const char* codes[] = {c.wildcat, c.ra, c.maximus, c.pcboard, c.synchronet, c.pipe};
    for (std::size_t s = 0; s < CodeSets().size(); ++s) {
      const CodeSet& set = CodeSets()[s];
      EXPECT_EQ(PairCode(set, c.foreground, c.background), Controls(codes[s]))
          << set.key << ": " << c.foreground << " on " << c.background;
    }
  }
  // The four of line 6 by number, whole values as the writers pass them.
  EXPECT_EQ(ColourCodeOf(*CodeSetOfNumber(kWildcat), 20, 1), "@94@");
  EXPECT_EQ(ColourCodeOf(*CodeSetOfNumber(kRemoteAccess), 20, 1), "\x06[94");
  EXPECT_EQ(ColourCodeOf(*CodeSetOfNumber(kMaximus), 20, 1), "[RED on BLUE BLINK]");
  EXPECT_EQ(ColourCodeOf(*CodeSetOfNumber(kPcBoard), 20, 1), "@X94");
  EXPECT_EQ(ColourCodeOf(*CodeSetOfNumber(kMaximus), 13, 4), "[LIGHTMAGENTA on RED]");
}

// Every whole pair of the colour screen's grid and its blinking rows reads back, on every
// board, as the PC attribute byte of that pair, whatever was shown before it.
TEST(EveryCellColours, EveryPairReadsBackAsItsAttribute) {
  for (const CodeSet& set : CodeSets()) {
    for (int foreground = 0; foreground < 32; ++foreground) {
      for (int background = 0; background < 8; ++background) {
        const int attribute = (foreground >= 16 ? 0x80 : 0) + background * 16 + (foreground & 15);
        for (unsigned char before : {0x07, 0x00, 0xFF, 0x9E}) {
          CodeReader reader{&set, before};
          const ShownLine line =
              ReadShownLine(reader, PairCode(set, foreground, background) + "x7");
          ASSERT_EQ(line.cells.size(), 2u) << set.key << " " << foreground << " on " << background;
          EXPECT_EQ(line.cells[0].attr, attribute)
              << set.key << " " << foreground << " on " << background << " after " << int{before};
        }
      }
    }
  }
}

TEST(EveryCellColours, AnsiResetSequences) {
  struct Case {
    double foreground, background;
    const char* sequence;
  } cases[] = {
      {15, 0, "\x1b[0;40;1;37m"},
      {20, 1, "\x1b[0;44;5;31m"},
      {4, 1, "\x1b[0;44;31m"},
      {7, 0, "\x1b[0;40;37m"},
      {28, 4, "\x1b[0;41;1;5;31m"},
      {16, 7, "\x1b[0;47;5;30m"},
      {8, 6, "\x1b[0;43;1;30m"},
      {13, 0, "\x1b[0;40;1;35m"},
      {0, 0, "\x1b[0;40;30m"},
      // A value the tables do not hold adds what it adds today, behind the reset.
      {32, 0, "\x1b[0;40;m"},
      {2.5, 3, "\x1b[0;46;m"},
      {15, 8, "\x1b[0;1;37m"},
      {7, 1.5, "\x1b[0;37m"},
      {-1, -1, "\x1b[0;m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiResetSequence({c.foreground, c.background}), c.sequence)
        << c.foreground << " on " << c.background;
    // Whatever a screen showed before, the sequence shows its pair.
    if (c.foreground < 0 || c.foreground > 31 || c.foreground != static_cast<int>(c.foreground) ||
        c.background != static_cast<int>(c.background) || c.background > 7) {
      continue;
    }
    const int f = static_cast<int>(c.foreground);
    const int want = (f >= 16 ? 0x80 : 0) + static_cast<int>(c.background) * 16 + (f & 15);
    for (unsigned char before : {0x07, 0xFF, 0x9E, 0x8C}) {
      CodeReader reader{nullptr, before};
      const ShownLine line = ReadShownLine(reader, std::string(c.sequence) + "x");
      ASSERT_EQ(line.cells.size(), 1u) << c.foreground << " on " << c.background;
      EXPECT_EQ(line.cells[0].attr, want) << c.foreground << " on " << c.background;
    }
  }
}

TEST(EveryCellColours, PlainPairs) {
  for (int f = 0; f < 16; ++f) EXPECT_TRUE(PlainPair({static_cast<double>(f), 0})) << f;
  for (auto [f, b] : {std::pair{16.0, 0.0},
                      {31, 0},
                      {7, 1},
                      {0, 7},
                      {2.5, 0},
                      {7, 0.5},
                      {-1, 0},
                      {7, 8},
                      {32, 0}}) {
    EXPECT_FALSE(PlainPair({f, b})) << f << " on " << b;
  }
}

// Plain is decided per bulletin: a blinking information element leaves the ranking bulletin's
// sequences and fixed colours as they always were.
TEST(EveryCellColours, EachBulletinPlainOrNotOnItsOwn) {
  std::vector<std::string> values = kv::testing::kDefaultColourLines;
  values[2 * 16] = "20";  // pair 16, an information element: blinking red
  const colour::ColourTable table = kv::testing::ColourTableOf(values);
  const EncodedColours ranking = EncodeColours(table, kWildcat, Bulletin::kRanking);
  const EncodedColours info = EncodeColours(table, kWildcat, Bulletin::kInfo);
  for (const EncodedColours* colours : {&ranking, &info}) {
    EXPECT_TRUE(colours->rankingPlain);
    EXPECT_FALSE(colours->infoPlain);
    EXPECT_EQ(colours->rankingAnsi[0], "\x1b[40;1;30m");  // 8 on 0
    EXPECT_EQ(colours->infoAnsi[0], "\x1b[0;40;1;30m");   // 8 on 0
    EXPECT_EQ(colours->infoAnsi[6], "\x1b[0;40;5;31m");   // 20 on 0
    EXPECT_EQ(colours->infoCodes[6], "@84@");
  }
  EXPECT_EQ(FixedAnsi(ranking, 12), "\x1b[1;31m");
  EXPECT_EQ(FixedAnsi(ranking, 2), "\x1b[0;32m");
  EXPECT_EQ(FixedAnsi(info, 12), "\x1b[0;1;31m");
  EXPECT_EQ(FixedAnsi(info, 14), "\x1b[0;1;33m");
  EXPECT_EQ(FixedAnsi(info, 10), "\x1b[0;1;32m");
  EXPECT_EQ(FixedAnsi(info, 2), "\x1b[0;32m");

  // The default table: both plain, every sequence AnsiSequence's as it always was.
  const EncodedColours defaults =
      EncodeColours(kv::testing::DefaultColourTable(), 0, Bulletin::kInfo);
  EXPECT_TRUE(defaults.rankingPlain);
  EXPECT_TRUE(defaults.infoPlain);
  for (int pair = 0; pair < 25; ++pair) {
    const colour::ColourPair p = colour::ColourPairOf(defaults.table, pair);
    const std::string& ansi = pair < 10 ? defaults.rankingAnsi[pair] : defaults.infoAnsi[pair - 10];
    EXPECT_EQ(ansi, AnsiSequence({p.foreground, p.background})) << pair;
  }
  EXPECT_EQ(FixedAnsi(defaults, 14), "\x1b[1;33m");
}

}  // namespace
}  // namespace kv::colour
