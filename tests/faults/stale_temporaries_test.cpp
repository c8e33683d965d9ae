// Temporary files left by a run that was killed outright (SIGKILL, the OOM killer) are removed
// by the next run that writes the same bulletin; a temporary file of a run going on at the same
// time is locked by it and never touched.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "faults/faults.h"
#include "support/process.h"

namespace kv::testing {
namespace {

const char* const kFakeTime = "2026-06-21 13:45:00";

const std::vector<std::string> kBulletins = {"RANKING.TXT", "INFO.TXT",    "RANKING.ANS",
                                             "INFO.ANS",    "RANKING.BBS", "INFO.BBS"};

RunOptions AtFakeTime() {
  RunOptions options;
  options.fakeTime = kFakeTime;
  return options;
}

// The six bulletins of an undisturbed nightly run of the sample.
std::vector<std::string> CompleteBulletins() {
  ScratchDir dir;
  dir.InstallSample();
  const RunResult run = RunKolVane(dir.Path(), {"-R", "-I"}, AtFakeTime());
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> bulletins;
  for (const std::string& name : kBulletins) bulletins.push_back(ReadBytes(dir.File(name)));
  return bulletins;
}

void ExpectCompleteBulletins(const ScratchDir& dir) {
  static const std::vector<std::string> complete = CompleteBulletins();
  for (std::size_t i = 0; i < kBulletins.size(); ++i) {
    EXPECT_TRUE(ReadBytes(dir.File(kBulletins[i])) == complete[i]) << kBulletins[i];
  }
}

// The n of the first write of the nightly run: the first bulletin's temporary file exists.
int FirstWrite(const ScratchDir& dir) {
  ScratchDir logs;
  FaultPlan probe = Probe(logs.File("ops"));
  probe.fakeTime = kFakeTime;
  const RunResult run = RunWithFaults(KV_BINARY, dir.Path(), {"-R", "-I"}, probe);
  EXPECT_EQ(run.status, 0) << run.err;
  for (const FileOperation& op : ReadOperationLog(logs.File("ops"))) {
    if (op.kind == "write") return op.n;
  }
  return 0;
}

std::string Basename(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

TEST(StaleTemporaries, WhatAKilledRunLeftIsRemovedByTheNextRun) {
  ScratchDir dir;
  dir.InstallSample();
  const int write = FirstWrite(dir);
  ASSERT_GT(write, 0);
  FaultPlan kill = SignalAt(write, "KILL", false);
  kill.fakeTime = kFakeTime;
  const RunResult killed = RunWithFaults(KV_BINARY, dir.Path(), {"-R", "-I"}, kill);
  ASSERT_EQ(killed.status, 128 + SIGKILL);
  const std::vector<std::string> left = TemporaryFilesBelow(dir.Path());
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(Basename(left[0]).rfind(".RANKING.ANS.kv-", 0), 0u) << left[0];

  // Names that only look like temporary files of a bulletin, and entries that are no regular
  // file, are not the writer's to remove.
  const std::vector<std::string> others = {".RANKING.ANS.kv-12345",  ".RANKING.ANS.kv-1234567",
                                           ".RANKING.ANS.kv-12_456", "RANKING.ANS.kv-123456",
                                           ".RANKING.ANS.old",       ".RANKING.TXT.kv-DIRECT",
                                           ".RANKING.BBS.kv-LINKED"};
  for (std::size_t i = 0; i < 5; ++i) WriteBytes(dir.File(others[i]), "not a temporary file");
  ASSERT_EQ(mkdir(dir.File(others[5]).c_str(), 0755), 0);
  ASSERT_EQ(symlink("KOL-VANE.CFG", dir.File(others[6]).c_str()), 0);

  // A second run killed as it finishes its first information bulletin: the three of them are
  // open at once.
  ScratchDir logs;
  FaultPlan probe = Probe(logs.File("ops"));
  probe.fakeTime = kFakeTime;
  ASSERT_EQ(RunWithFaults(KV_BINARY, dir.Path(), {"-I"}, probe).status, 0);
  int infoWrite = 0;
  for (const FileOperation& op : ReadOperationLog(logs.File("ops"))) {
    if (op.kind == "close" && infoWrite == 0) infoWrite = op.n;
  }
  ASSERT_GT(infoWrite, 0);
  kill.at = infoWrite;
  ASSERT_EQ(RunWithFaults(KV_BINARY, dir.Path(), {"-I"}, kill).status, 128 + SIGKILL);
  std::vector<std::string> killedRuns;
  for (const std::string& path : TemporaryFilesBelow(dir.Path())) {
    if (std::find(others.begin(), others.end(), Basename(path)) == others.end()) {
      killedRuns.push_back(Basename(path).substr(0, 10));
    }
  }
  std::sort(killedRuns.begin(), killedRuns.end());
  ASSERT_EQ(killedRuns,
            (std::vector<std::string>{".INFO.ANS.", ".INFO.BBS.", ".INFO.TXT.", ".RANKING.A"}));

  const RunResult next = RunKolVane(dir.Path(), {"-R", "-I"}, AtFakeTime());
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.err, "");
  ExpectCompleteBulletins(dir);
  std::vector<std::string> expected = {"KOL-VANE.CFG", "GAME"};
  expected.insert(expected.end(), kBulletins.begin(), kBulletins.end());
  expected.insert(expected.end(), others.begin(), others.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.Entries(), expected);
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(ReadBytes(dir.File(others[i])), "not a temporary file");
}

// A run held at its first write while a second run writes the same bulletins: the second run
// removes the stale temporary file beside them but not the first run's, which then finishes.
TEST(StaleTemporaries, ATemporaryFileOfARunGoingOnIsNeverRemoved) {
  ScratchDir dir;
  dir.InstallSample();
  const int write = FirstWrite(dir);
  ASSERT_GT(write, 0);
  const std::string stale = dir.File(".RANKING.ANS.kv-St4le1");
  WriteBytes(stale, "left by a run killed last week");

  FaultPlan hold = SignalAt(write, "STOP", false);
  hold.fakeTime = kFakeTime;
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("LD_PRELOAD=", 0) != 0 && entry.rfind("ASAN_OPTIONS=", 0) != 0) {
      env.push_back(entry);
    }
  }
  for (const std::string& entry : FaultEnvironment(hold)) env.push_back(entry);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> arguments = {KV_BINARY, "-R", "-I"};
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.Path().c_str());
  pid_t first = 0;
  ASSERT_EQ(posix_spawn(&first, KV_BINARY, &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, WUNTRACED), first);
  ASSERT_TRUE(WIFSTOPPED(status));

  std::vector<std::string> held;
  for (const std::string& path : TemporaryFilesBelow(dir.Path())) {
    if (path != stale) held.push_back(path);
  }
  ASSERT_EQ(held.size(), 1u);
  const std::string heldBytes = ReadBytes(held[0]);

  const RunResult second = RunKolVane(dir.Path(), {"-R", "-I"}, AtFakeTime());
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_FALSE(PathExists(stale));
  EXPECT_EQ(TemporaryFilesBelow(dir.Path()), held);
  EXPECT_EQ(ReadBytes(held[0]), heldBytes);
  ExpectCompleteBulletins(dir);

  kill(first, SIGCONT);
  ASSERT_EQ(waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(TemporaryFilesBelow(dir.Path()), std::vector<std::string>{});
  ExpectCompleteBulletins(dir);
}

}  // namespace
}  // namespace kv::testing
