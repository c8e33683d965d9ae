// The faults of a disk that no wine prefix makes on demand (a full disk, a flush or a move that
// fails), through the fault host over the Windows host: the old bulletin stays as it was, a
// read-only one read-only, and no temporary file is left.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/windows/host.h"
#include "platform/windows/scratch_folder.h"
#include "support/fault_host.h"

namespace kv::platform {
namespace {

namespace fs = std::filesystem;
using kv::testing::FaultHost;
using kv::testing::HostCall;
using kv::testing::HostInUseFor;

class DiskFaults : public testing::ScratchFolderTest {
 protected:
  DiskFaults() : ScratchFolderTest("kv-disk-") {}
};

TEST_F(DiskFaults, AFailedStepKeepsTheOldBulletinAndLeavesNoTemporary) {
  struct Case {
    const char* what;
    HostCall failing;
    DWORD error;
    std::size_t bytes;  // of the new bulletin: small ones are written at the end, large at once
    bool readOnly;
    const char* message;
  };
  const Case cases[] = {
      {"a full disk at the end", HostCall::Write, ERROR_DISK_FULL, 300, false,
       "No space left on device"},
      {"a full disk within a large bulletin", HostCall::Write, ERROR_HANDLE_DISK_FULL, 200'000,
       false, "No space left on device"},
      {"a disk full only at the flush", HostCall::Sync, ERROR_DISK_FULL, 300, false,
       "No space left on device"},
      {"a move refused", HostCall::Replace, ERROR_ACCESS_DENIED, 300, false, "Permission denied"},
      {"a move refused over a read-only bulletin", HostCall::Replace, ERROR_ACCESS_DENIED, 300,
       true, "Permission denied"},
      {"a full disk over a read-only bulletin", HostCall::Write, ERROR_DISK_FULL, 300, true,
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

    FaultHost host;
    host.FailAt(c.failing, 1, static_cast<HostError>(c.error));
    try {
      const HostInUseFor using_(host);
      OutputFile output(Drives{}, target, "-A");
      output.Write(std::string(c.bytes, 'x'));
      output.Commit();
      ADD_FAILURE() << "the bulletin was taken as written";
    } catch (const FileError& error) {
      EXPECT_EQ(error.file, target);
      EXPECT_EQ(error.message, c.message);
      EXPECT_EQ(error.source, "-A");
    }

    EXPECT_EQ(Read(target), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"RANK.TXT"});
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    EXPECT_EQ((attributes & FILE_ATTRIBUTE_READONLY) != 0, c.readOnly);
  }
}

TEST_F(DiskFaults, TheFaultHostFailsOnlyWhatItIsToldTo) {
  // The same calls with nothing to fail: the bulletin is written, so a failure above is the
  // fault's and not the fault host's.
  FaultHost host;
  {
    const HostInUseFor using_(host);
    OutputFile output(Drives{}, Name("RANK.TXT"));
    output.Write(std::string(200'000, 'x'));
    output.Commit();
  }
  EXPECT_GE(host.Count(HostCall::Write), 1);
  EXPECT_EQ(host.Count(HostCall::Replace), 1);
  EXPECT_EQ(Read(Name("RANK.TXT")), std::string(200'000, 'x'));
  EXPECT_EQ(Entries(), std::vector<std::string>{"RANK.TXT"});
}

}  // namespace
}  // namespace kv::platform
