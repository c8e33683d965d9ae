// The installation error screens on a terminal and without one.
#include <gtest/gtest.h>

#include "support/config_file.h"
#include "support/process.h"
#include "support/tmux.h"

namespace kv::testing {
namespace {

// Text without blanks and line ends: a line wrapped at the right edge still reads as one.
std::string Squeezed(const std::string& text) {
  std::string squeezed;
  for (char c : text) {
    // Text searched for has to go through this as well, because a blank left in it would match
    // nothing: "not found\nin" becomes "notfoundin".
    if (c != '\n' && c != ' ') squeezed += c;
  }
  return squeezed;
}

// A KOL-VANE.CFG of the right version whose game directory is `gameDirectory`.
void WriteConfigFile(const ScratchDir& dir, const std::string& gameDirectory) {
  // Only the game directory differs between callers. The colour function ignores its index, so
  // each colour value it gives is " 7".
  const ConfigFile config = ConfigWith({"Sysop", "", gameDirectory, "111", "1", "R.ASC", "I.ASC",
                                        "R.ANS", "I.ANS", "R.BBS", "I.BBS"},
                                       ColourValues([](int) { return " 7"; }));
  WriteBytes(dir.File("KOL-VANE.CFG"), config.Bytes());
}

TEST(ErrorScreenHeadless, MissingConfigFileEndsAtOnceWith78AndTheTextOnStandardError) {
  ScratchDir dir;
  // The last entry is one argument with a blank inside it, unlike the two separate switches in the
  // next test.
  for (const char* job : {"-R", "-r", "-I", "-I -R"}) {
    RunResult run = RunKolVane(dir.Path(), {job});
    EXPECT_EQ(run.status, 78) << job;
    EXPECT_NE(run.err.find("Your KOL-VANE.CFG file could not be found.  This file is essential\n"),
              std::string::npos)
        << job << run.err;
    EXPECT_NE(run.err.find("PLEASE CONSULT THE DOCUMENTATION FOR KOL-VANE\n"), std::string::npos);
    EXPECT_EQ(run.err.find("\x1B"), std::string::npos);
    EXPECT_EQ(run.out, "") << job;
    // The four runs share one directory, so this also proves that each starts without leftovers
    // from the one before.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{}) << job;
  }
}

TEST(ErrorScreenHeadless, MissingGameConfigEndsWith66AndWritesNoBulletin) {
  ScratchDir dir;
  // The directory named here is never created, so the run gets past KOL-VANE.CFG and fails on
  // VRN.CFG, with 66 instead of 78.
  WriteConfigFile(dir, dir.File("nowhere"));
  RunResult run = RunKolVane(dir.Path(), {"-R", "-I"});
  EXPECT_EQ(run.status, 66);
  EXPECT_NE(run.err.find("Your VRN.CFG File could not be found."), std::string::npos) << run.err;
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"KOL-VANE.CFG"});
}

TEST(ErrorScreenOnTerminal, MissingConfigFileScreenAndAKey) {
  REQUIRE_TMUX();
  ScratchDir dir;
  TmuxSession tmux(dir.Path(), {"-R"});
  // Screen() captures once without waiting, so without this wait the checks below could read a
  // pane not yet drawn.
  ASSERT_TRUE(tmux.WaitForText("[Press a Key or Wait 60 Seconds]")) << tmux.CapturePlain();
  const TerminalScreen screen = tmux.Screen();
  // Columns count cells, not bytes: each box character takes three bytes in UTF-8 but fills one
  // cell, so 5 to 7 gives three of them.
  EXPECT_EQ(screen.Text(4, 5, 7), "╔══");
  EXPECT_EQ(screen.Text(4, 73, 73), "╗");
  EXPECT_EQ(screen.Text(22, 5, 5), "╚");
  EXPECT_EQ(screen.Text(5, 7, 18), "Vek Kol-Vane");
  EXPECT_EQ(screen.Text(5, 21, 53), "  Terra Vorn Ranking/Info Utility");
  EXPECT_EQ(screen.Text(5, 58, 67), "(Freeware)");
  EXPECT_EQ(screen.Text(7, 7, 48), "Your KOL-VANE.CFG file could not be found.");
  EXPECT_EQ(screen.At(7, 7).foreground, 15);
  EXPECT_EQ(screen.Text(10, 11, 14), "1 - ");
  EXPECT_EQ(screen.At(10, 11).foreground, 11);
  EXPECT_EQ(screen.Text(19, 17, 61), "IF YOU HAVE ANY FURTHER PROBLEMS OR QUESTIONS");
  // PC numbering, not ANSI: bold ANSI 3 becomes 3 + 8 = 11, which maps to 6 + 8 = 14. Background
  // ANSI 4 maps to 1.
  EXPECT_EQ(screen.At(19, 17).foreground, 14);
  EXPECT_EQ(screen.At(19, 17).background, 1);
  EXPECT_EQ(screen.Text(22, 23, 54), "[Press a Key or Wait 60 Seconds]");
  // One row below the bottom border (row 22); the next check is one column right of the right
  // border (column 73). Row 3 lies above the box, so column 74 still shows the backdrop there.
  EXPECT_EQ(screen.At(23, 7).background, 0);   // shadow
  EXPECT_EQ(screen.At(10, 74).background, 0);  // shadow
  EXPECT_EQ(screen.At(3, 74).background, 7);   // backdrop

  tmux.SendKeys({"Escape"});
  // Three seconds is far less than the 60 the prompt offers, so an exit in time comes from the key
  // and not from the countdown.
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(3)));
  EXPECT_EQ(tmux.ExitStatus(), 78);
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
  // The blanks matter: stty prints "-echo" when echo is off, and "echoe" or "echok" are other
  // settings. The file is complete by now because the session's script writes it before the status
  // that WaitForExit looks for.
  EXPECT_NE(tmux.TerminalModesAfterExit().find(" echo "), std::string::npos);
  // The session keeps its socket and scripts in a scratch directory of its own, so they don't
  // appear here.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
}

TEST(ErrorScreenOnTerminal, MissingGameConfigScreen) {
  REQUIRE_TMUX();
  ScratchDir dir;
  WriteConfigFile(dir, dir.File("nowhere"));
  TmuxSession tmux(dir.Path(), {"-R"});
  ASSERT_TRUE(tmux.WaitForText("[Press a Key or Wait 60 Seconds]")) << tmux.CapturePlain();
  const TerminalScreen screen = tmux.Screen();
  // This box starts on row 3, one higher than the box for a missing KOL-VANE.CFG.
  EXPECT_EQ(screen.Text(3, 5, 5), "╔");
  EXPECT_EQ(screen.Text(6, 7, 43), "Your VRN.CFG File could not be found.");
  EXPECT_EQ(screen.Text(20, 10, 68), "PLEASE CONSULT THE DOCUMENTATION FOR KOL-VANE or TERRA VORN");
  EXPECT_EQ(screen.Text(22, 23, 54), "[Press a Key or Wait 60 Seconds]");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(3)));
  EXPECT_EQ(tmux.ExitStatus(), 66);
}

// A screen the program ends after: the key that dismisses it goes no further, and the line
// saying why the run failed stays on the terminal the shell gets back.
TEST(ScreenOnTerminal, TheKeyIsTakenAndTheReasonFollowsTheScreen) {
  REQUIRE_TMUX();
  struct Case {
    std::string what;
    // Whether KOL-VANE.CFG is written first, pointing to a game directory that doesn't exist.
    bool configFile;
    std::vector<std::string> arguments;
    std::string key;  // by tmux name: one byte, or an escape sequence
    int status;
    std::string reason;  // "@" the scratch directory
  } cases[] = {
      {"no KOL-VANE.CFG",
       false,
       {"-R"},
       "Escape",
       78,
       "kol-vane: KOL-VANE.CFG: not found in @ (run in the board's directory, or give it with "
       "--directory=DIR)"},
      {"no VRN.CFG",
       true,
       {"-I"},
       "Up",
       66,
       "kol-vane: @/nowhere/VRN.CFG: not found (in the game directory of KOL-VANE.CFG line 4)"},
      {"the help window for a word no switch takes",
       false,
       {"hello"},
       "x",
       64,
       "kol-vane: 'hello' is no switch, so no job ran; the switches are -C, -R and -I (kol-vane "
       "-? lists them all)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case keeps the second case's KOL-VANE.CFG out of the third.
    ScratchDir dir;
    if (c.configFile) WriteConfigFile(dir, dir.File("nowhere"));
    std::string reason = c.reason;
    // Replaces the first "@" only; the help window's reason has none and stays as it is.
    if (const std::size_t at = reason.find('@'); at != std::string::npos) {
      reason.replace(at, 1, dir.Path());
    }
    TmuxSession tmux(dir.Path(), c.arguments);
    ASSERT_TRUE(tmux.WaitForText("[Press a Key or Wait 60 Seconds]")) << tmux.CapturePlain();
    tmux.SendKeys({c.key});
    ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(3)));
    EXPECT_EQ(tmux.ExitStatus(), c.status);
    EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
    // The reason can be longer than the 80 columns and wrap at any character, so both sides are
    // compared without blanks and line ends.
    const std::string shown = Squeezed(tmux.CapturePlain());
    const std::size_t found = shown.find(Squeezed(reason));
    EXPECT_NE(found, std::string::npos) << tmux.CapturePlain();
    // The first and last match coincide only if there is a single one. Both would also be npos
    // with no match, which the check before rules out.
    EXPECT_EQ(found, shown.rfind(Squeezed(reason))) << "said once";
    // The search is case-sensitive: it finds the title in the error box, but not "kol-vane:" or
    // "KOL-VANE.CFG" in the reason.
    EXPECT_EQ(shown.find("Kol-Vane"), std::string::npos) << tmux.CapturePlain();
    // "Up" arrives as several bytes; if the program took only the first, the rest would turn up
    // here.
    EXPECT_EQ(tmux.TypeAheadAfterExit(), "");
  }
}

}  // namespace
}  // namespace kv::testing
