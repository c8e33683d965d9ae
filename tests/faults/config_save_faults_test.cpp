// Saving KOL-VANE.CFG when the machine fails: every file operation of a save is made to fail in
// turn, with each error a real disk or mount gives for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "faults/faults.h"
#include "support/config_file.h"
#include "support/process.h"

namespace kv::testing {
namespace {

std::string SysopConfig(const std::string& sysop) {
  ConfigFile config;
  config.settings[kSysopLine] = sysop;
  config.colours = ColourValues([](int i) { return std::to_string(i % 16); });
  return config.Bytes();
}

TEST(ConfigSaveFaults, ProbeSeesEveryStepOfTheSafeWriter) {
  ScratchDir logs;
  ScratchDir dir;
  WriteBytes(dir.File("KOL-VANE.CFG"), SysopConfig("Old Sysop"));
  const std::string log = logs.File("ops");
  RunResult run = RunWithFaults(KV_SAVE_CONFIG, dir.Path(), {"New Sysop"}, Probe(log));
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> kinds;
  for (const FileOperation& op : ReadOperationLog(log)) kinds.push_back(op.kind);
  EXPECT_EQ(kinds,
            (std::vector<std::string>{"create", "write", "fsync", "close", "rename", "fsync"}));
  EXPECT_EQ(ReadBytes(dir.File("KOL-VANE.CFG")), SysopConfig("New Sysop"));
}

// With an old file and without one (the first save): after any failure the run ends with 74 and
// one line naming the file and the error, no temporary file is left, and the file is as it was,
// unless the failure came after the new file had replaced it (the directory's fsync).
TEST(ConfigSaveFaults, EveryFailingOperationLeavesTheOldFile) {
  for (const bool hadFile : {true, false}) {
    ScratchDir logs;
    ScratchDir dir;
    const std::string old = SysopConfig("Old Sysop");
    if (hadFile) WriteBytes(dir.File("KOL-VANE.CFG"), old);
    RunResult probe =
        RunWithFaults(KV_SAVE_CONFIG, dir.Path(), {"New Sysop"}, Probe(logs.File("ops")));
    ASSERT_EQ(probe.status, 0) << probe.err;
    const std::string saved = ReadBytes(dir.File("KOL-VANE.CFG"));
    const std::vector<FileOperation> operations = ReadOperationLog(logs.File("ops"));
    ASSERT_FALSE(operations.empty());

    bool renamed = false;
    for (const FileOperation& op : operations) {
      for (const std::string& error : RealisticErrors(op.kind)) {
        SCOPED_TRACE("operation " + std::to_string(op.n) + " (" + op.kind + " " + op.file +
                     ") fails with " + error + (hadFile ? "" : ", no file before"));
        if (hadFile) {
          WriteBytes(dir.File("KOL-VANE.CFG"), old);
        } else {
          std::filesystem::remove(dir.File("KOL-VANE.CFG"));
        }
        RunResult run =
            RunWithFaults(KV_SAVE_CONFIG, dir.Path(), {"New Sysop"}, FailAt(op.n, error));
        EXPECT_EQ(run.status, 74);
        EXPECT_EQ(run.err, FileErrorLine(dir.Path(), "KOL-VANE.CFG", error, ""));
        EXPECT_EQ(TemporaryFilesBelow(dir.Path()), std::vector<std::string>{});
        if (renamed) {
          EXPECT_EQ(ReadBytes(dir.File("KOL-VANE.CFG")), saved);
        } else if (hadFile) {
          EXPECT_EQ(ReadBytes(dir.File("KOL-VANE.CFG")), old);
        } else {
          EXPECT_FALSE(PathExists(dir.File("KOL-VANE.CFG")));
        }
      }
      renamed = renamed || op.kind == "rename";
    }
  }
}

}  // namespace
}  // namespace kv::testing
