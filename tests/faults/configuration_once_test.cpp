// One run, one configuration: KOL-VANE.CFG and VRN.CFG are each read once, and every later use
// in the run takes that reading, however the files change meanwhile. The run is held where it
// used to read a file again (waiting, beside the game, for the game's lock on it) while another
// configuration is renamed over it, as a save from -C does.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "faults/faults.h"
#include "faults/lock_holder.h"
#include "support/process.h"

namespace kv::testing {
namespace {

using namespace std::chrono_literals;

const char* const kFakeTime = "2026-06-21 13:45:00";

// The sample beside the game (SharedOpen on), and one more copy of `file` beside it, named
// `file`.NEW, with `changes` (line, text) made.
struct Change {
  std::size_t line;
  std::string text;
};
void InstallWithSecondCopy(const ScratchDir& dir, const std::string& file,
                           const std::vector<Change>& changes) {
  dir.InstallSample();
  SetLine(dir.File("GAME/VRN.CFG"), 16, "Y");
  const std::string copy = dir.File(file + ".NEW");
  std::filesystem::copy_file(dir.File(file), copy);
  for (const Change& change : changes) SetLine(copy, change.line, change.text);
}

// The ranking bulletins of a plain run, one after another: ANSI, CODED, ASCII.
std::vector<std::string> Bulletins(const ScratchDir& dir) {
  return {ReadBytes(dir.File("RANKING.ANS")), ReadBytes(dir.File("RANKING.BBS")),
          ReadBytes(dir.File("RANKING.TXT"))};
}

std::vector<std::string> BulletinsOfAPlainRun(const std::string& file,
                                              const std::vector<Change>& changes, bool changed) {
  ScratchDir dir;
  InstallWithSecondCopy(dir, file, changes);
  if (changed) std::filesystem::rename(dir.File(file + ".NEW"), dir.File(file));
  FaultPlan plan;
  plan.fakeTime = kFakeTime;
  const RunResult run = RunWithFaults(KV_BINARY, dir.Path(), {"-R"}, plan);
  EXPECT_EQ(run.status, 0) << run.err;
  return Bulletins(dir);
}

// How many times the run has opened a file whose name ends in `name`, by its log.
int OpensOf(const std::string& log, const std::string& name) {
  int opens = 0;
  for (const FileOperation& op : ReadOperationSequence(log)) {
    if (op.kind == "read-open" && op.file.size() >= name.size() &&
        op.file.compare(op.file.size() - name.size(), name.size(), name) == 0) {
      ++opens;
    }
  }
  return opens;
}

// Starts `kol-vane -R` in `dir` under the injector's `plan`, standard error to `errPath`; the
// process id, or 0.
pid_t StartRanking(const ScratchDir& dir, const FaultPlan& plan, const std::string& errPath) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("LD_PRELOAD=", 0) != 0 && entry.rfind("ASAN_OPTIONS=", 0) != 0) {
      env.push_back(entry);
    }
  }
  for (const std::string& entry : FaultEnvironment(plan)) env.push_back(entry);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> arguments = {KV_BINARY, "-R"};
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, dir.Path().c_str());
  pid_t run = 0;
  if (posix_spawn(&run, KV_BINARY, &actions, nullptr, argv.data(), envp.data()) != 0) run = 0;
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

TEST(ConfigurationOnce, AConfigurationSavedDuringTheRunChangesNothingOfIt) {
  struct Case {
    const char* file;  // in the installation
    std::vector<Change> changes;
  };
  const std::vector<Change> colours = [] {
    std::vector<Change> lines = {{2, "Another Board Entirely"}};
    for (std::size_t line = 13; line <= 62; line += 2) lines.push_back({line, "14"});
    return lines;
  }();
  const Case cases[] = {
      // The sysop's name and every colour.
      {"KOL-VANE.CFG", colours},
      // Points per rank and the points a player needs to be ranked.
      {"GAME/VRN.CFG", {{29, "7"}, {30, "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<std::string> before = BulletinsOfAPlainRun(c.file, c.changes, false);
    const std::vector<std::string> after = BulletinsOfAPlainRun(c.file, c.changes, true);
    for (std::size_t i = 0; i < before.size(); ++i) {
      ASSERT_NE(before[i], after[i]) << "the second configuration must show in bulletin " << i;
    }

    ScratchDir logs;
    ScratchDir dir;
    InstallWithSecondCopy(dir, c.file, c.changes);
    const std::string file = dir.File(c.file);
    LockHolder game(file);
    ASSERT_TRUE(game.Locked());

    FaultPlan plan = ProbeReads(logs.File("ops"));
    plan.fakeTime = kFakeTime;
    const std::string errPath = logs.File("stderr");
    const pid_t run = StartRanking(dir, plan, errPath);
    ASSERT_GT(run, 0);

    // The first reading takes no lock (SharedOpen is not known yet); the second open is the
    // one that waits for the game's lock. The lock is held until the other file is in place.
    const std::string name = std::filesystem::path(c.file).filename().string();
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (OpensOf(logs.File("ops"), name) < 2 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(5ms);
    }
    const bool waiting = OpensOf(logs.File("ops"), name) >= 2;
    std::filesystem::rename(file + ".NEW", file);
    game.Release();
    int status = 0;
    ASSERT_EQ(waitpid(run, &status, 0), run);
    ASSERT_TRUE(waiting) << "the run never came to wait for the lock";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadBytes(errPath);
    EXPECT_EQ(ReadBytes(errPath), "");
    const std::vector<std::string> written = Bulletins(dir);
    for (std::size_t i = 0; i < written.size(); ++i) {
      EXPECT_TRUE(written[i] == before[i]) << "bulletin " << i << " is not the first reading's";
    }
  }
}

// The file gone after its first reading: the run goes on with what it read, without a word.
TEST(ConfigurationOnce, AFileRemovedAfterItsFirstReadingIsNotMissed) {
  for (const char* file : {"KOL-VANE.CFG", "GAME/VRN.CFG"}) {
    SCOPED_TRACE(file);
    const std::vector<std::string> before = BulletinsOfAPlainRun(file, {}, false);
    ScratchDir logs;
    ScratchDir dir;
    InstallWithSecondCopy(dir, file, {});
    // Held at the first opening of the other configuration file after this one was read.
    FaultPlan probe = ProbeReads(logs.File("ops"));
    probe.fakeTime = kFakeTime;
    ASSERT_EQ(RunWithFaults(KV_BINARY, dir.Path(), {"-R"}, probe).status, 0);
    const std::string self = std::filesystem::path(file).filename().string();
    const std::string other = self == "VRN.CFG" ? "KOL-VANE.CFG" : "VRN.CFG";
    bool read = false;
    int held = 0;
    for (const FileOperation& op : ReadOperationLog(logs.File("ops"))) {
      if (op.kind != "read-open") continue;
      if (op.file.find(self) != std::string::npos) read = true;
      if (read && op.file.find(other) != std::string::npos) {
        held = op.n;
        break;
      }
    }
    ASSERT_GT(held, 0);
    for (const char* bulletin : {"RANKING.ANS", "RANKING.BBS", "RANKING.TXT"}) {
      std::filesystem::remove(dir.File(bulletin));
    }
    FaultPlan hold = SignalAt(held, "STOP", false);
    hold.reads = true;
    hold.fakeTime = kFakeTime;
    const std::string errPath = logs.File("stderr");
    const pid_t run = StartRanking(dir, hold, errPath);
    ASSERT_GT(run, 0);
    int status = 0;
    ASSERT_EQ(waitpid(run, &status, WUNTRACED), run);
    ASSERT_TRUE(WIFSTOPPED(status));
    std::filesystem::remove(dir.File(file));
    kill(run, SIGCONT);
    ASSERT_EQ(waitpid(run, &status, 0), run);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadBytes(errPath);
    EXPECT_EQ(ReadBytes(errPath), "");
    const std::vector<std::string> written = Bulletins(dir);
    for (std::size_t i = 0; i < written.size(); ++i) {
      EXPECT_TRUE(written[i] == before[i]) << "bulletin " << i;
    }
  }
}

}  // namespace
}  // namespace kv::testing
