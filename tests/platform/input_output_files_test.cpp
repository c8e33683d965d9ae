// Reading and writing files the same way on every host: lines the DOS way, Ctrl-Z, bytes held
// in memory, the safe writer's commit, and a run's held configuration files.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "support/input_lines.h"
#include "support/process.h"

namespace kv::platform {
namespace {

using kv::testing::LinesOf;
using kv::testing::ReadAllLines;
using kv::testing::ReadBytes;
using kv::testing::ScratchDir;
using kv::testing::WriteBytes;

TEST(InputFile, LinesEndAtCrAndCtrlZEndsTheFile) {
  ScratchDir dir;
  struct Case {
    std::string bytes;
    std::string lines;
  } cases[] = {
      {"a\r\nb\r\n", "[a][b]"},
      {"a\r\nb", "[a][b]"},
      {"a\rb\r", "[a][b]"},
      {"a\nb\r\n", "[a][b]"},  // a lone LF ends a line as CR LF does
      {"a\nb", "[a][b]"},
      {"a\n\nb\n", "[a][][b]"},
      {"a\r\n\nb", "[a][][b]"},  // CR LF is one line end, the LF after it another
      {"a\n\rb", "[a][][b]"},
      {"a\r\n\r\nb\r\n", "[a][][b]"},
      {"a\r\n\x1a"
       "b\r\n",
       "[a]"},
      {"ab\x1a", "[ab]"},
      {"", ""},
      {"\x1a", ""},
      {"\r\n", "[]"},
      {std::string("n\0l\r\n", 5), std::string("[n\0l]", 5)},
  };
  for (const Case& c : cases) {
    WriteBytes(dir.File("t.txt"), c.bytes);
    EXPECT_EQ(ReadAllLines(dir.File("t.txt")), c.lines);
  }
}

TEST(InputFile, ABulletinReadForTheViewerKeepsCrAsItsOnlyLineEnd) {
  ScratchDir dir;
  WriteBytes(dir.File("b.ans"), "a\nb\r\nc\rd");
  InputFile file = OpenForReading(Drives{}, dir.File("b.ans"), false);
  std::string all, line;
  while (file.ReadLine(line, InputFile::LineEnds::Cr)) all += "[" + line + "]";
  EXPECT_EQ(all, "[a\nb][c][d]");
}

TEST(InputFile, GetAndPeekStopAtCtrlZ) {
  ScratchDir dir;
  WriteBytes(dir.File("t.txt"),
             "ab\x1a"
             "c");
  InputFile file = OpenForReading(Drives{}, dir.File("t.txt"), false);
  EXPECT_EQ(file.Peek(), 'a');
  EXPECT_EQ(file.Get(), 'a');
  EXPECT_EQ(file.Get(), 'b');
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.Get(), -1);
}

// Bytes in memory read exactly as a file of them: the same lines, and the same runs handed out
// at a time, so a reader meets the read-ahead's ends at the same places.
TEST(ReadingBytes, ReadsAsAFileOfTheSameBytes) {
  ScratchDir dir;
  const std::size_t ahead = 64 * 1024;  // the read-ahead of a file
  const std::string cases[] = {
      "",
      "a\r\nb",
      "a\r\n\x1a"
      "b\r\n",
      std::string("n\0l\r\n", 5),
      std::string(ahead - 1, 'x') + "\r\n" + "after",  // CR LF across the read-ahead's end
      std::string(ahead + 10, 'y') +
          "\x1a"
          "hidden",  // Ctrl-Z past the first read-ahead
      std::string(3 * ahead, 'z'),
  };
  for (const std::string& bytes : cases) {
    WriteBytes(dir.File("t.txt"), bytes);
    InputFile fromFile = OpenForReading(Drives{}, dir.File("t.txt"), false);
    InputFile fromBytes = ReadingBytes(bytes, "t.txt");
    std::vector<std::size_t> fileRuns, bytesRuns;
    for (std::string_view run; !(run = fromFile.Buffered()).empty(); fromFile.Skip(run.size()))
      fileRuns.push_back(run.size());
    for (std::string_view run; !(run = fromBytes.Buffered()).empty(); fromBytes.Skip(run.size()))
      bytesRuns.push_back(run.size());
    EXPECT_EQ(bytesRuns, fileRuns) << bytes.size();
    EXPECT_EQ(ReadAllLines(dir.File("t.txt")), LinesOf(ReadingBytes(bytes, "t.txt")))
        << bytes.size();
  }
  InputFile named = ReadingBytes("", "WINNERS.VRN");
  EXPECT_EQ(named.Name(), "WINNERS.VRN");
}

TEST(InputFile, OverlongLineIsADataError) {
  ScratchDir dir;
  WriteBytes(dir.File("long.txt"), std::string(kMaxLineLength + 1, 'x'));
  InputFile file = OpenForReading(Drives{}, dir.File("long.txt"), false);
  std::string line;
  EXPECT_THROW(file.ReadLine(line), DataError);
}

TEST(OpenForReading, MissingFileNamesTheFileAndTheError) {
  ScratchDir dir;
  try {
    OpenForReading(Drives{}, dir.File("NONE.TXT"), false);
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.file, dir.File("NONE.TXT"));
    EXPECT_EQ(error.message, "No such file or directory");
  }
}

TEST(OutputFile, CommitReplacesTheTargetAtOnce) {
  ScratchDir dir;
  WriteBytes(dir.File("RANK.ANS"), "old");
  {
    OutputFile out(Drives{}, dir.Path() + "\\rank.ans");
    out.WriteLine("new");
    out.Write(std::string(200000, 'x'));                // more than one buffer
    EXPECT_EQ(ReadBytes(dir.File("RANK.ANS")), "old");  // nothing seen before the commit
    out.Commit();
  }
  EXPECT_EQ(ReadBytes(dir.File("RANK.ANS")), "new\r\n" + std::string(200000, 'x'));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"RANK.ANS"});
#ifndef _WIN32
  struct stat info {};
  stat(dir.File("RANK.ANS").c_str(), &info);
  EXPECT_NE(info.st_mode & 0044, 0u) << "the BBS must be able to read it";
#endif
}

TEST(OutputFile, WithoutACommitNothingChangesAndNoTempFileStays) {
  ScratchDir dir;
  WriteBytes(dir.File("RANK.ANS"), "old");
  {
    OutputFile out(Drives{}, dir.File("RANK.ANS"));
    out.WriteLine("half a bulletin");
    out.Finish();
  }
  {
    OutputFile out(Drives{}, dir.File("NEW.ANS"));
    out.Write("x");
    out.Abandon();
  }
  EXPECT_EQ(ReadBytes(dir.File("RANK.ANS")), "old");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"RANK.ANS"});
}

// A configuration file is taken once: changed, replaced or removed later, the run reads what
// it first read; an error met taking it comes where its reader comes to it.
TEST(RunLookups, AHeldFileIsTheFirstReadingForTheWholeRun) {
  ScratchDir dir;
  const std::string name = dir.File("CONF.CFG");
  WriteBytes(name, "one\r\ntwo\nstill two\r\nthree\r\nfour\r\n");
  const Drives run;
  ASSERT_TRUE(HeldFileExists(run, name, 3));
  WriteBytes(name + ".new", "other\r\n");
  std::filesystem::rename(name + ".new", name);
  // Up to its third line (a lone LF ends one, as CR LF does), by any spelling of its name.
  EXPECT_EQ(LinesOf(OpenHeld(run, dir.File("conf.cfg"), false, 3)), "[one][two][still two]");
  std::filesystem::remove(name);
  EXPECT_TRUE(HeldFileExists(run, name, 3));
  EXPECT_EQ(LinesOf(OpenHeld(run, name, true, 3)), "[one][two][still two]");
  ReplaceHeld(run, name, "saved\r\n");
  EXPECT_EQ(LinesOf(OpenHeld(run, name, false, 3)), "[saved]");

  // Missing at the first look: missing for the run, though it comes later.
  const Drives later;
  EXPECT_FALSE(HeldFileExists(later, name, 3));
  WriteBytes(name, "now\r\n");
  EXPECT_FALSE(HeldFileExists(later, name, 3));
  EXPECT_THROW(OpenHeld(later, name, false, 3), FileError);

  // A line too long: the lines before it are read, then the error.
  WriteBytes(name, "fine\r\n" + std::string(kMaxLineLength + 1, 'x'));
  const Drives longLine;
  InputFile file = OpenHeld(longLine, name, false, 3);
  std::string line;
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, "fine");
  try {
    file.ReadLine(line);
    ADD_FAILURE() << "no error for the long line";
  } catch (const DataError& error) {
    EXPECT_EQ(error.file, name);
    EXPECT_EQ(error.message, "a line longer than 1048576 bytes");
  }
}

}  // namespace
}  // namespace kv::platform
