// The configuration program on a real 80 x 25 terminal when the save fails: the sysop edits the
// name, answers the exit dialog, and the disk refuses. The program stays, says what failed in a
// window, keeps every edit and lets the sysop answer again; KOL-VANE.CFG is as it was until a
// save succeeds, and the terminal is given back as the shell had it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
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
constexpr const char* kNotSaved = "[Not Saved]";

// Starts -C, changes the sysop name and answers the exit dialog with Enter (save).
void EditAndAnswer(TmuxSession& tmux) {
  ASSERT_TRUE(tmux.WaitForText(kTitle)) << tmux.CapturePlain();
  ASSERT_EQ(tmux.PaneFormat("#{alternate_on}"), "1");
  tmux.SendKeys({"Enter"});
  tmux.SendText(kNewName);
  ASSERT_TRUE(tmux.WaitForText(kNewName)) << tmux.CapturePlain();
  tmux.SendKeys({"Enter", "Escape"});
  ASSERT_TRUE(tmux.WaitForText(kDialog)) << tmux.CapturePlain();
  tmux.SendKeys({"Enter"});
}

// The same, and waits for the end.
void EditAndSave(TmuxSession& tmux) {
  EditAndAnswer(tmux);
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

TEST(ConfigSaveFaultsOnTerminal, FailedSaveKeepsTheEditsForASecondAnswer) {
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
    EditAndAnswer(tmux);
    // The program stays, with a window that names the file and the cause; the file is as it
    // was and no temporary is left beside it.
    ASSERT_TRUE(tmux.WaitForText(kNotSaved)) << tmux.CapturePlain();
    const std::string screen = tmux.CapturePlain();
    EXPECT_NE(screen.find(dir.File("KOL-VANE.CFG")), std::string::npos) << screen;
    EXPECT_NE(screen.find(std::strerror(ErrnoValue(c.error))), std::string::npos) << screen;
    EXPECT_EQ(ReadBytes(dir.File("KOL-VANE.CFG")), original);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"KOL-VANE.CFG"});
    // A key takes the window away and the dialog asks again; this time the disk takes it, and
    // the edit made before the failure is what is saved.
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForTextGone(kNotSaved)) << tmux.CapturePlain();
    ASSERT_TRUE(tmux.WaitForText(kDialog)) << tmux.CapturePlain();
    tmux.SendKeys({"y"});
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.CapturePlain();
    EXPECT_EQ(tmux.ExitStatus(), 0);
    EXPECT_NE(ReadBytes(dir.File("KOL-VANE.CFG")).find(kNewName), std::string::npos);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"KOL-VANE.CFG"});

    // The terminal as the shell had it: normal screen, cursor shown, line editing and echo on.
    EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "1");
    const std::string modes = tmux.TerminalModesAfterExit();
    EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
    EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
    EXPECT_NE(modes.find(" icrnl"), std::string::npos) << modes;
    EXPECT_EQ(ShownLines(tmux.CapturePlain()), std::vector<std::string>{});
  }
}

// A save into a directory the sysop may not write: the window says so, the sysop makes the
// directory writable from another terminal and answers Y again; or leaves with N, and the file
// is as it was.
TEST(ConfigSaveFaultsOnTerminal, ReadOnlyDirectoryThenChmodSavesTheEdits) {
  REQUIRE_TMUX();
  // Root writes any directory: the program is then run as nobody, in a board nobody owns.
  const bool root = geteuid() == 0;
  if (root && access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv as root";
  const std::string original = ReadBytes(std::string(KV_SOURCE_DIR) + "/samples/KOL-VANE.CFG");
  for (const char* second : {"y", "n"}) {
    SCOPED_TRACE(std::string("second answer ") + second);
    ScratchDir top;
    const std::string board = top.File("board");
    std::filesystem::create_directory(board);
    WriteBytes(board + "/KOL-VANE.CFG", original);
    TmuxOptions options;
    std::vector<std::string> arguments = {"-C"};
    if (root) {
      chmod(top.Path().c_str(), 0755);
      ASSERT_EQ(chown(board.c_str(), 65534, 65534), 0);
      ASSERT_EQ(chown((board + "/KOL-VANE.CFG").c_str(), 65534, 65534), 0);
      options.program = "/usr/bin/setpriv";
      arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", KV_BINARY, "-C"};
    }
    chmod(board.c_str(), 0555);
    TmuxSession tmux(board, arguments, options);
    EditAndAnswer(tmux);
    ASSERT_TRUE(tmux.WaitForText(kNotSaved)) << tmux.CapturePlain();
    EXPECT_NE(tmux.CapturePlain().find("Permission denied"), std::string::npos)
        << tmux.CapturePlain();
    chmod(board.c_str(), 0755);
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForText(kDialog)) << tmux.CapturePlain();
    tmux.SendKeys({second});
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.CapturePlain();
    EXPECT_EQ(tmux.ExitStatus(), 0);
    const std::string saved = ReadBytes(board + "/KOL-VANE.CFG");
    if (std::string(second) == "y") {
      std::string expected = original;
      const std::size_t name = expected.find("\r\n") + 2;
      expected.replace(name, expected.find("\r\n", name) - name, kNewName);
      EXPECT_EQ(saved, expected);
    } else {
      EXPECT_EQ(saved, original);
    }
    EXPECT_EQ(EntriesOf(board), std::vector<std::string>{"KOL-VANE.CFG"});
  }
}

// A KOL-VANE.CFG made read-only is not replaced, though the directory may be written: the
// window says why, and N leaves it as it was, mode and inode too.
TEST(ConfigSaveFaultsOnTerminal, ReadOnlyConfigurationFileIsLeftAsItIs) {
  REQUIRE_TMUX();
  ScratchDir dir;
  const std::string original = ReadBytes(std::string(KV_SOURCE_DIR) + "/samples/KOL-VANE.CFG");
  WriteBytes(dir.File("KOL-VANE.CFG"), original);
  chmod(dir.File("KOL-VANE.CFG").c_str(), 0444);
  struct stat before {};
  stat(dir.File("KOL-VANE.CFG").c_str(), &before);
  TmuxSession tmux(dir.Path(), {"-C"});
  EditAndAnswer(tmux);
  ASSERT_TRUE(tmux.WaitForText(kNotSaved)) << tmux.CapturePlain();
  EXPECT_NE(tmux.CapturePlain().find("read-only"), std::string::npos) << tmux.CapturePlain();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText(kDialog)) << tmux.CapturePlain();
  tmux.SendKeys({"n"});
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.CapturePlain();
  EXPECT_EQ(tmux.ExitStatus(), 0);
  struct stat after {};
  stat(dir.File("KOL-VANE.CFG").c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0444u);
  EXPECT_EQ(ReadBytes(dir.File("KOL-VANE.CFG")), original);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"KOL-VANE.CFG"});
}

}  // namespace
}  // namespace kv::testing
