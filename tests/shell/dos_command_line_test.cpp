/*
 * Tests how a DOS-style command line is read. The arguments are joined into one tail in code page
 * 437, which SwitchLine turns into the upper-case form that switches and file names are searched
 * in. Help is looked for in the tail as received, before that change. The CommandWords tests cover
 * the checks made on single words as typed, which refuse or explain input that the search would
 * read differently from what a Linux user means; an empty message means there is nothing to say.
 */
#include "shell/dos_command_line.h"

#include <gtest/gtest.h>

namespace kv::shell {
namespace {

// The program name is left out, and the two UTF-8 bytes C3 A4 become the single byte 84 of code
// page 437.
TEST(CommandLine, TailIsArgvJoinedAndConvertedToCp437) {
  const char* argv[] = {"kol-vane", "-R", "-Ar\xC3\xA4nk.txt", "x"};
  EXPECT_EQ(CommandTail(4, argv), "-R -Ar\x84nk.txt x");
  EXPECT_EQ(CommandTail(1, argv), "");
}

// Each slash becomes a dash, even inside a path, and upper-casing covers accented letters too: 84
// becomes 8E. The blank at the end gives the last file name the same end mark as the others.
TEST(CommandLine, SwitchLineIsUpperCaseWithDashesAndABlank) {
  EXPECT_EQ(SwitchLine("/Nc:/bbs/rank.ans"), "-NC:-BBS-RANK.ANS ");
  EXPECT_EQ(SwitchLine("-a\x84"), "-A\x8E ");
  EXPECT_EQ(SwitchLine(""), " ");
}

// The name runs from just after the first dash and letter to the next blank. A blank straight
// after the letter therefore gives an empty name, the same result as a missing switch, and a
// second -A is not looked at.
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

// The search takes no account of words, so a dash inside a file name counts: RANK-C.TXT also turns
// on -C.
TEST(CommandLine, SwitchesAreSubstrings) {
  std::string line = SwitchLine("-ARANK-C.TXT");
  EXPECT_TRUE(HasSwitch(line, "-C"));
  EXPECT_FALSE(HasSwitch(line, "-R"));
  EXPECT_TRUE(HasSwitch(SwitchLine("/r/i/23"), "-23"));
  EXPECT_TRUE(HasSwitch(SwitchLine("/r/i/23"), "-I"));
}

// A question mark counts wherever a dash or slash stands right before it, even inside a file name,
// but not by itself.
TEST(CommandLine, HelpRequestAnywhereAsReceived) {
  EXPECT_TRUE(IsHelpRequest("/?"));
  EXPECT_TRUE(IsHelpRequest("-R -Arank-?.txt"));
  EXPECT_FALSE(IsHelpRequest("-R ?"));
  EXPECT_FALSE(IsHelpRequest(""));
  // -h is a word of its own; inside a name it is part of the name.
  EXPECT_TRUE(IsHelpRequest("-R -h"));
  EXPECT_TRUE(IsHelpRequest("/H"));
  EXPECT_FALSE(IsHelpRequest("-Arank-h.txt"));
  EXPECT_FALSE(IsHelpRequest("-hx"));
}

// A path needs the leading slash and a second part: /rank.txt and rank/x.txt both fail.
// /Sinfo/a.txt passes although it begins like a file switch, while /R/Arank.txt, whose first part
// is a bare switch, does not.
TEST(CommandWords, LinuxAbsolutePathsAndRunsOfSwitches) {
  const struct {
    const char* text;
    bool linux;
  } cases[] = {
      {"/srv/bbs/rank.ans", true},
      {"/home/bbs/x", true},
      {"//srv//x", true},
      {"/Sinfo/a.txt", true},
      {"/R/I", false},
      {"/r/i/23", false},
      {"/R/Arank.txt", false},
      {"/Nc:/bbs/rank.ans", false},
      {"/R/Nc:/bbs/r.ans", false},
      {"/rank.txt", false},
      {"rank/x.txt", false},
      {"-R/I", false},
      {"", false},
      {"/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsLinuxAbsolutePath(c.text), c.linux) << c.text;
}

// The path may be the next word or be joined to the switch. In -R-K it is the last switch, -K,
// that would take the name. The message quotes the words as typed but names the switch in upper
// case with a dash, so /l is shown as -L.
TEST(CommandWords, ALinuxPathGivenToAFileSwitchIsRefusedWithItsLongOption) {
  const struct {
    const char* word;
    const char* next;
    const char* refusal;
  } cases[] = {
      {"-N", "/srv/bbs/display/rank.ans",
       "-N /srv/bbs/display/rank.ans: the blank ends -N's file name, and the DOS line reads this "
       "Linux path as switches of its own; for a Linux path use "
       "--ansi-ranking=/srv/bbs/display/rank.ans"},
      {"/l", "/srv/Info.bbs",
       "/l /srv/Info.bbs: the blank ends -L's file name, and the DOS line reads this Linux path "
       "as switches of its own; for a Linux path use --coded-info=/srv/Info.bbs"},
      {"-R-K", "/srv/r.bbs",
       "-R-K /srv/r.bbs: the blank ends -K's file name, and the DOS line reads this Linux path as "
       "switches of its own; for a Linux path use --coded-ranking=/srv/r.bbs"},
      {"-A/srv/bbs/display/rank.txt", "",
       "-A/srv/bbs/display/rank.txt: -A takes a DOS name, and the DOS line reads this Linux path "
       "as switches of its own; for a Linux path use --ascii-ranking=/srv/bbs/display/rank.txt"},
      {"/z/srv/a.ans", "-R",
       "/z/srv/a.ans: -Z takes a DOS name, and the DOS line reads this Linux path as switches of "
       "its own; for a Linux path use --ansi-info=/srv/a.ans"},
      // What the DOS line reads as it always has.
      {"-N", "/R/I", ""},
      {"-N", "rank.ans", ""},
      {"-R", "/srv/bbs/rank.ans", ""},
      {"/Nc:/bbs/rank.ans", "", ""},
      {"-ZInfo/a.ans", "", ""},
      {"-A/rank.txt", "", ""},
      {"-Arank.txt", "/srv/x/y", ""},
  };
  // The cases without a refusal include -R, which takes no file, and -Arank.txt, which already has
  // its name, so the path after it is not its concern.
  for (const auto& c : cases) {
    EXPECT_EQ(LinuxPathRefusal({c.word, c.next}), c.refusal) << c.word << " " << c.next;
  }
}

TEST(CommandWords, ABlankAfterAFileSwitchAndMoreThanASwitchTakes) {
  EXPECT_EQ(BlankAfterSwitchWarning({"-A", "rank.txt"}),
            "-A rank.txt: -A names no file, as the blank ends its name; write -Arank.txt (no "
            "blank after -A)");
  EXPECT_EQ(BlankAfterSwitchWarning({"/s", "Info.txt"}),
            "/s Info.txt: -S names no file, as the blank ends its name; write -SInfo.txt (no "
            "blank after -S)");
  // A name with a slash cannot simply be joined to the switch, as the slash would turn into a
  // dash; the advice is the long option instead.
  EXPECT_EQ(BlankAfterSwitchWarning({"-N", "www/Rank.ans"}),
            "-N www/Rank.ans: -N names no file, as the blank ends its name; for a Linux path use "
            "--ansi-ranking=www/Rank.ans");
  EXPECT_EQ(BlankAfterSwitchWarning({"-A", "-R"}), "");  // the next word is a switch
  EXPECT_EQ(BlankAfterSwitchWarning({"-A", ""}), "");
  EXPECT_EQ(BlankAfterSwitchWarning({"-R", "rank.txt"}), "");
  EXPECT_EQ(BlankAfterSwitchWarning({"-Arank.txt", "x"}), "");

  EXPECT_EQ(PassedOverWarning("-Rx"), "-Rx: 'x' is no switch: passed over");
  EXPECT_EQ(PassedOverWarning("-RI"), "-RI: 'I' is no switch: passed over");
  EXPECT_EQ(PassedOverWarning("x-Ry"), "x-Ry: 'x', 'y' are no switches: passed over");
  EXPECT_EQ(PassedOverWarning("-R23"), "-R23: '23' is no switch: passed over");
  // A file switch takes the rest of its word as the name, which leaves nothing over. Words that
  // hold no switch at all, such as -X and rank.txt, get no message here; WordHoldsSwitch tells
  // those apart.
  for (const char* word :
       {"-R", "-R-I", "/r/i/23", "-Arank.txt", "-R-Arank-x.txt", "--N", "-R-", "rank.txt", "-X"}) {
    EXPECT_EQ(PassedOverWarning(word), "") << word;
  }
}

TEST(CommandWords, WordsNoSwitchTakes) {
  // Runs of blanks count as one, and blanks at either end make no empty words.
  EXPECT_EQ(CommandWords("  -R  -Arank.txt x "),
            (std::vector<std::string>{"-R", "-Arank.txt", "x"}));
  EXPECT_TRUE(CommandWords("").empty());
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
  // Read as -A-SRV-BBS-RANK.TXT, the word gives -A the rest as its name, then -S from the dash
  // before SRV, then -R from the one before RANK. -B is not listed, as it is no switch.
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
