// The information job's progress display is on the screen before the job reads VRN.CFG and the
// game files: on a large board, or while the game holds a file locked, the sysop sees the job at
// work rather than a blank screen. WINNERS.VRN is read before it, at the job's own step.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/tmux.h"

namespace kv::testing {
namespace {

TEST(InfoProgressDisplay, IsUpWhileTheGamesFilesAreWaitedFor) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    std::vector<std::string> switches;
    const char* locked;  // in the game directory, held while the run waits for it
    bool shown = true;   // the display is up during the wait
  } cases[] = {
      // WINNERS.VRN comes before the display: the job reads it before it looks for VRN.CFG.
      {{"-I"}, "WINNERS.VRN", false},
      {{"-I"}, "VRN.CFG"},
      {{"-I"}, "VRN01.DAT"},
      {{"-R", "-I"}, "VRN01.DAT"},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& s : c.switches) name += s + " ";
    SCOPED_TRACE(name + "with " + c.locked + " locked");
    ScratchDir dir;
    dir.InstallSample();
    // With SharedOpen the run waits a few seconds for a file the game holds locked.
    SetLine(dir.File("GAME/VRN.CFG"), 16, "Y");
    const int held = open(dir.File(std::string("GAME/") + c.locked).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    TmuxSession tmux(dir.Path(), c.switches);
    const bool shown = tmux.WaitForText("Vek Info Screen Utility Progress",
                                        std::chrono::milliseconds(c.shown ? 2500 : 1500));
    close(held);
    EXPECT_EQ(shown, c.shown) << tmux.CapturePlain();
    ASSERT_TRUE(tmux.WaitForExit());
    EXPECT_EQ(tmux.ExitStatus(), 0);
    EXPECT_TRUE(PathExists(dir.File("INFO.TXT")));
  }
}

// The bar follows the reading: while the game holds slot 4 of 6 locked, the bar shows the step
// of slot 4 (25 x 4 / 6 = 17 cells, 67 percent), not an empty bar with no percentage.
TEST(InfoProgressDisplay, BarShowsTheSlotWaitedFor) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.InstallSample();
  SetLine(dir.File("GAME/VRN.CFG"), 16, "Y");
  const int held = open(dir.File("GAME/Vrn04.Dat").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  TmuxSession tmux(dir.Path(), {"-I"});
  const bool shown = tmux.WaitForText(" 67% Done", std::chrono::milliseconds(2500));
  const TerminalScreen screen = tmux.Screen();
  close(held);
  ASSERT_TRUE(shown) << tmux.CapturePlain();
  // Screen row 12 holds the bar from column 26 on: 17 full cells, then the 8 empty ones.
  std::string bar;
  for (int i = 0; i < 25; ++i) bar += i < 17 ? "\u2588" : "\u25A0";
  EXPECT_EQ(screen.Text(12, 26, 50), bar) << tmux.CapturePlain();
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitStatus(), 0);
  EXPECT_TRUE(PathExists(dir.File("INFO.TXT")));
}

}  // namespace
}  // namespace kv::testing
