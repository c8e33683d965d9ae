#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "support/fault_host.h"
#include "support/input_lines.h"
#include "support/process.h"

namespace kv::platform {
namespace {

using kv::testing::LinesOf;
using kv::testing::ReadAllLines;
using kv::testing::ReadBytes;
using kv::testing::ScratchDir;
using kv::testing::WriteBytes;

// Names without a drive letter are looked up with no drive mapped: Drives{}, a run of its own
// for each lookup, so that no listing is kept from one test's directory to another's.

TEST(HostPath, LooksUpEveryComponentIgnoringCase) {
  ScratchDir dir;
  mkdir(dir.File("Game").c_str(), 0755);
  WriteBytes(dir.File("Game/Vrn01.Dat"), "x");
  const std::string root = dir.Path();
  EXPECT_EQ(HostPath(Drives{}, root + "\\GAME\\VRN01.DAT"), root + "/Game/Vrn01.Dat");
  EXPECT_EQ(HostPath(Drives{}, root + "\\game\\\\vrn01.dat"), root + "/Game/Vrn01.Dat");
  EXPECT_EQ(HostPath(Drives{}, root + "/game//VRN01.DAT"), root + "/Game/Vrn01.Dat");
  // What does not exist keeps the name as given.
  EXPECT_EQ(HostPath(Drives{}, root + "\\game\\NEW.TXT"), root + "/Game/NEW.TXT");
  EXPECT_EQ(HostPath(Drives{}, root + "\\nothing\\Game"), root + "/nothing/Game");
}

TEST(HostPath, ExactNameWinsAndCp437NamesMatchUtf8Entries) {
  ScratchDir dir;
  WriteBytes(dir.File("rank.txt"), "lower");
  WriteBytes(dir.File("RANK.TXT"), "upper");
  WriteBytes(dir.File("K\xC3\xB6nig.txt"), "utf8");  // "König.txt" on disk
  EXPECT_EQ(HostPath(Drives{}, dir.Path() + "\\RANK.TXT"), dir.File("RANK.TXT"));
  EXPECT_EQ(HostPath(Drives{}, dir.Path() + "\\rank.txt"), dir.File("rank.txt"));
  EXPECT_EQ(HostPath(Drives{}, dir.Path() + "\\K\x99NIG.TXT"), dir.File("K\xC3\xB6nig.txt"));
}

TEST(FileExists, RegularFilesAndWildcards) {
  ScratchDir dir;
  WriteBytes(dir.File("VRN01.DAT"), "x");
  mkdir(dir.File("VRN02.DAT").c_str(), 0755);
  mkfifo(dir.File("VRN03.DAT").c_str(), 0644);
  symlink("VRN01.DAT", dir.File("link.dat").c_str());
  symlink("missing", dir.File("dangling.dat").c_str());
  const std::string d = dir.Path() + "\\";
  struct Case {
    std::string name;
    bool exists;
  } cases[] = {
      {d + "vrn01.dat", true},  {d + "VRN02.DAT", false},    {d + "VRN03.DAT", false},
      {d + "LINK.DAT", true},   {d + "dangling.dat", false}, {d + "VRN04.DAT", false},
      {d + "VRN0?.DAT", true},  {d + "*.DAT", true},         {d + "VRN02.*", false},
      {d + "VRN0?.TXT", false}, {d + "V*1.dat", true},       {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(Drives{}, c.name), c.exists) << c.name;
}

// Drive letters stand for the directories mapped to them in the drives a lookup is handed.
class DriveTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
  Drives drives_;
};

TEST_F(DriveTest, MappedDriveIsItsDirectoryWithNamesLookedUpIgnoringCase) {
  mkdir(dir_.File("c").c_str(), 0755);
  mkdir(dir_.File("c/Bbs").c_str(), 0755);
  WriteBytes(dir_.File("c/Bbs/vrn.cfg"), "x");
  MapDrive(drives_, 'C', dir_.File("c") + "/");
  const std::string c = dir_.File("c");
  struct Case {
    const char* name;
    std::string host;
  } cases[] = {
      {"C:\\BBS\\VRN.CFG", c + "/Bbs/vrn.cfg"},
      {"c:\\bbs\\\\VRN.CFG", c + "/Bbs/vrn.cfg"},
      {"C:BBS\\VRN.CFG", c + "/Bbs/vrn.cfg"},  // relative to the drive: from its root here
      {"C:\\", c},
      {"C:", c},
      {"C:\\NEW\\RANK.TXT", c + "/NEW/RANK.TXT"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(HostPath(drives_, k.name), k.host) << k.name;
    EXPECT_EQ(UnmappedDrive(drives_, k.name), 0) << k.name;
  }
  EXPECT_TRUE(FileExists(drives_, "C:\\BBS\\VRN.CFG"));
  EXPECT_TRUE(FileExists(drives_, "C:\\BBS\\VRN.*"));
  EXPECT_TRUE(FileExists(drives_, "C:BBS\\V?N.CFG"));
  EXPECT_FALSE(FileExists(drives_, "C:\\BBS"));
  EXPECT_EQ(ReadAllLines("C:\\bbs\\VRN.CFG", drives_), "[x]");
}

// On DOS nothing is above a drive's root: ".." there is the root itself. A name without a drive
// is left to the host, from the current directory.
TEST_F(DriveTest, DotsStopAtTheDrivesTopDirectory) {
  mkdir(dir_.File("c").c_str(), 0755);
  mkdir(dir_.File("c/Bbs").c_str(), 0755);
  MapDrive(drives_, 'C', dir_.File("c"));
  const std::string c = dir_.File("c");
  struct Case {
    const char* name;
    std::string host;
  } cases[] = {
      {"C:\\..\\..\\ESCAPED.TXT", c + "/ESCAPED.TXT"},
      {"C:..\\OUT2.TXT", c + "/OUT2.TXT"},
      {"C:\\..", c},
      {"C:\\bbs\\..\\..\\bbs\\.\\X", c + "/Bbs/X"},
      {"C:\\BBS\\NEW\\..\\RANK.TXT", c + "/Bbs/RANK.TXT"},
      {"C:\\.\\BBS", c + "/Bbs"},
      {"..\\..\\X", "../../X"},
      {"GAME\\..\\X", "GAME/../X"},
  };
  for (const Case& k : cases) EXPECT_EQ(HostPath(drives_, k.name), k.host) << k.name;
}

TEST_F(DriveTest, NameOnAnUnmappedDriveNamesNoFile) {
  MapDrive(drives_, 'C', dir_.Path());
  // Made where the relative form of the name would land, so nothing can find it by accident.
  mkdir(dir_.File("D:").c_str(), 0755);
  WriteBytes(dir_.File("D:/VRN.CFG"), "x");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.Path());
  EXPECT_EQ(UnmappedDrive(drives_, "d:\\VRN.CFG"), 'D');
  EXPECT_EQ(UnmappedDrive(drives_, "D:VRN.CFG"), 'D');
  EXPECT_EQ(UnmappedDrive(drives_, "C:\\VRN.CFG"), 0);
  EXPECT_EQ(UnmappedDrive(drives_, "VRN.CFG"), 0);
  EXPECT_EQ(UnmappedDrive(drives_, "1:\\VRN.CFG"), 0);  // no drive letter
  EXPECT_FALSE(FileExists(drives_, "D:\\VRN.CFG"));
  EXPECT_FALSE(FileExists(drives_, "D:\\*.CFG"));
  try {
    OpenForReading(drives_, "D:\\VRN.CFG", false);
    ADD_FAILURE() << "opened";
  } catch (const FileError& error) {
    EXPECT_EQ(error.file, "D:\\VRN.CFG");
    EXPECT_EQ(error.message, "drive D: is not mapped to a directory (--drive=D=DIR maps it)");
  }
  EXPECT_THROW(OutputFile(drives_, "D:RANK.TXT"), FileError);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"D:"});
  EXPECT_EQ(ReadBytes(dir_.File("D:/VRN.CFG")), "x");
  std::filesystem::current_path(previous);
  EXPECT_EQ(UnmappedDrive(Drives{}, "C:\\VRN.CFG"), 'C');
}

TEST(WhyNotFound, NamesTheFileOrTheDirectoryInTheWay) {
  ScratchDir dir;
  mkdir(dir.File("game").c_str(), 0755);
  mkdir(dir.File("game/vrn.cfg").c_str(), 0755);
  WriteBytes(dir.File("file"), "x");
  mkfifo(dir.File("game/fifo").c_str(), 0644);
  const std::string d = dir.Path();
  struct Case {
    std::string name;
    std::string path;
    std::string reason;
  } cases[] = {
      {d + "\\NOGAME\\VRN.CFG", d + "/NOGAME/VRN.CFG", "not found"},
      {d + "\\game\\WINNERS.VRN", d + "/game/WINNERS.VRN", "not found"},
      {d + "\\GAME\\VRN.CFG", d + "/game/vrn.cfg", "Is a directory"},
      {d + "\\game\\FIFO", d + "/game/fifo", "not a regular file"},
      {d + "\\file\\VRN.CFG", d + "/file/VRN.CFG", "not found"},
  };
  for (const Case& c : cases) {
    const LookupFailure failure = WhyNotFound(Drives{}, c.name);
    EXPECT_EQ(failure.path, c.path) << c.name;
    EXPECT_EQ(failure.reason, c.reason) << c.name;
    EXPECT_FALSE(failure.permission) << c.name;
  }
}

// A file a job must read is either there as a regular file or not there at all; whatever else
// stands at its name is an error naming it, not a missing file.
TEST(RegularFileOrNothing, AnythingElseAtTheNameIsAFileError) {
  ScratchDir dir;
  mkdir(dir.File("game").c_str(), 0755);
  WriteBytes(dir.File("game/Winners.Vrn"), "10,A\r\n");
  mkdir(dir.File("game/dir.vrn").c_str(), 0755);
  mkfifo(dir.File("game/fifo.vrn").c_str(), 0644);
  symlink("nowhere", dir.File("game/dangling.vrn").c_str());
  symlink("Winners.Vrn", dir.File("game/link.vrn").c_str());
  const std::string d = dir.Path();
  struct Case {
    std::string name;
    bool regular;
    std::string error;  // empty: no error
  } cases[] = {
      {d + "\\GAME\\WINNERS.VRN", true, ""},
      {d + "\\game\\LINK.VRN", true, ""},
      {d + "\\game\\NONE.VRN", false, ""},
      {d + "\\NOGAME\\WINNERS.VRN", false, ""},
      {d + "\\game\\Winners.Vrn\\X", false, ""},
      {d + "\\game\\DIR.VRN", false, d + "/game/dir.vrn: is a directory, not a regular file"},
      {d + "\\game\\FIFO.VRN", false, d + "/game/fifo.vrn: is a FIFO, not a regular file"},
      {d + "\\game\\DANGLING.VRN", false,
       d + "/game/dangling.vrn: is a symbolic link that leads to no file (No such file or "
           "directory)"},
  };
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(RegularFileOrNothing(Drives{}, c.name), c.regular) << c.name;
      EXPECT_EQ(c.error, "") << c.name;
    } catch (const FileError& error) {
      EXPECT_EQ(error.file + ": " + error.message, c.error) << c.name;
    }
  }
}

// A FIFO is opened without waiting for its writer, and each read that would wait goes through
// the file's ReadWait, which may give up.
TEST(OpenWaiting, AFifoWaitsInItsReadWait) {
  ScratchDir dir;
  const std::string fifo = dir.File("view.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  InputFile file = OpenWaiting(Drives{}, fifo);
  int waits = 0;
  file.WaitWith([&](int) {
    // The writer comes while the reader waits, writes a line and goes.
    if (++waits > 1) return;
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "row 1\r\n", 7), 7);
    close(writer);
  });
  std::string line;
  EXPECT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, "row 1");
  EXPECT_FALSE(file.ReadLine(line));
  EXPECT_EQ(waits, 1);

  struct GaveUp {};
  InputFile waiting = OpenWaiting(Drives{}, fifo);
  waiting.WaitWith([](int) { throw GaveUp{}; });
  EXPECT_THROW(waiting.ReadLine(line), GaveUp);

  // A regular file reads as OpenForReading's would, never waiting.
  WriteBytes(dir.File("plain.txt"), "a\r\nb");
  InputFile plain = OpenWaiting(Drives{}, dir.File("plain.txt"));
  plain.WaitWith([](int) { throw GaveUp{}; });
  EXPECT_EQ(LinesOf(std::move(plain)), "[a][b]");
}

TEST(VerbatimName, NamesTheHostPathAsGivenWithoutTheDosLookup) {
  ScratchDir dir;
  WriteBytes(dir.File("RANKING.HTML"), "old");
  mkdir(dir.File("a\\b").c_str(), 0755);
  WriteBytes(dir.File("a\\b/x?y"), "q");
  // The DOS name finds the file whatever its case; the Linux path names only its own.
  EXPECT_EQ(HostPath(Drives{}, dir.Path() + "\\ranking.html"), dir.File("RANKING.HTML"));
  EXPECT_EQ(HostPath(Drives{}, VerbatimName(dir.File("ranking.html"))), dir.File("ranking.html"));
  EXPECT_FALSE(FileExists(Drives{}, VerbatimName(dir.File("ranking.html"))));
  EXPECT_TRUE(FileExists(Drives{}, VerbatimName(dir.File("RANKING.HTML"))));
  // A backslash is part of a name, "?" no wildcard, and "C:" no drive.
  EXPECT_TRUE(FileExists(Drives{}, VerbatimName(dir.File("a\\b/x?y"))));
  EXPECT_FALSE(FileExists(Drives{}, VerbatimName(dir.File("a\\b/x*"))));
  EXPECT_EQ(HostPath(Drives{}, VerbatimName("C:rank.txt")), "C:rank.txt");
  EXPECT_EQ(UnmappedDrive(Drives{}, VerbatimName("C:rank.txt")), 0);
  EXPECT_FALSE(IsVerbatim("RANK.TXT"));
}

TEST(OpenForReading, SharedOpenWaitsForALockAndThenGivesUp) {
  ScratchDir dir;
  WriteBytes(dir.File("VRN.CFG"), "line\r\n");
  int holder = open(dir.File("VRN.CFG").c_str(), O_RDONLY);
  ASSERT_EQ(0, flock(holder, LOCK_EX));
  EXPECT_NO_THROW(OpenForReading(Drives{}, dir.File("VRN.CFG"), false));  // no lock asked for
  try {
    OpenForReading(Drives{}, dir.File("VRN.CFG"), true);
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_NE(error.message.find("in use by another process"), std::string::npos);
  }
  close(holder);
  InputFile file = OpenForReading(Drives{}, dir.File("VRN.CFG"), true);
  std::string line;
  EXPECT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, "line");
}

TEST(OutputFile, FailuresNameTheTargetAndLeaveTheOldFile) {
  // Permissions do not stop root, so the failures come from paths that cannot work for anybody.
  ScratchDir dir;
  WriteBytes(dir.File("plain"), "x");
  try {
    OutputFile out(Drives{}, dir.File("plain") + "/RANK.ANS");
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.file, dir.File("plain") + "/RANK.ANS");
    EXPECT_EQ(error.message, "Not a directory");
  }
  // A directory in the way is refused before any temporary file is made.
  mkdir(dir.File("RANK.ANS").c_str(), 0755);
  try {
    OutputFile out(Drives{}, dir.File("RANK.ANS"));
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.file, dir.File("RANK.ANS"));
    EXPECT_EQ(error.message, "is a directory, not a regular file: left as it is");
  }
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"RANK.ANS", "plain"}));
}

TEST(OutputFile, PendingTempFilesAreRemovedOnDemand) {
  ScratchDir dir;
  OutputFile out(Drives{}, dir.File("RANK.ANS"));
  out.Write("x");
  EXPECT_EQ(dir.Entries().size(), 1u);
  RemovePendingTempFiles();
  EXPECT_TRUE(dir.Entries().empty());
}

// One run lists a directory once: what it found stays, and so does what it writes itself.
TEST(RunLookups, ADirectoryIsListedOnceAndHoldsTheNamesTheRunWrites) {
  ScratchDir dir;
  WriteBytes(dir.File("Alpha.txt"), "a");
  const Drives run;
  EXPECT_EQ(HostPath(run, dir.File("ALPHA.TXT")), dir.File("Alpha.txt"));
  // Made by someone else after the listing: found by its exact name only, in this run.
  WriteBytes(dir.File("Beta.txt"), "b");
  EXPECT_EQ(HostPath(run, dir.File("BETA.TXT")), dir.File("BETA.TXT"));
  EXPECT_EQ(HostPath(run, dir.File("Beta.txt")), dir.File("Beta.txt"));
  EXPECT_EQ(HostPath(Drives{}, dir.File("BETA.TXT")), dir.File("Beta.txt"));

  // Written by the run, not committed yet: every spelling, through every path, is that file.
  OutputFile first(run, dir.File("gamma.txt"));
  const std::string sameDirectory = dir.Path() + "/./";
  for (const std::string& name : {dir.File("GAMMA.TXT"), sameDirectory + "Gamma.Txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(std::filesystem::path(HostPath(run, name)).lexically_normal(),
              std::filesystem::path(dir.File("gamma.txt")));
    EXPECT_FALSE(FileExists(run, name));
  }
  OutputFile second(run, dir.File("GAMMA.TXT"));
  EXPECT_EQ(second.Name(), dir.File("gamma.txt"));
  first.Write("first");
  second.Write("second");
  first.Commit();
  second.Commit();
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Alpha.txt", "Beta.txt", "gamma.txt"}));
  EXPECT_EQ(ReadBytes(dir.File("gamma.txt")), "second");
  // Another run knows nothing of it but what is on the disk.
  EXPECT_EQ(HostPath(Drives{}, dir.File("GAMMA.TXT")), dir.File("gamma.txt"));

  EXPECT_EQ(DirectoryEntryNames(run, dir.Path()),
            (std::vector<std::string>{"Alpha.txt", "gamma.txt"}));
}

// A name the run writes is a new entry unless the host takes it for one listed: on a host whose
// names keep case, "rank.txt" beside "RANK.TXT" is a file of its own; on one whose names ignore
// case it is that entry (one rule for both hosts, the host saying how it compares names).
TEST(RunLookups, ANameTheRunWritesIsNewByTheHostsRuleForCase) {
  for (const bool ignoreCase : {false, true}) {
    SCOPED_TRACE(ignoreCase ? "names ignore case" : "names keep case");
    ScratchDir dir;
    WriteBytes(dir.File("RANK.TXT"), "old");
    kv::testing::FaultHost host;
    host.NamesIgnoringCase(ignoreCase);
    const kv::testing::HostInUseFor using_(host);
    const Drives run;
    EXPECT_EQ(DirectoryEntryNames(run, dir.Path()), std::vector<std::string>{"RANK.TXT"});
    OutputFile output(run, VerbatimName(dir.File("rank.txt")));
    const std::vector<std::string> expected =
        ignoreCase ? std::vector<std::string>{"RANK.TXT"}
                   : std::vector<std::string>{"RANK.TXT", "rank.txt"};
    EXPECT_EQ(DirectoryEntryNames(run, dir.Path()), expected);
  }
}

// A component holding "?" or "*" is looked up as any other: on a host whose names may hold them
// it names the entry in whatever case it has; elsewhere nothing matches it.
TEST(HostPath, AComponentWithWildcardsIsLookedUpAsAnyOther) {
  ScratchDir dir;
  mkdir(dir.File("Dir*").c_str(), 0755);
  WriteBytes(dir.File("Dir*/What?.txt"), "x");
  EXPECT_EQ(HostPath(Drives{}, dir.Path() + "\\DIR*\\WHAT?.TXT"), dir.File("Dir*/What?.txt"));
  EXPECT_EQ(HostPath(Drives{}, dir.Path() + "\\NONE?\\WHAT?.TXT"), dir.File("NONE?/WHAT?.TXT"));
}

// A directory that may be searched but not listed still gives the files of exact names, and
// the lookup goes on below them; a name in another case cannot be found there.
TEST(HostPath, AnExactNameIsFoundWhereTheDirectoryMayNotBeListed) {
  if (geteuid() == 0) GTEST_SKIP() << "root lists every directory";
  ScratchDir dir;
  mkdir(dir.File("Hidden").c_str(), 0755);
  mkdir(dir.File("Hidden/Game").c_str(), 0755);
  WriteBytes(dir.File("Hidden/Game/Vrn01.Dat"), "x");
  chmod(dir.File("Hidden").c_str(), 0111);
  EXPECT_EQ(HostPath(Drives{}, dir.Path() + "\\Hidden\\Game\\VRN01.DAT"),
            dir.File("Hidden/Game/Vrn01.Dat"));
  EXPECT_EQ(HostPath(Drives{}, dir.Path() + "\\HIDDEN\\GAME"), dir.File("Hidden/GAME"));
  chmod(dir.File("Hidden").c_str(), 0755);
}

}  // namespace
}  // namespace kv::platform
