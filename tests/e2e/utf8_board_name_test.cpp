// A board name typed in UTF-8 into KOL-VANE.CFG (code page 437), through the real binary: the
// check names the line and the command that converts the file, the jobs warn once and write the
// bytes as they are, and the converted file writes the bulletins of the code page 437 board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bulletin_runs.h"
#include "support/process.h"
#include "support/tmux.h"

namespace kv::testing {
namespace {

const std::vector<std::string> kOutputs = {"RANKING.TXT", "RANKING.ANS", "RANKING.BBS",
                                           "INFO.TXT",    "INFO.ANS",    "INFO.BBS",
                                           "rank.html",   "rank.json"};
const std::vector<std::string> kRun = {"-R", "-I", "--html-ranking=rank.html",
                                       "--json-ranking=rank.json"};

std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(Utf8BoardName, CheckTellsTheMendingCommandAndTheJobsWarnOnce) {
  ScratchDir typed;
  typed.InstallSample();
  SetLine(typed.File("KOL-VANE.CFG"), 2, "Caf\xC3\xA9");
  ScratchDir cp437;
  cp437.InstallSample();
  SetLine(cp437.File("KOL-VANE.CFG"), 2, "Caf\x82");
  const std::string config = typed.File("KOL-VANE.CFG");

  const RunResult check = RunBoard(typed, {"--check"});
  EXPECT_EQ(check.status, 65);
  EXPECT_EQ(check.out, "kol-vane: check: 8 files read, 1 problem (on standard error)\n");
  ASSERT_EQ(Lines(check.err), 1u) << check.err;
  EXPECT_EQ(check.err.find("kol-vane: " + config +
                           " line 2: \"Caf\xE2\x94\x9C\xE2\x8C\x90\" is UTF-8 text (typed as "
                           "\"Caf\xC3\xA9\")"),
            0u)
      << check.err;

  // The run goes on, its status unchanged, and writes the line's bytes as they are.
  const RunResult run = RunBoard(typed, kRun);
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(Lines(run.err), 1u) << run.err;
  EXPECT_EQ(run.err.find("kol-vane: warning: " + config + " line 2: UTF-8 text"), 0u) << run.err;
  EXPECT_NE(ReadBytes(typed.File("RANKING.TXT")).find("Caf\xC3\xA9 "), std::string::npos);
  EXPECT_EQ(RunBoard(typed, {"-I"}).err, run.err);

  // The command as the check gives it, run by a shell in another directory, mends the file.
  const std::string marker = "to convert the file: ";
  const std::size_t at = check.err.find(marker);
  ASSERT_NE(at, std::string::npos);
  const std::string command =
      check.err.substr(at + marker.size(), check.err.size() - at - marker.size() - 1);
  EXPECT_EQ(command, "iconv -f UTF-8 -t CP437 " + config + " > " + config + ".cp437 && mv " +
                         config + ".cp437 " + config);
  int status = -1;
  tmux_detail::Run({"sh", "-c", "cd / && " + command}, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(ReadBytes(config), ReadBytes(cp437.File("KOL-VANE.CFG")));
  EXPECT_EQ(RunBoard(typed, {"--check"}).status, 0);
  const RunResult mended = RunBoard(typed, kRun);
  EXPECT_EQ(mended.status, 0);
  EXPECT_EQ(mended.err, "");
  ASSERT_EQ(RunBoard(cp437, kRun).status, 0);
  EXPECT_EQ(typed.Entries(), cp437.Entries());  // no temporary left
  for (const std::string& file : kOutputs) {
    EXPECT_TRUE(ReadBytes(typed.File(file)) == ReadBytes(cp437.File(file))) << file;
  }
}

}  // namespace
}  // namespace kv::testing
