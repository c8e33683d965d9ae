// A failure main has no status of its own for: a thread the system will not start, as under a
// process limit, on a winners file large enough that the flavours are written side by side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "faults/faults.h"
#include "support/process.h"

namespace kv::testing {
namespace {

std::string ManyRecords() {
  std::string text;
  for (int i = 0; i < 6000; ++i) {
    text += "100,\"PLAYER " + std::to_string(i) + " " + std::string(160, 'Q') + "\"\r\n";
  }
  return text;
}

TEST(UnexpectedFailure, OneLineStatusSeventyAndNothingHalfWritten) {
  ScratchDir dir;
  dir.InstallSample();
  WriteBytes(dir.File("GAME/WINNERS.VRN"), ManyRecords());
  const std::vector<std::string> bulletins = {"RANKING.ANS", "RANKING.BBS", "RANKING.TXT"};
  for (const std::string& name : bulletins) WriteBytes(dir.File(name), "yesterday\r\n");

  FaultPlan plan;
  plan.noThreads = true;
  plan.fakeTime = "2026-06-21 13:45:00";
  const RunResult run = RunWithFaults(KV_BINARY, dir.Path(), {"-R"}, plan);
  EXPECT_EQ(run.status, 70);
  // One line, the program's name first, and no word of std::terminate.
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.rfind("kol-vane: ", 0), 0u) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
  for (const std::string& name : bulletins) {
    EXPECT_EQ(ReadBytes(dir.File(name)), "yesterday\r\n") << name;
  }
  EXPECT_EQ(TemporaryFilesBelow(dir.Path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace kv::testing
