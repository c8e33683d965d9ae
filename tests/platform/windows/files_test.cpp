// The Windows file layer: DOS names as the host's own, SharedOpen's lock, and the safe writer's
// temporary beside its target.
#include "platform/files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/windows/host.h"
#include "platform/windows/scratch_folder.h"

namespace kv::platform {
namespace {

namespace fs = std::filesystem;

// Runs the Windows file layer against real files, locks and pipes in the fixture's own folder. A
// test first sets the scene on the disk with Write or a raw Win32 handle, then goes through
// HostPath, OpenForReading, OpenWaiting or OutputFile, and at the end checks the bytes and names
// that are left with Read and Entries. The raw handles act as the other process, so the moment
// each is opened, unlocked or closed is part of the test.
class WindowsFiles : public testing::ScratchFolderTest {
 protected:
  WindowsFiles() : ScratchFolderTest("kv-files-") {}
};

TEST_F(WindowsFiles, DosNamesAreTheHostsOwnWithRealDrivesAndTheDisksCase) {
  const Drives none;
  EXPECT_EQ(HostPath(none, "Q:\\BBS\\RANK.TXT"), "Q:\\BBS\\RANK.TXT");
  // Windows itself would take q:rank.txt from the current directory of q:. Here the missing
  // separator is put in and the case is kept.
  EXPECT_EQ(HostPath(none, "q:rank.txt"), "q:\\rank.txt") << "a drive's root, as a mapped one";
  EXPECT_EQ(HostPath(none, "GAME\\\\VRN.CFG"), "GAME\\VRN.CFG") << "repeated separators";
  EXPECT_EQ(UnmappedDrive(none, "Q:\\RANK.TXT"), 0);
  EXPECT_NO_THROW(RequireMappedDrive(none, "Q:\\RANK.TXT"));

  // Mixed case on purpose: the lookups ask in other cases, and the HostPath check can tell the
  // disk's spelling from the one asked for.
  Write(Name("Vrn04.Dat"), "game");
  EXPECT_TRUE(FileExists(none, Name("VRN04.DAT")));
  EXPECT_TRUE(FileExists(none, Name("vrn0?.dat")));
  EXPECT_FALSE(FileExists(none, Name("VRN05.DAT")));
  EXPECT_EQ(HostPath(none, Name("VRN04.DAT")), Name("Vrn04.Dat"))
      << "messages name the disk's file";

  // --drive is still taken: the drive's directory stands for its root.
  Drives mapped;
  // The directory is given with a trailing backslash, and E:\vrn04.dat must still come out with a
  // single separator, equal to what Name builds.
  MapDrive(mapped, 'E', dir_.string() + "\\");
  EXPECT_EQ(HostPath(mapped, "E:\\vrn04.dat"), Name("Vrn04.Dat"));
  EXPECT_EQ(Read(HostPath(mapped, "E:VRN04.DAT")), "game");
  EXPECT_FALSE(FileExists(none, dir_.string())) << "a directory is no file";
  EXPECT_EQ(WhyNotFound(none, dir_.string()).reason, "Is a directory");
  EXPECT_EQ(WhyNotFound(none, Name("NONE.DAT")).reason, "not found");
}

TEST_F(WindowsFiles, ReadingTakesLinesTheDosWayUpToACtrlZ) {
  // CR LF and a lone CR each end a line, and nothing behind the 0x1A is read. The literal is in
  // two pieces because the "af" of "after" would otherwise be read as more hex digits of \x1A.
  Write(Name("VRN.CFG"),
        "one\r\ntwo\rthree\r\n\x1A"
        "after");
  InputFile file = OpenForReading(Drives{}, Name("vrn.cfg"), false);
  std::string line;
  std::vector<std::string> lines;
  while (file.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
  try {
    OpenForReading(Drives{}, Name("NONE.CFG"), false);
    ADD_FAILURE() << "a missing file opened";
  } catch (const FileError& error) {
    EXPECT_EQ(error.file, Name("NONE.CFG"));
    EXPECT_EQ(error.message, "No such file or directory");
  }
}

TEST_F(WindowsFiles, SharedOpenWaitsForALockABoundedTime) {
  Write(Name("WINNERS.VRN"), "500,A PLAYER\r\n");
  // Shares reading and writing, so that other opens succeed and only the lock below can stand in
  // their way.
  const HANDLE holder =
      CreateFileW(windows::WideOfUtf8(Name("WINNERS.VRN")).c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  OVERLAPPED whole{};
  // The zeroed OVERLAPPED starts the range at offset 0. Windows holds such a lock against other
  // handles of the same process too, so one test can play both sides.
  ASSERT_NE(LockFileEx(holder, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole), 0);

  // Not shared: no lock is asked for.
  EXPECT_NO_THROW(OpenForReading(Drives{}, Name("WINNERS.VRN"), false));
  const auto start = std::chrono::steady_clock::now();
  try {
    OpenForReading(Drives{}, Name("WINNERS.VRN"), true);
    ADD_FAILURE() << "a locked file opened for SharedOpen";
  } catch (const FileError& error) {
    EXPECT_EQ(error.message, "in use by another process (still locked after 3 seconds)");
  }
  // Only a lower bound, and a looser one than the message's 3 seconds: it catches an open that
  // gives up at once without hanging on exact timing.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

  // Let go while the open waits: the open gets the file.
  std::thread release([&] {
    // Well within the 3 seconds, so the open below should meet the lock first and still outlast
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    OVERLAPPED again{};
    // UnlockFileEx needs the very range that was locked: the same offset and the same length.
    UnlockFileEx(holder, 0, MAXDWORD, MAXDWORD, &again);
  });
  InputFile file = OpenForReading(Drives{}, Name("WINNERS.VRN"), true);
  // Joined before the ASSERT, which may leave the test: destroying a thread that is still joinable
  // ends the whole program.
  release.join();
  std::string line;
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, "500,A PLAYER");
  CloseHandle(holder);
}

// A pipe the viewer is shown: each read that would wait goes through the file's ReadWait, which
// may give up, and takes the bytes that have come without waiting for a full buffer.
TEST_F(WindowsFiles, APipeWaitsInItsReadWait) {
  const std::wstring pipeName = L"\\\\.\\pipe\\kv-view-" + std::to_wstring(GetCurrentProcessId());
  auto serve = [&] {
    // One instance at most, so the first server handle must be closed before serve is called
    // again.
    const HANDLE server = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND,
                                           PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    // EXPECT and not ASSERT, which needs a function returning void.
    EXPECT_NE(server, INVALID_HANDLE_VALUE);
    return server;
  };
  const std::string name = VerbatimName(windows::Utf8OfWide(pipeName));
  auto send = [](HANDLE server, const std::string& bytes) {
    DWORD written = 0;
    ASSERT_NE(WriteFile(server, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr),
              0);
    ASSERT_EQ(written, bytes.size());
  };

  HANDLE server = serve();
  InputFile file = OpenWaiting(Drives{}, name);
  // The client is already there, so this returns at once. Called before OpenWaiting, it would
  // block the only thread that could connect.
  ConnectNamedPipe(server, nullptr);
  int waits = 0;
  // ReadLine calls this from within its read. The first wait sends the 7 bytes of "row 1" with its
  // line end, the second closes the writer, so two ReadLine calls make two waits.
  file.WaitWith([&](int fd) {
    ++waits;
    // Nothing has come: the wait is not over.
    EXPECT_FALSE(InputFile::DataArrives(fd, 30));
    if (waits == 1) {
      send(server, "row 1\r\n");
      EXPECT_TRUE(InputFile::DataArrives(fd, 30));
    } else {
      // The writer goes: its end is worth reading too.
      CloseHandle(server);
      server = INVALID_HANDLE_VALUE;
      EXPECT_TRUE(InputFile::DataArrives(fd, 30));
    }
  });
  std::string line;
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, "row 1");
  EXPECT_FALSE(file.ReadLine(line));
  EXPECT_EQ(waits, 2);
  file.Close();

  // A type of the test's own, so catching it proves that the callback's exception came out through
  // ReadLine.
  struct GaveUp {};
  server = serve();
  InputFile waiting = OpenWaiting(Drives{}, name);
  ConnectNamedPipe(server, nullptr);
  waiting.WaitWith([](int) { throw GaveUp{}; });
  EXPECT_THROW(waiting.ReadLine(line), GaveUp);
  waiting.Close();
  CloseHandle(server);

  // A file on the disk reads as OpenForReading's would, never waiting.
  Write(Name("PLAIN.TXT"), "a\r\nb");
  InputFile plain = OpenWaiting(Drives{}, Name("PLAIN.TXT"));
  // Throws if it is ever called, so the reads below pass only if none of them waits.
  plain.WaitWith([](int) { throw GaveUp{}; });
  ASSERT_TRUE(plain.ReadLine(line));
  EXPECT_EQ(line, "a");
  ASSERT_TRUE(plain.ReadLine(line));
  // The last line counts although no line end follows it.
  EXPECT_EQ(line, "b");
  EXPECT_FALSE(plain.ReadLine(line));
}

TEST_F(WindowsFiles, AReadOnlyBulletinIsReplacedAndStaysReadOnly) {
  Write(Name("RANK.TXT"), "yesterday\r\n");
  SetFileAttributesW(windows::WideOfUtf8(Name("RANK.TXT")).c_str(), FILE_ATTRIBUTE_READONLY);
  {
    // Asked for in lower case: Entries must still show the disk's RANK.TXT. The block destroys the
    // writer before the checks.
    OutputFile output(Drives{}, Name("rank.txt"));
    output.WriteLine("today");
    output.Commit();
  }
  EXPECT_EQ(Read(Name("RANK.TXT")), "today\r\n");
  EXPECT_NE(
      GetFileAttributesW(windows::WideOfUtf8(Name("RANK.TXT")).c_str()) & FILE_ATTRIBUTE_READONLY,
      0u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"RANK.TXT"});

  // Abandoned, the old file stays and no temporary is left.
  {
    // No Commit, so leaving the block abandons the output.
    OutputFile output(Drives{}, Name("RANK.TXT"));
    output.WriteLine("half");
  }
  EXPECT_EQ(Read(Name("RANK.TXT")), "today\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"RANK.TXT"});
}

TEST_F(WindowsFiles, ADirectoryAtTheTargetIsLeftAsItIs) {
  fs::create_directory(dir_ / "RANK.TXT");
  try {
    OutputFile output(Drives{}, Name("RANK.TXT"));
    ADD_FAILURE() << "a directory was taken for a bulletin";
  } catch (const FileError& error) {
    EXPECT_EQ(error.message, "is a directory, not a regular file: left as it is");
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "RANK.TXT"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"RANK.TXT"});
}

TEST_F(WindowsFiles, StaleTemporariesGoAndALivingWritersStays) {
  Write(Name(".RANK.TXT.kv-Ab12Cd"), "left by a killed run");
  Write(Name(".RANK.TXT.kv-Zz99Yy"), "a run going on");
  Write(Name(".OTHER.TXT.kv-Ab12Cd"), "another bulletin's");
  // Share mode 0 makes this handle stand for a running writer: while it is open, nobody else can
  // open the file, not even to delete it. It is closed only after the commit.
  const HANDLE living = CreateFileW(windows::WideOfUtf8(Name(".RANK.TXT.kv-Zz99Yy")).c_str(),
                                    GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(living, INVALID_HANDLE_VALUE);
  {
    OutputFile output(Drives{}, Name("RANK.TXT"));
    output.WriteLine("today");
    output.Commit();
  }
  CloseHandle(living);
  // Of the three temporaries only RANK.TXT's unheld one is gone. The held one stays, and so does
  // the one that belongs to OTHER.TXT.
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{".OTHER.TXT.kv-Ab12Cd", ".RANK.TXT.kv-Zz99Yy", "RANK.TXT"}));
  EXPECT_EQ(Read(Name("RANK.TXT")), "today\r\n");
}

TEST_F(WindowsFiles, TwoWritersOfOneNameInOneRunEachHaveTheirOwnTemporary) {
  const Drives drives;
  OutputFile first(drives, Name("RANK.TXT"));
  // The same target in another case, opened while the first writer is still alive.
  OutputFile second(drives, Name("rank.txt"));
  first.WriteLine("first");
  second.WriteLine("second");
  // RANK.TXT itself does not exist before the first commit, so both entries are temporaries.
  EXPECT_EQ(Entries().size(), 2u) << "two temporaries, neither taken for a stale one";
  first.Commit();
  second.Commit();
  EXPECT_EQ(Entries(), std::vector<std::string>{"RANK.TXT"});
  // The later commit replaces the earlier one's file whole, with nothing of "first" left.
  EXPECT_EQ(Read(Name("RANK.TXT")), "second\r\n");
}

}  // namespace
}  // namespace kv::platform
