/*
 * Pins the colour and pause codes written for a foreground and background number, and the lookups
 * between a set, its number and its option name. Besides comparing strings, it feeds what
 * ColourCode writes through a CodeReader and ReadShownLine, and the attribute of the resulting
 * cell must be the pair that went in. The tests share no state, so their order does not matter.
 */
#include "colour/code_sets.h"

#include <gtest/gtest.h>

#include "colour/bbs_codes.h"
#include "colour/code_reader.h"

namespace kv::colour {
namespace {

// Synchronet codes written with "^" for Ctrl-A.
std::string CtrlA(std::string text) {
  // Putting the byte straight into the literals would go wrong, because a hex escape takes in
  // every hex digit after it: "\x014" is the single character 0x14, not Ctrl-A and a 4.
  for (char& c : text) {
    if (c == '^') c = '\x01';
  }
  return text;
}

TEST(CodeSets, SynchronetCodes) {
  struct Case {
    int foreground, background;
    const char* code;
  } cases[] = {
      {7, 0, "^N^0^W"},       // light grey on black
      {14, 1, "^N^4^H^Y"},    // yellow on blue
      {12, 0, "^N^0^H^R"},    // the fixed light red
      {2, 0, "^N^0^G"},       // the fixed dark green
      {3, 6, "^N^3^C"},       // cyan on brown
      {8, 15, "^N^7^I^H^K"},  // dark grey on blinking light grey
      {15, 9, "^N^4^I^H^W"},  // white on blinking blue
      {5, 4, "^N^1^M"},       // magenta on red
      {16, 0, "^N^0"},        // no foreground letter for 16
      {7, 16, "^N^W"},        // nor a background digit for 16
      {-1, -1, "^N"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SynchronetColourCode(c.foreground, c.background), CtrlA(c.code))
        << c.foreground << " on " << c.background;
    EXPECT_EQ(ColourCode(c.foreground, c.background, CodeSet::Synchronet), CtrlA(c.code));
  }
}

TEST(CodeSets, PipeCodes) {
  // The background comes first as 16 plus its number, then the foreground in two digits: 8 on 15
  // gives |31|08. A part out of range is left out, so -1 on -1 writes nothing at all.
  struct Case {
    int foreground, background;
    const char* code;
  } cases[] = {
      {7, 0, "|16|07"},  {14, 1, "|17|14"}, {12, 0, "|16|12"}, {0, 7, "|23|00"}, {15, 9, "|25|15"},
      {8, 15, "|31|08"}, {16, 0, "|16"},    {7, 16, "|07"},    {-1, -1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PipeColourCode(c.foreground, c.background), c.code)
        << c.foreground << " on " << c.background;
    EXPECT_EQ(ColourCode(c.foreground, c.background, CodeSet::Pipe), c.code);
  }
}

TEST(CodeSets, TheFourPackagesAreTheirLineSixNumbers) {
  const CodeSet packages[] = {CodeSet::Wildcat, CodeSet::RemoteAccess, CodeSet::Maximus,
                              CodeSet::PcBoard};
  for (int number = 1; number <= 4; ++number) {
    const CodeSet set = packages[number - 1];
    EXPECT_EQ(CodeSetOfNumber(number), set);
    EXPECT_EQ(NumberOfCodeSet(set), number);
    EXPECT_EQ(PauseCode(set), PauseLine(number));
    // Goes one step past 0 to 15 at both ends, so the two functions must also agree on dropped
    // parts.
    for (int foreground = -1; foreground <= 16; ++foreground) {
      for (int background = -1; background <= 16; ++background) {
        EXPECT_EQ(ColourCode(foreground, background, set),
                  BbsColourCode(foreground, background, number));
      }
    }
  }
  // Line 6 keeps its meaning: no number reaches the sets that only --code-set names.
  for (int number : {0, 5, 6, 7, -1, 1000}) {
    EXPECT_EQ(CodeSetOfNumber(number), CodeSet::None) << number;
  }
  EXPECT_EQ(NumberOfCodeSet(CodeSet::Synchronet), 0);
  EXPECT_EQ(NumberOfCodeSet(CodeSet::Pipe), 0);
  EXPECT_EQ(ColourCode(14, 1, CodeSet::None), "");
}

TEST(CodeSets, PauseCodes) {
  EXPECT_EQ(PauseCode(CodeSet::Synchronet), "\x01P");
  EXPECT_EQ(PauseCode(CodeSet::Pipe), "|PA");
  EXPECT_EQ(PauseCode(CodeSet::None), "");
}

TEST(CodeSets, OptionNames) {
  struct Case {
    const char* name;
    CodeSet set;
  } cases[] = {
      {"wildcat", CodeSet::Wildcat},       {"ra", CodeSet::RemoteAccess},
      {"maximus", CodeSet::Maximus},       {"pcboard", CodeSet::PcBoard},
      {"synchronet", CodeSet::Synchronet}, {"pipe", CodeSet::Pipe},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodeSetNamed(c.name), c.set) << c.name;
    EXPECT_EQ(OptionNameOf(c.set), c.name);
  }
  // Matching is exact, including case and trailing blanks. A miss is nullopt and not
  // CodeSet::None, so "none" does not select the empty set.
  for (const char* unknown : {"", "none", "Wildcat", "PIPE", "pipe ", "remote-access", "4"}) {
    EXPECT_EQ(CodeSetNamed(unknown), std::nullopt) << unknown;
  }
  EXPECT_EQ(OptionNameOf(CodeSet::None), "");
}

// Every code any set writes for a colour of the grid or a blinking background selects that
// colour on a board, whatever colour was in force before it.
TEST(CodeSets, EveryCodeSelectsItsWholeColour) {
  for (CodeSet set : {CodeSet::Wildcat, CodeSet::RemoteAccess, CodeSet::Maximus, CodeSet::PcBoard,
                      CodeSet::Synchronet, CodeSet::Pipe}) {
    for (int background = 0; background < 16; ++background) {
      for (int foreground = 0; foreground < 16; ++foreground) {
        const std::string code = ColourCode(foreground, background, set);
        // 0xFF and 0x9E start out blinking and bright, which exposes a code that fails to clear
        // those bits.
        for (unsigned char before : {0x07, 0x00, 0xFF, 0x9E, 0x70}) {
          CodeReader reader{set, before};
          // The codes take up no cell, so the x is the one character left to carry the colour.
          const ShownLine line = ReadShownLine(reader, code + "x");
          ASSERT_EQ(line.cells.size(), 1u)
              << OptionNameOf(set) << " " << foreground << " on " << background;
          EXPECT_EQ(line.cells[0].attr, background * 16 + foreground)
              << OptionNameOf(set) << " " << foreground << " on " << background << " after "
              << int{before};
        }
      }
    }
  }
}

TEST(CodeSets, PipeReplacementCannotStartACode) {
  EXPECT_NE(kPipeNameReplacement, '|');
  EXPECT_GT(kPipeNameReplacement, ' ');
  EXPECT_LT(kPipeNameReplacement, 127);
  EXPECT_NE(kPipeNameReplacement, '@');
  CodeReader reader{CodeSet::Pipe};
  const std::string text = std::string(1, kPipeNameReplacement) + "07";
  // All three characters must show as text; after a real "|" the 07 would be read as a colour.
  EXPECT_EQ(ReadShownLine(reader, text).cells.size(), 3u);
}

}  // namespace
}  // namespace kv::colour
