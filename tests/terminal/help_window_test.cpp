// The help window and the terminal around it, as a person sees them in an 80 x 25 terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "support/process.h"
#include "support/tmux.h"

namespace kv::testing {
namespace {

constexpr const char* kPrompt60 = "[Press a Key or Wait 60 Seconds]";

// The program is gone and the terminal is as a shell needs it: normal screen, cursor shown,
// echo and line editing back on.
void ExpectTerminalRestored(TmuxSession& tmux) {
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "1");
  const std::string modes = tmux.TerminalModesAfterExit();
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  EXPECT_EQ(tmux.CapturePlain().find("Kol-Vane"), std::string::npos) << tmux.CapturePlain();
}

TEST(HelpWindowOnTerminal, FrameTitleShadowAndCountdown) {
  REQUIRE_TMUX();
  ScratchDir dir;
  TmuxSession tmux(dir.Path(), {});
  ASSERT_TRUE(tmux.WaitForText(kPrompt60)) << tmux.CapturePlain();
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "1");
  const TerminalScreen screen = tmux.Screen();

  // The light-grey backdrop round the window.
  EXPECT_EQ(screen.Text(1), std::string(80, ' '));
  EXPECT_EQ(screen.At(1, 1).background, 7);
  EXPECT_EQ(screen.At(25, 80).background, 7);

  // Double border, white on blue, from row 3 to 23 and column 5 to 75.
  EXPECT_EQ(screen.Text(3, 5, 6), "╔═");
  EXPECT_EQ(screen.Text(3, 75, 75), "╗");
  EXPECT_EQ(screen.Text(23, 5, 5), "╚");
  EXPECT_EQ(screen.Text(23, 75, 75), "╝");
  EXPECT_EQ(screen.Text(12, 5, 5), "║");
  EXPECT_EQ(screen.At(3, 5).foreground, 15);
  EXPECT_EQ(screen.At(3, 5).background, 1);

  // Title line: the product name in light red and yellow, the title in white, the notice.
  EXPECT_EQ(screen.Text(4, 7, 18), "Vek Kol-Vane");
  const int nameColours[12] = {12, 12, 12, 12, 12, 14, 14, 14, 12, 14, 14, 14};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(screen.At(4, 7 + i).foreground, nameColours[i]) << "column " << 7 + i;
    EXPECT_EQ(screen.At(4, 7 + i).background, 1) << "column " << 7 + i;
  }
  EXPECT_EQ(screen.Text(4, 19, 57), "  Terra Vorn Ranking/Info Utility V2.20");
  EXPECT_EQ(screen.At(4, 21).foreground, 15);
  EXPECT_EQ(screen.Text(4, 61, 70), "(Freeware)");
  EXPECT_EQ(screen.At(4, 61).foreground, 14);
  EXPECT_EQ(screen.Text(22, 7, 67),
            "    PLEASE CONSULT THE DOCUMENTATION FOR FURTHER INFORMATION!");
  EXPECT_EQ(screen.At(22, 11).foreground, 14);

  // The shadow: black cells right of the window and under it, shifted two columns.
  for (int row = 4; row <= 23; ++row) {
    EXPECT_EQ(screen.At(row, 76).background, 0) << row;
    EXPECT_EQ(screen.At(row, 77).background, 0) << row;
    EXPECT_EQ(screen.At(row, 78).background, 7) << row;
  }
  EXPECT_EQ(screen.At(3, 76).background, 7);
  EXPECT_EQ(screen.At(24, 6).background, 7);
  for (int column = 7; column <= 77; ++column) EXPECT_EQ(screen.At(24, column).background, 0);

  // The countdown on the bottom border, counting down.
  EXPECT_EQ(screen.Text(23, 24, 55), kPrompt60);
  EXPECT_TRUE(tmux.WaitForText("[Press a Key or Wait 59 Seconds]", std::chrono::seconds(3)));

  tmux.SendKeys({"x"});
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(3)));
  EXPECT_EQ(tmux.ExitStatus(), 0);
  ExpectTerminalRestored(tmux);
  // The key that ended the countdown was the window's: the shell does not get it.
  EXPECT_EQ(tmux.TypeAheadAfterExit(), "");
}

TEST(HelpWindowOnTerminal, SigtermDuringCountdownRestoresTheTerminal) {
  REQUIRE_TMUX();
  ScratchDir dir;
  TmuxSession tmux(dir.Path(), {});
  ASSERT_TRUE(tmux.WaitForText(kPrompt60)) << tmux.CapturePlain();
  tmux.Signal(SIGTERM);
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(3)));
  EXPECT_EQ(tmux.ExitStatus(), 128 + SIGTERM);
  ExpectTerminalRestored(tmux);
}

TEST(HelpWindowOnTerminal, InterruptKeyEndsTheProgramAndRestoresTheTerminal) {
  REQUIRE_TMUX();
  ScratchDir dir;
  TmuxSession tmux(dir.Path(), {});
  ASSERT_TRUE(tmux.WaitForText(kPrompt60)) << tmux.CapturePlain();
  tmux.SendKeys({"C-c"});
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(3)));
  EXPECT_EQ(tmux.ExitStatus(), 128 + SIGINT);
  ExpectTerminalRestored(tmux);
}

TEST(HelpWindowOnTerminal, HangupEndsTheProgramWithTheSignal) {
  REQUIRE_TMUX();
  ScratchDir dir;
  TmuxSession tmux(dir.Path(), {});
  ASSERT_TRUE(tmux.WaitForText(kPrompt60)) << tmux.CapturePlain();
  tmux.Signal(SIGHUP);
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(3)));
  EXPECT_EQ(tmux.ExitStatus(), 128 + SIGHUP);
  ExpectTerminalRestored(tmux);
}

TEST(HelpWindowOnTerminal, ResizedTerminalIsRepainted) {
  REQUIRE_TMUX();
  ScratchDir dir;
  TmuxSession tmux(dir.Path(), {});
  ASSERT_TRUE(tmux.WaitForText(kPrompt60)) << tmux.CapturePlain();
  // Shrinking cuts the window off; growing again must bring all of it back.
  tmux.Resize(60, 20);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // a pass at the small size
  tmux.Resize(90, 30);
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));  // the next countdown pass
  const TerminalScreen screen = tmux.Screen();
  EXPECT_EQ(screen.Text(3, 75, 75), "╗") << tmux.CapturePlain();
  EXPECT_EQ(screen.Text(23, 5, 5), "╚");
  EXPECT_EQ(screen.Text(4, 61, 70), "(Freeware)");
  EXPECT_EQ(screen.Text(22, 7, 67),
            "    PLEASE CONSULT THE DOCUMENTATION FOR FURTHER INFORMATION!");
  EXPECT_EQ(screen.At(24, 77).background, 0);               // shadow
  EXPECT_EQ(screen.At(25, 80).background, 7);               // backdrop
  EXPECT_EQ(screen.Text(27, 1, 90), std::string(90, ' '));  // nothing beyond the grid
  tmux.SendKeys({"q"});
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(3)));
  EXPECT_EQ(tmux.ExitStatus(), 0);
}

TEST(HelpWindowOnTerminal, EightColourTerminalShowsBrightAsBold) {
  REQUIRE_TMUX();
  ScratchDir dir;
  TmuxOptions options;
  options.term = "screen";  // 8 colours
  TmuxSession tmux(dir.Path(), {}, options);
  ASSERT_TRUE(tmux.WaitForText(kPrompt60)) << tmux.CapturePlain();
  const TerminalScreen screen = tmux.Screen();
  EXPECT_TRUE(screen.At(4, 7).bold);
  EXPECT_EQ(screen.At(4, 7).foreground, 12);  // bold red: light red
  EXPECT_EQ(screen.At(4, 12).foreground, 14);
  EXPECT_EQ(screen.At(3, 5).foreground, 15);
  EXPECT_EQ(screen.At(1, 1).background, 7);
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(3)));
  EXPECT_EQ(tmux.ExitStatus(), 0);
}

TEST(HelpWindowOnTerminal, CountdownEndsAfterSixtyOneSeconds) {
  REQUIRE_TMUX();
  if (FakeTimeLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  ScratchDir dir;
  TmuxOptions options;
  options.fakeTime = "+0 x10";  // a minute passes in six seconds
  TmuxSession tmux(dir.Path(), {}, options);
  ASSERT_TRUE(tmux.WaitForText("Seconds]")) << tmux.CapturePlain();
  // The thirties stay on the screen for a whole second: long enough to be seen on a busy machine,
  // where the last second's frame may come and go between two looks.
  EXPECT_TRUE(tmux.WaitForText("[Press a Key or Wait 3", std::chrono::seconds(10)))
      << tmux.CapturePlain();
  EXPECT_EQ(tmux.ExitStatus(), -1) << "ended before the countdown ran out";
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(15)));
  EXPECT_EQ(tmux.ExitStatus(), 0);
  ExpectTerminalRestored(tmux);
}

TEST(HelpWindowOnTerminal, TerminalSmallerThan80x25IsHeadless) {
  REQUIRE_TMUX();
  ScratchDir dir;
  TmuxOptions options;
  options.columns = 79;
  TmuxSession tmux(dir.Path(), {}, options);
  ASSERT_TRUE(tmux.WaitForExit(std::chrono::seconds(5)));
  EXPECT_EQ(tmux.ExitStatus(), 0);
  // The console help instead of the window.
  EXPECT_NE(tmux.CapturePlain().find("/? - Help text"), std::string::npos) << tmux.CapturePlain();
  EXPECT_EQ(tmux.CapturePlain().find("Press a Key"), std::string::npos);
}

}  // namespace
}  // namespace kv::testing
