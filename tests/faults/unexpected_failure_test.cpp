// Under a process limit that refuses every new thread, on a winners file of a megabyte, whose
// flavours are written in one pass: the run needs no thread of its own and writes every bulletin
// as it always does.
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

TEST(UnexpectedFailure, NoNewThreadIsNeeded) {
  ScratchDir dir;
  dir.InstallSample();
  WriteBytes(dir.File("GAME/WINNERS.VRN"), ManyRecords());
  const std::vector<std::string> bulletins = {"RANKING.ANS", "RANKING.BBS", "RANKING.TXT"};
  FaultPlan plan;
  plan.fakeTime = "2026-06-21 13:45:00";
  ASSERT_EQ(RunWithFaults(KV_BINARY, dir.Path(), {"-R"}, plan).status, 0);
  std::vector<std::string> complete;
  for (const std::string& name : bulletins) complete.push_back(ReadBytes(dir.File(name)));

  for (const std::string& name : bulletins) WriteBytes(dir.File(name), "yesterday\r\n");
  plan.noThreads = true;
  const RunResult run = RunWithFaults(KV_BINARY, dir.Path(), {"-R"}, plan);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (std::size_t i = 0; i < bulletins.size(); ++i) {
    EXPECT_TRUE(ReadBytes(dir.File(bulletins[i])) == complete[i]) << bulletins[i];
  }
  EXPECT_EQ(TemporaryFilesBelow(dir.Path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace kv::testing
