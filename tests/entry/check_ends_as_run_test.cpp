// --check ends as the jobs would end: the same status and, where the run fails, the same line,
// since it calls the run's own checks; and it writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/process.h"

namespace kv::testing {
namespace {

std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    names.push_back(entry.path().lexically_relative(directory).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct Case {
  const char* name;
  std::function<void(const ScratchDir&)> setup;
  std::vector<std::string> switches;
  int status;
  const char* said;  // in the run's standard error and in the check's
};

TEST(CheckEndsAsTheRunEnds, SameStatusAndSameWords) {
  const Case cases[] = {
      {"a bulletin named like WINNERS.VRN",
       [](const ScratchDir& dir) { SetLine(dir.File("KOL-VANE.CFG"), 7, ".\\GAME\\WINNERS.VRN"); },
       {"-R"},
       74,
       "a bulletin may not replace a file the program reads (KOL-VANE.CFG line 7)"},
      {"a bulletin in a missing directory",
       [](const ScratchDir& dir) { SetLine(dir.File("KOL-VANE.CFG"), 7, "NODIR\\RANKING.TXT"); },
       {"-R"},
       74,
       "NODIR/RANKING.TXT: No such file or directory (from KOL-VANE.CFG line 7)"},
      {"a directory at WINNERS.VRN, for the ranking",
       [](const ScratchDir& dir) {
         std::filesystem::remove(dir.File("GAME/WINNERS.VRN"));
         std::filesystem::create_directory(dir.File("GAME/WINNERS.VRN"));
       },
       {"-R"},
       0,
       "GAME/WINNERS.VRN: is a directory (in the game directory of KOL-VANE.CFG line 4)"},
      {"a directory at WINNERS.VRN, for the active games",
       [](const ScratchDir& dir) {
         std::filesystem::remove(dir.File("GAME/WINNERS.VRN"));
         std::filesystem::create_directory(dir.File("GAME/WINNERS.VRN"));
       },
       {"-I"},
       0,
       "GAME/WINNERS.VRN: is a directory (in the game directory of KOL-VANE.CFG line 4)"},
      {"a FIFO at WINNERS.VRN",
       [](const ScratchDir& dir) {
         std::filesystem::remove(dir.File("GAME/WINNERS.VRN"));
         ASSERT_EQ(mkfifo(dir.File("GAME/WINNERS.VRN").c_str(), 0644), 0);
       },
       {"-R", "-I"},
       74,
       "GAME/WINNERS.VRN: is a FIFO, not a regular file (from KOL-VANE.CFG line 4)"},
      {"a directory at a game file",
       [](const ScratchDir& dir) {
         std::filesystem::remove(dir.File("GAME/Vrn04.Dat"));
         std::filesystem::create_directory(dir.File("GAME/Vrn04.Dat"));
       },
       {"-I"},
       0,
       "GAME/Vrn04.Dat: is a directory; game 04 left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.InstallSample();
    c.setup(dir);
    std::vector<std::string> check = {"--check"};
    check.insert(check.end(), c.switches.begin(), c.switches.end());
    const std::vector<std::string> before = Entries(dir.Path());
    const RunResult checked = RunKolVane(dir.Path(), check);
    EXPECT_EQ(Entries(dir.Path()), before);
    const RunResult run = RunKolVane(dir.Path(), c.switches);
    EXPECT_EQ(checked.status, c.status) << checked.err;
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(checked.err.find(c.said), std::string::npos) << checked.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    if (c.status != 0) {
      EXPECT_EQ(EndingLine(checked.err), EndingLine(run.err));
    }
  }
}

// A colour value that is no number counts as 0 (black): the run says so in --check's words, for
// the values of its own job; a fraction, which is a number the sysop wrote, is left unsaid.
TEST(CheckEndsAsTheRunEnds, ColourValueThatIsNoNumber) {
  ScratchDir dir;
  dir.InstallSample();
  SetLine(dir.File("KOL-VANE.CFG"), 14, " blue");  // the ranking's outline background
  SetLine(dir.File("KOL-VANE.CFG"), 60, "3.5");    // the information bulletin's footer background
  const RunResult checked = RunKolVane(dir.Path(), {"--check", "-R"});
  EXPECT_EQ(checked.status, 65);
  const std::string problem = "line 14: the background \" blue\" is not a colour 0 to 15";
  EXPECT_NE(checked.err.find("KOL-VANE.CFG " + problem), std::string::npos) << checked.err;
  const std::string said = "kol-vane: warning: " + dir.File("KOL-VANE.CFG") + " " + problem + "\n";
  const RunResult ranking = RunKolVane(dir.Path(), {"-R"});
  EXPECT_EQ(ranking.status, 0);
  EXPECT_EQ(ranking.err, said);
  EXPECT_EQ(checked.err.substr(0, checked.err.find('\n') + 1),
            "kol-vane: " + said.substr(std::string("kol-vane: warning: ").size()));
  // The information job does not write that pair, and their fraction is a number.
  const RunResult info = RunKolVane(dir.Path(), {"-I"});
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.err, "");
}

// A bulletin directory the user may not write: the check tries it as the run's writer would.
// Root may write any directory, so as root both run as nobody (setpriv, util-linux).
TEST(CheckEndsAsTheRunEnds, DirectoryTheUserMayNotWrite) {
  RunOptions options;
  if (geteuid() == 0) {
    if (!PathExists("/usr/bin/setpriv")) GTEST_SKIP() << "as root the test needs setpriv";
    options.launcher = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  ScratchDir dir;
  dir.InstallSample();
  // The board readable by all, as a board's files are for the BBS; none of its directories
  // writable by the user who runs the check.
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  std::filesystem::create_directory(dir.File("OUT"));
  SetLine(dir.File("KOL-VANE.CFG"), 9, "OUT\\RANKING.ANS");
  ASSERT_EQ(chmod(dir.File("OUT").c_str(), 0555), 0);
  const RunResult checked = RunKolVane(dir.Path(), {"--check", "-R"}, options);
  const RunResult run = RunKolVane(dir.Path(), {"-R"}, options);
  chmod(dir.File("OUT").c_str(), 0755);
  EXPECT_EQ(checked.status, 74) << checked.err;
  EXPECT_EQ(run.status, 74) << run.err;
  EXPECT_NE(EndingLine(checked.err).find("OUT/RANKING.ANS: Permission denied"), std::string::npos)
      << checked.err;
  EXPECT_EQ(EndingLine(checked.err), EndingLine(run.err));
  EXPECT_FALSE(PathExists(dir.File("OUT/RANKING.ANS")));
}

}  // namespace
}  // namespace kv::testing
