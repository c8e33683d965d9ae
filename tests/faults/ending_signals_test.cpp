// Every signal that ends the program from outside, and a file-size limit, in the middle of the
// nightly run: no temporary file stays behind, the old bulletins stay, and the run ends the way
// the signal or the failed write says.
#include <gtest/gtest.h>
#include <signal.h>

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

void SetOldBulletins(const ScratchDir& dir) {
  for (const std::string& name : kBulletins) WriteBytes(dir.File(name), "yesterday's " + name);
}

void ExpectOldBulletins(const ScratchDir& dir) {
  for (const std::string& name : kBulletins) {
    EXPECT_EQ(ReadBytes(dir.File(name)), "yesterday's " + name) << name;
  }
}

// The n of the first write into the temporary file of the first bulletin: the run is then in
// the middle of a bulletin, with a temporary file on the disk.
int FirstWrite(const ScratchDir& dir, const std::vector<std::string>& arguments) {
  ScratchDir logs;
  FaultPlan probe = Probe(logs.File("ops"));
  probe.fakeTime = kFakeTime;
  const RunResult run = RunWithFaults(KV_BINARY, dir.Path(), arguments, probe);
  EXPECT_EQ(run.status, 0) << run.err;
  for (const FileOperation& op : ReadOperationLog(logs.File("ops"))) {
    if (op.kind == "write") return op.n;
  }
  return 0;
}

TEST(EndingSignals, EachEndsTheRunByItselfWithoutATemporaryFile) {
  ScratchDir dir;
  dir.InstallSample();
  SetOldBulletins(dir);
  const int write = FirstWrite(dir, {"-R", "-I"});
  ASSERT_GT(write, 0);
  for (const EndingSignal& signal : EndingSignals()) {
    for (const bool after : {false, true}) {
      SCOPED_TRACE("SIG" + signal.name + (after ? " right after" : " right before") +
                   " the first write");
      SetOldBulletins(dir);
      FaultPlan plan = SignalAt(write, signal.name, after);
      plan.fakeTime = kFakeTime;
      const RunResult run = RunWithFaults(KV_BINARY, dir.Path(), {"-R", "-I"}, plan);
      EXPECT_EQ(run.status, 128 + signal.number);
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(TemporaryFilesBelow(dir.Path()), std::vector<std::string>{});
      for (const std::string& file : TemporaryFilesBelow(dir.Path())) {
        std::filesystem::remove(file);
      }
      ExpectOldBulletins(dir);
    }
  }
}

// Under a file-size limit (ulimit -f) a write past it fails as on a full disk, instead of the
// signal killing the run with its temporary file left behind.
TEST(EndingSignals, FileSizeLimitIsAWriteError) {
  ScratchDir dir;
  dir.InstallSample();
  SetOldBulletins(dir);
  RunOptions options;
  options.fakeTime = kFakeTime;
  // 2 blocks: 1 or 2 KB whatever the shell's block size; the first bulletin is larger.
  options.launcher = {"/bin/sh", "-c", "ulimit -f 2 && exec \"$0\" \"$@\""};
  const RunResult run = RunKolVane(dir.Path(), {"-R", "-I"}, options);
  EXPECT_EQ(run.status, 74);
  EXPECT_EQ(run.err, "kol-vane: " + dir.Path() +
                         "/RANKING.ANS: File too large (from KOL-VANE.CFG line 9)\n");
  EXPECT_EQ(TemporaryFilesBelow(dir.Path()), std::vector<std::string>{});
  ExpectOldBulletins(dir);
}

}  // namespace
}  // namespace kv::testing
