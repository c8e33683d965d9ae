/*
 * Follows the command line from argv to switches: the arguments are joined into a tail, SwitchLine
 * brings that to one form, and switches and file names are then looked up in it as substrings.
 * CommandWords and SlashWordWarning take the text as typed, because the switch line has lost its
 * case and its slashes.
 */
#include "shell/commandline.h"

#include <gtest/gtest.h>

namespace kv::shell {
namespace {

TEST(CommandLine, TailIsArgvJoinedAndConvertedToCp437) {
  const char* argv[] = {"kol-vane", "-R", "-Ar\xC3\xA4nk.txt", "x"};
  // The program name is left out, and the two UTF-8 bytes C3 A4 become the single CP437 byte 84.
  EXPECT_EQ(CommandTail(4, argv), "-R -Ar\x84nk.txt x");
  EXPECT_EQ(CommandTail(1, argv), "");
}

TEST(CommandLine, SwitchLineIsUpperCaseWithDashesAndABlank) {
  EXPECT_EQ(SwitchLine("/Nc:/bbs/rank.ans"), "-NC:-BBS-RANK.ANS ");
  // Upper case covers CP437 letters too: 84 becomes 8E.
  EXPECT_EQ(SwitchLine("-a\x84"), "-A\x8E ");
  EXPECT_EQ(SwitchLine(""), " ");
}

TEST(CommandLine, FileNamesAfterTheSwitches) {
  // A name runs from right behind the first matching switch to the next blank. A blank directly
  // after the letter therefore gives an empty name, and slashes inside a path have already become
  // dashes.
  struct Case {
    const char* tail;
    char letter;
    const char* name;
  } cases[] = {
      {"-Arank.txt", 'A', "RANK.TXT"},
      {"-A rank.txt", 'A', ""},
      {"-R -A", 'A', ""},
      {"/Nc:/bbs/rank.ans", 'N', "C:-BBS-RANK.ANS"},
      {"-Afirst.txt -Asecond.txt", 'A', "FIRST.TXT"},
      {"-R-Ione.txt", 'I', "ONE.TXT"},  // not a file switch, but the same rule
      {"-Sinfo.asc", 'A', ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SwitchFileName(SwitchLine(c.tail), c.letter), c.name) << c.tail;
  }
}

TEST(CommandLine, SwitchesAreSubstrings) {
  std::string line = SwitchLine("-ARANK-C.TXT");
  // A dash inside a file name counts as well: RANK-C.TXT switches on -C.
  EXPECT_TRUE(HasSwitch(line, "-C"));
  EXPECT_FALSE(HasSwitch(line, "-R"));
  EXPECT_TRUE(HasSwitch(SwitchLine("/r/i/23"), "-23"));
  EXPECT_TRUE(HasSwitch(SwitchLine("/r/i/23"), "-I"));
}

TEST(CommandLine, HelpRequestAnywhereAsReceived) {
  EXPECT_TRUE(IsHelpRequest("/?"));
  EXPECT_TRUE(IsHelpRequest("-R -Arank-?.txt"));
  // The question mark needs a dash or slash right before it.
  EXPECT_FALSE(IsHelpRequest("-R ?"));
  EXPECT_FALSE(IsHelpRequest(""));
}

TEST(CommandWords, WordsNoSwitchTakes) {
  EXPECT_EQ(CommandWords("  -R  -Arank.txt x "),
            (std::vector<std::string>{"-R", "-Arank.txt", "x"}));
  EXPECT_TRUE(CommandWords("").empty());
  // A switch may stand anywhere in the word, as in x-Ry.
  const struct {
    const char* word;
    bool holds;
  } cases[] = {
      {"-R", true},     {"/i", true},        {"-c", true},   {"-23", true}, {"/?", true},
      {"-Arank", true}, {"/lx.bbs", true},   {"x-Ry", true}, {"-X", false}, {"R", false},
      {"-V", false},    {"rank.txt", false}, {"-2", false},  {"--", false}, {"-", false},
  };
  for (const auto& c : cases) EXPECT_EQ(WordHoldsSwitch(c.word), c.holds) << c.word;
}

TEST(CommandWords, SlashInAFileSwitchsWordIsExplained) {
  // After conversion each dash can start a switch; -B is none, so it is not listed.
  EXPECT_EQ(SlashWordWarning("-A/srv/bbs/rank.txt"),
            "-A/srv/bbs/rank.txt is read as the switches -A (file -SRV-BBS-RANK.TXT), -S (file "
            "RV-BBS-RANK.TXT), -R; for a Linux path use --ascii-ranking=/srv/bbs/rank.txt");
  EXPECT_EQ(SlashWordWarning("/Lc:/x.bbs"),
            "/Lc:/x.bbs is read as the switches -L (file C:-X.BBS); for a Linux path use "
            "--coded-info=c:/x.bbs");
  // The path is the sysop's, case and all, after the switch the word starts with.
  EXPECT_EQ(SlashWordWarning("-ZInfo/a.ans"),
            "-ZInfo/a.ans is read as the switches -Z (file INFO-A.ANS), -A (file .ANS); for a "
            "Linux path use --ansi-info=Info/a.ans");
  EXPECT_EQ(SlashWordWarning("/Arank.txt"), "");  // the slash only starts the switch
  EXPECT_EQ(SlashWordWarning("-Arank.txt"), "");
  EXPECT_EQ(SlashWordWarning("-R/I"), "");  // no file switch: the switches are what was meant
  EXPECT_EQ(SlashWordWarning("a/b"), "");
}

}  // namespace
}  // namespace kv::shell
