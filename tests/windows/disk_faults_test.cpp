// The faults of a disk that no wine prefix makes on demand (a full disk, a flush or a move that
// fails), through a fake of the safe writer's Win32 calls: the old bulletin stays as it was and
// no temporary file is left.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/windows/disk_calls.h"
#include "platform/windows/host.h"
#include "windows/scratch_folder.h"

namespace kv::platform {
namespace {

namespace fs = std::filesystem;

enum class Failing { Write, Flush, Move };

// The system's calls but for one kind, which fails with `error`; a write fails once `room`
// bytes are on the disk, after writing what still fits, as a full disk does.
class FailingDisk final : public windows::DiskCalls {
 public:
  FailingDisk(Failing failing, DWORD error, std::size_t room)
      : failing_(failing), error_(error), room_(room) {}

  bool Write(HANDLE file, const void* bytes, DWORD count, DWORD& written) override {
    if (failing_ != Failing::Write || written_ + count <= room_) {
      const bool wrote = WriteFile(file, bytes, count, &written, nullptr) != 0;
      written_ += written;
      return wrote;
    }
    const auto fits = static_cast<DWORD>(room_ - written_);
    written = 0;
    if (fits > 0) WriteFile(file, bytes, fits, &written, nullptr);
    written_ += written;
    SetLastError(error_);
    return false;
  }
  bool Flush(HANDLE file) override {
    if (failing_ != Failing::Flush) return FlushFileBuffers(file) != 0;
    SetLastError(error_);
    return false;
  }
  bool Move(const wchar_t* from, const wchar_t* onto, DWORD flags) override {
    if (failing_ != Failing::Move) return MoveFileExW(from, onto, flags) != 0;
    SetLastError(error_);
    return false;
  }

 private:
  Failing failing_;
  DWORD error_;
  std::size_t room_;
  std::size_t written_ = 0;
};

class DiskFaults : public testing::ScratchFolderTest {
 protected:
  DiskFaults() : ScratchFolderTest("kv-disk-") {}
  void TearDown() override {
    windows::UseDiskCalls(nullptr);
    ScratchFolderTest::TearDown();
  }
};

TEST_F(DiskFaults, AFailedStepKeepsTheOldBulletinAndLeavesNoTemporary) {
  struct Case {
    const char* what;
    Failing failing;
    DWORD error;
    std::size_t room;
    std::size_t bytes;  // of the new bulletin: small ones are written at the end, large at once
    bool readOnly;
    const char* message;
  };
  const Case cases[] = {
      {"a full disk at the end", Failing::Write, ERROR_DISK_FULL, 10, 300, false,
       "No space left on device"},
      {"a full disk within a large bulletin", Failing::Write, ERROR_HANDLE_DISK_FULL, 70'000,
       200'000, false, "No space left on device"},
      {"a disk full only at the flush", Failing::Flush, ERROR_DISK_FULL, 0, 300, false,
       "No space left on device"},
      {"a move refused", Failing::Move, ERROR_ACCESS_DENIED, 0, 300, false, "Permission denied"},
      {"a move refused over a read-only bulletin", Failing::Move, ERROR_ACCESS_DENIED, 0, 300, true,
       "Permission denied"},
      {"a full disk over a read-only bulletin", Failing::Write, ERROR_DISK_FULL, 0, 300, true,
       "No space left on device"},
  };
  const std::string old = "yesterday's bulletin\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = Name("RANK.TXT");
    const std::wstring wide = windows::WideOfUtf8(target);
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::ofstream(fs::path(target), std::ios::binary | std::ios::trunc) << old;
    if (c.readOnly) SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY);

    FailingDisk disk(c.failing, c.error, c.room);
    windows::UseDiskCalls(&disk);
    try {
      OutputFile output(Drives{}, target, "-A");
      output.Write(std::string(c.bytes, 'x'));
      output.Commit();
      ADD_FAILURE() << "the bulletin was taken as written";
    } catch (const FileError& error) {
      EXPECT_EQ(error.file, target);
      EXPECT_EQ(error.message, c.message);
      EXPECT_EQ(error.source, "-A");
    }
    windows::UseDiskCalls(nullptr);

    EXPECT_EQ(Read(target), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"RANK.TXT"});
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    EXPECT_EQ((attributes & FILE_ATTRIBUTE_READONLY) != 0, c.readOnly);
  }
}

TEST_F(DiskFaults, TheFakeFailsOnlyWhatItIsToldTo) {
  // The same calls with room to spare: the bulletin is written, so a failure above is the
  // fault's and not the fake's.
  FailingDisk disk(Failing::Write, ERROR_DISK_FULL, 1 << 20);
  windows::UseDiskCalls(&disk);
  {
    OutputFile output(Drives{}, Name("RANK.TXT"));
    output.Write(std::string(200'000, 'x'));
    output.Commit();
  }
  windows::UseDiskCalls(nullptr);
  EXPECT_EQ(Read(Name("RANK.TXT")), std::string(200'000, 'x'));
  EXPECT_EQ(Entries(), std::vector<std::string>{"RANK.TXT"});
}

}  // namespace
}  // namespace kv::platform
