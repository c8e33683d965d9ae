// Boards with two faults at two different steps of a job: the job ends on the fault of the step
// it comes to first, with that fault's status and the line naming its file, and nothing written;
// --check ends with the same status and the same line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/process.h"

namespace kv::testing {
namespace {

using Fault = std::function<void(const ScratchDir&)>;

// KOL-VANE.CFG cut after line 30: the settings are there, the colour table is not.
void ShortConfig(const ScratchDir& dir) {
  const std::vector<std::string> lines = SplitCrLfLines(ReadBytes(dir.File("KOL-VANE.CFG")));
  WriteBytes(dir.File("KOL-VANE.CFG"),
             CrLfLines(std::vector<std::string>(lines.begin(), lines.begin() + 30)));
}
void NoGameConfig(const ScratchDir& dir) {
  std::filesystem::remove(dir.File("GAME/VRN.CFG"));
}
// VRN.CFG cut after line 20: enough for the start-up's line 16 and the information job's line 3,
// too short for the ranking's lines 29 to 35.
void ShortGameConfig(const ScratchDir& dir) {
  const std::vector<std::string> lines = SplitCrLfLines(ReadBytes(dir.File("GAME/VRN.CFG")));
  WriteBytes(dir.File("GAME/VRN.CFG"),
             CrLfLines(std::vector<std::string>(lines.begin(), lines.begin() + 20)));
}
// Nothing to read at WINNERS.VRN but a FIFO: a file error (74).
void WinnersFifo(const ScratchDir& dir) {
  std::filesystem::remove(dir.File("GAME/WINNERS.VRN"));
  ASSERT_EQ(mkfifo(dir.File("GAME/WINNERS.VRN").c_str(), 0644), 0);
}
// An empty WINNERS.VRN: a data error (65).
void WinnersEmpty(const ScratchDir& dir) {
  WriteBytes(dir.File("GAME/WINNERS.VRN"), "");
}
// Slot 4's game file a FIFO: a file error (74).
void GameFileFifo(const ScratchDir& dir) {
  std::filesystem::remove(dir.File("GAME/Vrn04.Dat"));
  ASSERT_EQ(mkfifo(dir.File("GAME/Vrn04.Dat").c_str(), 0644), 0);
}

struct TwoFaults {
  const char* name;
  std::vector<std::string> switches;
  Fault first, second;  // at the earlier step, at the later one
  int status;
  const char* said;  // in the line the run ends with
};

TEST(TwoFaults, TheEarlierStepsFaultEndsTheRun) {
  const TwoFaults cases[] = {
      // The information job: WINNERS.VRN (step 4), VRN.CFG looked for (5), the colours (8), the
      // game
      // files (11).
      {"-I: a FIFO at WINNERS.VRN, no VRN.CFG",
       {"-I"},
       WinnersFifo,
       NoGameConfig,
       74,
       "GAME/WINNERS.VRN: is a FIFO"},
      {"-I: an empty WINNERS.VRN, a short KOL-VANE.CFG",
       {"-I"},
       WinnersEmpty,
       ShortConfig,
       65,
       "GAME/WINNERS.VRN: holds no record"},
      {"-I: no VRN.CFG, a short KOL-VANE.CFG",
       {"-I"},
       NoGameConfig,
       ShortConfig,
       66,
       "GAME/VRN.CFG: not found"},
      {"-I: a short KOL-VANE.CFG, a FIFO for a game file",
       {"-I"},
       ShortConfig,
       GameFileFifo,
       65,
       "KOL-VANE.CFG: fewer than 62 lines"},
      // The ranking: VRN.CFG looked for (step 4), read (5), the colours, WINNERS.VRN in the passes.
      {"-R: no VRN.CFG, a FIFO at WINNERS.VRN",
       {"-R"},
       NoGameConfig,
       WinnersFifo,
       66,
       "GAME/VRN.CFG: not found"},
      {"-R: a short VRN.CFG, a short KOL-VANE.CFG",
       {"-R"},
       ShortGameConfig,
       ShortConfig,
       65,
       "GAME/VRN.CFG: fewer than"},
      {"-R: a short KOL-VANE.CFG, an empty WINNERS.VRN",
       {"-R"},
       ShortConfig,
       WinnersEmpty,
       65,
       "KOL-VANE.CFG: fewer than 62 lines"},
      // Both: the ranking's steps come first, then the information job's own.
      {"-R -I: no VRN.CFG, a FIFO at WINNERS.VRN",
       {"-R", "-I"},
       NoGameConfig,
       WinnersFifo,
       66,
       "GAME/VRN.CFG: not found"},
      {"-R -I: an empty WINNERS.VRN, a FIFO for a game file",
       {"-R", "-I"},
       WinnersEmpty,
       GameFileFifo,
       65,
       "GAME/WINNERS.VRN: "},
      {"-R -I: a short KOL-VANE.CFG, a FIFO for a game file",
       {"-R", "-I"},
       ShortConfig,
       GameFileFifo,
       65,
       "KOL-VANE.CFG: fewer than 62 lines"},
      {"-R -I: a short VRN.CFG, a FIFO for a game file",
       {"-R", "-I"},
       ShortGameConfig,
       GameFileFifo,
       65,
       "GAME/VRN.CFG: fewer than"},
  };
  for (const TwoFaults& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.InstallSample();
    c.first(dir);
    c.second(dir);
    std::vector<std::string> check = {"--check"};
    check.insert(check.end(), c.switches.begin(), c.switches.end());
    const RunResult checked = RunKolVane(dir.Path(), check);
    const RunResult run = RunKolVane(dir.Path(), c.switches);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(EndingLine(run.err).find(c.said), std::string::npos) << run.err;
    // --check ends the same way, with the same last line.
    EXPECT_EQ(checked.status, c.status) << checked.err;
    EXPECT_EQ(EndingLine(checked.err), EndingLine(run.err)) << checked.err;
    for (const char* bulletin :
         {"RANKING.TXT", "RANKING.ANS", "RANKING.BBS", "INFO.TXT", "INFO.ANS", "INFO.BBS"}) {
      EXPECT_FALSE(PathExists(dir.File(bulletin))) << bulletin;
    }
  }
}

}  // namespace
}  // namespace kv::testing
