// The code sets only --code-set chooses (Synchronet, pipe codes) beside the four of line 6,
// and every set's codes read back as the colours they select.
#include <gtest/gtest.h>

#include "colour/bbs_codes.h"
#include "colour/code_reader.h"

namespace kv::colour {
namespace {

const CodeSet& Set(std::string_view key) {
  const CodeSet* set = CodeSetOfKey(key);
  if (set == nullptr) ADD_FAILURE() << "no code set " << key;
  return *set;
}

// Synchronet codes written with "^" for Ctrl-A.
std::string CtrlA(std::string text) {
  for (char& c : text) {
    if (c == '^') c = '\x01';
  }
  return text;
}

TEST(TodaysCodeSets, SynchronetCodes) {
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
    EXPECT_EQ(Set("synchronet").colourCode(c.foreground, c.background), CtrlA(c.code))
        << c.foreground << " on " << c.background;
  }
}

TEST(TodaysCodeSets, PipeCodes) {
  struct Case {
    int foreground, background;
    const char* code;
  } cases[] = {
      {7, 0, "|16|07"},  {14, 1, "|17|14"}, {12, 0, "|16|12"}, {0, 7, "|23|00"}, {15, 9, "|25|15"},
      {8, 15, "|31|08"}, {16, 0, "|16"},    {7, 16, "|07"},    {-1, -1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Set("pipe").colourCode(c.foreground, c.background), c.code)
        << c.foreground << " on " << c.background;
  }
}

TEST(TodaysCodeSets, NamesPausesAndLineSix) {
  struct Case {
    const char* key;
    int number;
    const char* pause;
  } cases[] = {
      {"wildcat", 1, "@PAUSE@"}, {"ra", 2, "\x01"},          {"maximus", 3, "[MORE]"},
      {"pcboard", 4, "@PAUSE@"}, {"synchronet", 0, "\x01P"}, {"pipe", 0, "|PA"},
  };
  ASSERT_EQ(CodeSets().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const CodeSet& set = Set(c.key);
    EXPECT_EQ(&set, &CodeSets()[i]) << c.key;
    EXPECT_EQ(set.number, c.number) << c.key;
    EXPECT_EQ(set.pauseLine, c.pause) << c.key;
    if (c.number != 0) {
      EXPECT_EQ(CodeSetOfNumber(c.number), &set);
    }
  }
  // Line 6 keeps its meaning: no number reaches the sets that only --code-set names.
  for (int number : {0, 5, 6, 7, -1, 1000}) {
    EXPECT_EQ(CodeSetOfNumber(number), nullptr) << number;
  }
  for (const char* unknown : {"", "none", "Wildcat", "PIPE", "pipe ", "remote-access", "4"}) {
    EXPECT_EQ(CodeSetOfKey(unknown), nullptr) << unknown;
  }
  // The pipe set writes a name's "|" as a character that cannot start a code.
  ASSERT_EQ(Set("pipe").nameEscapes.size(), 1u);
  EXPECT_EQ(Set("pipe").nameEscapes[0].byte, '|');
  EXPECT_EQ(Set("pipe").nameEscapes[0].text, std::string(1, kPipeNameReplacement));
  EXPECT_TRUE(Set("synchronet").nameEscapes.empty());
}

// Every code any set writes for a colour of the grid or a blinking background selects that
// colour on a board, whatever colour was in force before it.
TEST(TodaysCodeSets, EveryCodeOfEverySetSelectsItsWholeColour) {
  for (const CodeSet& set : CodeSets()) {
    for (int background = 0; background < 16; ++background) {
      for (int foreground = 0; foreground < 16; ++foreground) {
        const std::string code = set.colourCode(foreground, background);
        for (unsigned char before : {0x07, 0x00, 0xFF, 0x9E, 0x70}) {
          CodeReader reader{&set, before};
          const ShownLine line = ReadShownLine(reader, code + "x");
          ASSERT_EQ(line.cells.size(), 1u) << set.key << " " << foreground << " on " << background;
          EXPECT_EQ(line.cells[0].attr, background * 16 + foreground)
              << set.key << " " << foreground << " on " << background << " after " << int{before};
        }
      }
    }
  }
}

TEST(TodaysCodeSets, PipeReplacementCannotStartACode) {
  EXPECT_NE(kPipeNameReplacement, '|');
  EXPECT_GT(kPipeNameReplacement, ' ');
  EXPECT_LT(kPipeNameReplacement, 127);
  EXPECT_NE(kPipeNameReplacement, '@');
  for (const CodeSet& set : CodeSets()) {
    CodeReader reader{&set};
    const std::string text = std::string(1, kPipeNameReplacement) + "07";
    EXPECT_EQ(ReadShownLine(reader, text).cells.size(), 3u) << set.key;
  }
}

}  // namespace
}  // namespace kv::colour
