// --check under the fault injector: a bulletin directory the system refuses to write, or a disk
// without room, ends the check with the very line the run ends with, before the night comes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "faults/faults.h"
#include "support/process.h"

namespace kv::testing {
namespace {

TEST(CheckFaults, UnwritableOrFullDiskEndsTheCheckAsTheRun) {
  for (const char* error : {"EACCES", "EROFS", "ENOSPC", "EDQUOT"}) {
    SCOPED_TRACE(error);
    ScratchDir dir;
    dir.InstallSample();
    // The first change either makes to the disk: the check's only ones are its trials.
    const RunResult checked =
        RunWithFaults(KV_BINARY, dir.Path(), {"--check", "-R", "-I"}, FailAt(1, error));
    const RunResult run = RunWithFaults(KV_BINARY, dir.Path(), {"-R", "-I"}, FailAt(1, error));
    EXPECT_EQ(checked.status, 74) << checked.err;
    EXPECT_EQ(run.status, 74) << run.err;
    EXPECT_NE(checked.err.find("RANKING.ANS: "), std::string::npos) << checked.err;
    EXPECT_EQ(checked.err, run.err);
    EXPECT_NE(checked.out.find(" read, 1 problem (on standard error)"), std::string::npos);
  }
  // Room for the trials' blocks: the write and its flush to the disk fail as the run's would.
  for (int at : {2, 3}) {
    ScratchDir dir;
    dir.InstallSample();
    const RunResult checked =
        RunWithFaults(KV_BINARY, dir.Path(), {"--check", "-R"}, FailAt(at, "ENOSPC"));
    EXPECT_EQ(checked.status, 74) << at;
    EXPECT_NE(checked.err.find("RANKING.ANS: No space left on device"), std::string::npos)
        << checked.err;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"GAME", "KOL-VANE.CFG"}));
  }
}

}  // namespace
}  // namespace kv::testing
