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

// Cron mails standard output and standard error together: the mail of a run that failed starts
// with the line saying why, the screen's text after it.
TEST(Headless, TheReasonComesBeforeTheScreensText) {
#ifdef _WIN32
  GTEST_SKIP() << "both streams into one needs a POSIX shell; the ending is the hosts' shared code";
#endif
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string first;  // the first line, "@" the scratch directory
    std::string after;  // found after it
  } cases[] = {
      {{"-R"},
       78,
       "kol-vane: KOL-VANE.CFG: not found in @ (run in the board's directory, or give it with "
       "--directory=DIR)\n",
       "Your KOL-VANE.CFG file could not be found."},
      {{"R", "I"},
       64,
       "kol-vane: 'R', 'I' are no switches, so no job ran; the switches are -C, -R and -I "
       "(kol-vane -? lists them all)\n",
       "   /R - Runs the Terra Vorn Ranking Utility\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    ScratchDir dir;
    RunOptions options;
    options.launcher = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"};
    const RunResult run = RunKolVane(dir.Path(), c.arguments, options);
    EXPECT_EQ(run.status, c.status);
    std::string first = c.first;
    if (const std::size_t at = first.find('@'); at != std::string::npos) {
      first.replace(at, 1, dir.Path());
    }
    EXPECT_EQ(run.out.substr(0, first.size()), first) << run.out;
    EXPECT_NE(run.out.find(c.after, first.size()), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(first, 1), std::string::npos) << "said once";
  }
}

}  // namespace
}  // namespace kv::testing
