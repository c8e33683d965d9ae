// Runs without a terminal (cron, a maintenance batch): nothing is shown, nothing waits.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/process.h"

namespace kv::testing {
namespace {

TEST(Headless, HelpWindowBecomesTheConsoleHelpOnStandardOutput) {
  ScratchDir dir;
  RunResult run = RunKolVane(dir.Path(), {});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 19);
  EXPECT_NE(run.out.find("   /R - Runs the Terra Vorn Ranking Utility\n"), std::string::npos);
  EXPECT_EQ(run.out.find("\x1B"), std::string::npos);  // no terminal control at all
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kv::testing
