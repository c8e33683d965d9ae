// The active-games job's progress display is on the screen before the job reads the game's
// files: on a large board, or while the game holds a file locked, the sysop sees the job at work
// rather than a blank screen.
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
  } cases[] = {
      {{"-I"}, "WINNERS.VRN"},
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
    const bool shown =
        tmux.WaitForText("Vek Info Screen Utility Progress", std::chrono::milliseconds(2500));
    close(held);
    EXPECT_TRUE(shown) << tmux.CapturePlain();
    ASSERT_TRUE(tmux.WaitForExit());
    EXPECT_EQ(tmux.ExitStatus(), 0);
    EXPECT_TRUE(PathExists(dir.File("INFO.TXT")));
  }
}

}  // namespace
}  // namespace kv::testing
