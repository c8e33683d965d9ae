// Running beside the game: with SharedOpen (line 16 of VRN.CFG ending in Y) every file the
// jobs read is locked while it is read, and a file another process holds locked is waited for
// a few seconds, then given up with a file error naming it. Without SharedOpen nobody's locks
// are looked at.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "faults/lock_holder.h"
#include "support/process.h"

namespace kv::testing {
namespace {

using Names = std::vector<std::string>;
using namespace std::chrono_literals;

// The sample installation, SharedOpen on or off.
void InstallSample(const ScratchDir& dir, bool sharedOpen) {
  dir.InstallSample();
  SetLine(dir.File("GAME/VRN.CFG"), 16, sharedOpen ? "Y" : "N");
}

struct LockCase {
  const char* file;  // in the scratch directory, as the program names it after "./"
  std::vector<std::string> job;
  Names entriesWhenLocked;  // what the failed run leaves
};

void PrintTo(const LockCase& c, std::ostream* out) {
  *out << c.file;
}

const Names kNoBulletin = {"GAME", "KOL-VANE.CFG"};
const Names kRankingOnly = {"GAME", "KOL-VANE.CFG", "RANKING.ANS", "RANKING.BBS", "RANKING.TXT"};
const Names kAllBulletins = {"GAME",         "INFO.ANS",    "INFO.BBS",    "INFO.TXT",
                             "KOL-VANE.CFG", "RANKING.ANS", "RANKING.BBS", "RANKING.TXT"};

class SharedOpen : public ::testing::TestWithParam<LockCase> {};

// Locked for the whole run: about three seconds of retries, then 74 and one line naming the
// file; the bulletins already complete stay, no other is begun. Unlocked, the same run works.
TEST_P(SharedOpen, LockedFileIsWaitedForThenGivenUp) {
  const LockCase& c = GetParam();
  ScratchDir dir;
  InstallSample(dir, true);
  const std::string file = dir.File(c.file);
  {
    LockHolder game(file);
    ASSERT_TRUE(game.Locked());
    const auto start = std::chrono::steady_clock::now();
    const RunResult run = RunKolVane(dir.Path(), c.job);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.status, 74);
    // The game's files owe their directory to line 4 of KOL-VANE.CFG.
    const std::string from =
        std::string(c.file).rfind("GAME/", 0) == 0 ? " (from KOL-VANE.CFG line 4)" : "";
    EXPECT_EQ(run.err, "kol-vane: " + file +
                           ": in use by another process (still locked after 3 seconds)" + from +
                           "\n");
    EXPECT_GE(waited, 2s);  // it did wait, not give up at once
    EXPECT_EQ(dir.Entries(), c.entriesWhenLocked);
  }
  const RunResult run = RunKolVane(dir.Path(), c.job);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.Entries(), kAllBulletins);
}

INSTANTIATE_TEST_SUITE_P(FilesTheJobsRead, SharedOpen,
                         ::testing::Values(LockCase{"GAME/WINNERS.VRN", {"-R", "-I"}, kNoBulletin},
                                           LockCase{"GAME/VRN.CFG", {"-R", "-I"}, kNoBulletin},
                                           LockCase{"KOL-VANE.CFG", {"-I", "-R"}, kNoBulletin},
                                           LockCase{"GAME/VRN05.DAT", {"-R", "-I"}, kRankingOnly}),
                         [](const ::testing::TestParamInfo<LockCase>& info) {
                           std::string name;
                           for (char ch : std::string(info.param.file)) {
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           }
                           return name;
                         });

// A lock the game lets go of while the program waits: the run goes on and completes.
TEST(BesideTheGame, LockReleasedWithinTheWaitLetsTheRunFinish) {
  ScratchDir dir;
  InstallSample(dir, true);
  LockHolder game(dir.File("GAME/WINNERS.VRN"), 800ms);
  ASSERT_TRUE(game.Locked());
  const RunResult run = RunKolVane(dir.Path(), {"-R", "-I"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.Entries(), kAllBulletins);
}

// Without SharedOpen the program takes no lock and minds none.
TEST(BesideTheGame, WithoutSharedOpenLocksAreNotLookedAt) {
  ScratchDir dir;
  InstallSample(dir, false);
  LockHolder winners(dir.File("GAME/WINNERS.VRN"));
  LockHolder game(dir.File("GAME/VRN01.DAT"));
  LockHolder config(dir.File("KOL-VANE.CFG"));
  ASSERT_TRUE(winners.Locked() && game.Locked() && config.Locked());
  const RunResult run = RunKolVane(dir.Path(), {"-R", "-I"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.Entries(), kAllBulletins);
}

}  // namespace
}  // namespace kv::testing
