// The configuration program on a real 80 x 25 terminal when the save fails: the sysop edits the
// name, answers the exit dialog, and the disk refuses. The program must give the terminal back
// (normal screen, cursor shown, line editing on) and only then say what failed, in one line,
// with KOL-VANE.CFG as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "faults/faults.h"
#include "support/process.h"
#include "support/tmux.h"

namespace kv::testing {
namespace {

constexpr const char* kTitle = "Vek Kol-Vane Configuration";
constexpr const char* kDialog = "Save Your Changes (Y/n)?";
constexpr const char* kNewName = "Night Owl BBS";

// Starts -C under the injector, changes the sysop name, saves, and waits for the end.
void EditAndSave(TmuxSession& tmux) {
  ASSERT_TRUE(tmux.WaitForText(kTitle)) << tmux.CapturePlain();
  ASSERT_EQ(tmux.PaneFormat("#{alternate_on}"), "1");
  tmux.SendKeys({"Enter"});
  tmux.SendText(kNewName);
  ASSERT_TRUE(tmux.WaitForText(kNewName)) << tmux.CapturePlain();
  tmux.SendKeys({"Enter", "Escape"});
  ASSERT_TRUE(tmux.WaitForText(kDialog)) << tmux.CapturePlain();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.CapturePlain();
}

TmuxOptions UnderInjector(const FaultPlan& plan) {
  TmuxOptions options;
  options.programEnvironment = FaultEnvironment(plan);
  return options;
}

// The lines of a plain capture that are not blank.
std::vector<std::string> ShownLines(const std::string& capture) {
  std::vector<std::string> lines;
  std::istringstream in(capture);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
  }
  return lines;
}

TEST(ConfigSaveFaultsOnTerminal, FailedSaveRestoresTheTerminalThenSaysWhatFailed) {
  REQUIRE_TMUX();
  ScratchDir logs;
  ScratchDir dir;
  const std::string original = ReadBytes(std::string(KV_SOURCE_DIR) + "/samples/KOL-VANE.CFG");
  WriteBytes(dir.File("KOL-VANE.CFG"), original);

  // Without a fault: the save is the only thing the program does to the disk.
  std::vector<FileOperation> operations;
  {
    TmuxSession tmux(dir.Path(), {"-C"}, UnderInjector(Probe(logs.File("ops"))));
    EditAndSave(tmux);
    ASSERT_EQ(tmux.ExitStatus(), 0) << tmux.CapturePlain();
    operations = ReadOperationLog(logs.File("ops"));
    std::vector<std::string> kinds;
    for (const FileOperation& op : operations) kinds.push_back(op.kind);
    ASSERT_EQ(kinds,
              (std::vector<std::string>{"create", "write", "fsync", "close", "rename", "fsync"}));
    ASSERT_NE(ReadBytes(dir.File("KOL-VANE.CFG")).find(kNewName), std::string::npos);
  }

  struct Case {
    const char* kind;
    const char* error;
  };
  for (const Case& c : {Case{"write", "ENOSPC"}, Case{"rename", "EROFS"}, Case{"create", "EACCES"},
                        Case{"fsync", "EIO"}}) {
    SCOPED_TRACE(std::string(c.kind) + " fails with " + c.error);
    int n = 0;
    for (const FileOperation& op : operations) {
      if (op.kind == c.kind) {
        n = op.n;
        break;
      }
    }
    ASSERT_GT(n, 0);
    WriteBytes(dir.File("KOL-VANE.CFG"), original);
    TmuxSession tmux(dir.Path(), {"-C"}, UnderInjector(FailAt(n, c.error)));
    EditAndSave(tmux);
    EXPECT_EQ(tmux.ExitStatus(), 74);
    EXPECT_EQ(ReadBytes(dir.File("KOL-VANE.CFG")), original);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"KOL-VANE.CFG"});

    // The terminal as the shell had it: normal screen, cursor shown, line editing and echo on.
    EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "1");
    const std::string modes = tmux.TerminalModesAfterExit();
    EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
    EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
    EXPECT_NE(modes.find(" icrnl"), std::string::npos) << modes;
    // On that screen, nothing but the one line, from its first column.
    std::string line = FileErrorLine("KOL-VANE.CFG", c.error);
    line.pop_back();
    EXPECT_EQ(ShownLines(tmux.CapturePlain()), std::vector<std::string>{line});
  }
}

}  // namespace
}  // namespace kv::testing
