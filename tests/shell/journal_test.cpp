// Under systemd standard error is the journal: each line there carries its priority, so that
// `journalctl -p warning` finds warnings and errors. Anywhere else the lines stay as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"

namespace kv::testing {
namespace {

// Runs kol-vane with JOURNAL_STREAM set, as systemd sets it, to the device and inode of the
// file `stream` is: its own standard error, unless another is named.
RunResult RunUnderJournal(const ScratchDir& dir, const std::vector<std::string>& arguments,
                          const char* stream = "/dev/stderr") {
  RunOptions options;
  options.launcher = {"/bin/sh", "-c",
                      std::string("JOURNAL_STREAM=$(stat -L -c %d:%i ") + stream +
                          ") && export JOURNAL_STREAM && exec \"$@\"",
                      "sh"};
  return RunKolVane(dir.Path(), arguments, options);
}

RunResult RunWithJournalStream(const ScratchDir& dir, const std::vector<std::string>& arguments,
                               const std::string& value) {
  RunOptions options;
  options.extraEnvironment = {"JOURNAL_STREAM=" + value};
  return RunKolVane(dir.Path(), arguments, options);
}

RunResult RunWithoutJournal(const ScratchDir& dir, const std::vector<std::string>& arguments) {
  RunOptions options;
  // An empty value is no device and inode; the variable inherited from a test run under
  // systemd must not count.
  options.extraEnvironment = {"JOURNAL_STREAM="};
  return RunKolVane(dir.Path(), arguments, options);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct Board {
  const char* what;
  const char* flavours;       // line 5 of KOL-VANE.CFG
  const char* gameDirectory;  // line 4
  bool damagedGame;           // GAME/VRN01.DAT cut short
  std::vector<std::string> arguments;
  const char* prefix;  // of every line on standard error
  const char* says;    // part of the plain text
};

const Board kBoards[] = {
    {"no bulletin switched on", "000", "GAME", false, {"-R"}, "<4>", "warning"},
    {"a damaged game file", "111", "GAME", true, {"-I"}, "<4>", "VRN01.DAT"},
    {"the game directory missing", "111", "NOGAME", false, {"-R", "-I"}, "<3>", "not found"},
    {"an unknown option", "111", "GAME", false, {"--no-such-option"}, "<3>", "--no-such-option"},
};

// Standard error with the board's directory as "@": the lines name files by absolute paths, and
// each run has a board of its own.
std::string InBoard(std::string text, const ScratchDir& dir) {
  for (std::size_t at = text.find(dir.Path()); at != std::string::npos; at = text.find(dir.Path()))
    text.replace(at, dir.Path().size(), "@");
  return text;
}

void InstallBoard(const ScratchDir& dir, const Board& board) {
  dir.InstallSample();
  SetLine(dir.File("KOL-VANE.CFG"), 4, board.gameDirectory);
  SetLine(dir.File("KOL-VANE.CFG"), 5, board.flavours);
  if (board.damagedGame) std::filesystem::resize_file(dir.File("GAME/VRN01.DAT"), 10);
}

TEST(Journal, EveryLineOnStandardErrorCarriesItsPriority) {
  for (const Board& board : kBoards) {
    SCOPED_TRACE(board.what);
    ScratchDir plainDir;
    InstallBoard(plainDir, board);
    const RunResult plain = RunWithoutJournal(plainDir, board.arguments);
    ScratchDir journalDir;
    InstallBoard(journalDir, board);
    const RunResult journal = RunUnderJournal(journalDir, board.arguments);

    EXPECT_EQ(journal.status, plain.status);
    EXPECT_EQ(journal.out, plain.out);
    EXPECT_NE(plain.err.find(board.says), std::string::npos) << plain.err;
    const std::vector<std::string> plainLines = Lines(InBoard(plain.err, plainDir));
    const std::vector<std::string> journalLines = Lines(InBoard(journal.err, journalDir));
    ASSERT_FALSE(journalLines.empty());
    ASSERT_EQ(journalLines.size(), plainLines.size()) << journal.err;
    for (std::size_t i = 0; i < journalLines.size(); ++i) {
      // The plain line, behind the prefix, byte for byte.
      EXPECT_EQ(journalLines[i], board.prefix + plainLines[i]);
      EXPECT_NE(plainLines[i].rfind('<', 0), 0U) << plainLines[i];
    }
  }
}

TEST(Journal, NoPrefixWhenStandardErrorIsNotTheJournal) {
  const Board& board = kBoards[2];  // the error screen and the line naming the file
  ScratchDir plainDir;
  InstallBoard(plainDir, board);
  const RunResult plain = RunWithoutJournal(plainDir, board.arguments);
  ASSERT_FALSE(plain.err.empty());
  const std::string plainErr = InBoard(plain.err, plainDir);

  // The variable left over while standard error went elsewhere: a redirection in a script the
  // unit runs.
  ScratchDir elsewhere;
  InstallBoard(elsewhere, board);
  EXPECT_EQ(InBoard(RunUnderJournal(elsewhere, board.arguments, "/dev/stdout").err, elsewhere),
            plainErr);

  // Unset, and values that name no device and inode.
  for (const char* value : {"", "12", ":", "12:", ":34", "a:b", "1:2:3", "-1:-2", "0x10:0x20",
                            "99999999999999999999999:1"}) {
    SCOPED_TRACE(value);
    ScratchDir dir;
    InstallBoard(dir, board);
    EXPECT_EQ(InBoard(RunWithJournalStream(dir, board.arguments, value).err, dir), plainErr);
  }
  ScratchDir unset;
  InstallBoard(unset, board);
  RunOptions options;
  options.launcher = {"/usr/bin/env", "-u", "JOURNAL_STREAM"};
  EXPECT_EQ(InBoard(RunKolVane(unset.Path(), board.arguments, options).err, unset), plainErr);
}

}  // namespace
}  // namespace kv::testing
