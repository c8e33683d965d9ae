#include "shell/commandline.h"

#include <gtest/gtest.h>

namespace kv::shell {
namespace {

TEST(CommandLine, TailIsArgvJoinedAndConvertedToCp437) {
  const char* argv[] = {"kol-vane", "-R", "-Ar\xC3\xA4nk.txt", "x"};
  EXPECT_EQ(CommandTail(4, argv), "-R -Ar\x84nk.txt x");
  EXPECT_EQ(CommandTail(1, argv), "");
}

TEST(CommandLine, SwitchLineIsUpperCaseWithDashesAndABlank) {
  EXPECT_EQ(SwitchLine("/Nc:/bbs/rank.ans"), "-NC:-BBS-RANK.ANS ");
  EXPECT_EQ(SwitchLine("-a\x84"), "-A\x8E ");
  EXPECT_EQ(SwitchLine(""), " ");
}

TEST(CommandLine, FileNamesAfterTheSwitches) {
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
  EXPECT_TRUE(HasSwitch(line, "-C"));
  EXPECT_FALSE(HasSwitch(line, "-R"));
  EXPECT_TRUE(HasSwitch(SwitchLine("/r/i/23"), "-23"));
  EXPECT_TRUE(HasSwitch(SwitchLine("/r/i/23"), "-I"));
}

TEST(CommandLine, HelpRequestAnywhereAsReceived) {
  EXPECT_TRUE(IsHelpRequest("/?"));
  EXPECT_TRUE(IsHelpRequest("-R -Arank-?.txt"));
  EXPECT_FALSE(IsHelpRequest("-R ?"));
  EXPECT_FALSE(IsHelpRequest(""));
}

}  // namespace
}  // namespace kv::shell
