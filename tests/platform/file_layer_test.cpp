// The file layer over every host: the same cases against the system's host (POSIX natively,
// Windows under wine) and against a host of the test's that counts every call and fails the one
// it is told to. What the cases make and look at goes through std::filesystem, so they read the
// same on both systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "platform/host.h"
#include "support/fault_host.h"

namespace kv::platform {
namespace {

namespace fs = std::filesystem;
using testing::FaultHost;
using testing::HostCall;

enum class Standing { System, Fake };

class FileLayer : public ::testing::TestWithParam<Standing> {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->name());
    for (char& c : name) {
      if (c == '/') c = '-';
    }
    dir_ = fs::temp_directory_path() / ("kv-layer-" + name + "-" + std::to_string(Unique()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (GetParam() == Standing::Fake) platform::UseHost(&fake_);
  }
  void TearDown() override {
    platform::UseHost(nullptr);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  static long Unique() {
    return static_cast<long>(fs::file_time_type::clock::now().time_since_epoch().count() %
                             1000000007);
  }

  // The DOS name of a file in the test's directory, and the host's path of it.
  std::string Dos(const std::string& name) const { return dir_.string() + "\\" + name; }
  std::string OnDisk(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // The host the layer calls, and the fault host standing in front of it for the faults' cases.
  platform::Host& InUse() { return HostInUse(); }

  fs::path dir_;
  FaultHost fake_;
};

// The cases that count the host's calls or fail them: on the fault host alone.
class FaultsOfTheHost : public FileLayer {};

TEST_P(FileLayer, NamesAreFoundInAnyCaseAndNamedAsTheDiskHasThem) {
  fs::create_directories(dir_ / "Game");
  Write("Game/Vrn01.Dat", "x");
  EXPECT_TRUE(FileExists(Drives{}, Dos("GAME\\VRN01.DAT")));
  EXPECT_TRUE(FileExists(Drives{}, Dos("game\\vrn0?.dat")));
  EXPECT_FALSE(FileExists(Drives{}, Dos("GAME")));
  EXPECT_FALSE(FileExists(Drives{}, Dos("GAME\\VRN02.DAT")));
  const std::string found = HostPath(Drives{}, Dos("game\\vrn01.dat"));
  EXPECT_EQ(fs::path(found).filename().string(), "Vrn01.Dat");
  EXPECT_EQ(fs::path(found).parent_path().filename().string(), "Game");
  // Two spellings, one file.
  EXPECT_EQ(IdentityOf(Drives{}, Dos("GAME\\VRN01.DAT")),
            IdentityOf(Drives{}, Dos("Game\\Vrn01.Dat")));
  EXPECT_EQ(IdentityOf(Drives{}, Dos("GAME\\NONE.DAT")), std::nullopt);
  EXPECT_EQ(NotReplaceable(OnDisk("Game")), "a directory");
  EXPECT_EQ(NotReplaceable(OnDisk("Game/Vrn01.Dat")), "");
}

TEST_P(FaultsOfTheHost, ANameFoundAsItIsSpeltNeedsNoListing) {
  Write("EXACT.TXT", "x");
  Write("Other.txt", "x");
  HostPath(Drives{}, Dos("EXACT.TXT"));
  EXPECT_EQ(fake_.Count(HostCall::List), 0);
  EXPECT_EQ(fs::path(HostPath(Drives{}, Dos("OTHER.TXT"))).filename().string(), "Other.txt");
  EXPECT_EQ(fake_.Count(HostCall::List), 1);
}

TEST_P(FaultsOfTheHost, OneListingServesTheLookupsAndTheEntryNames) {
  Write("A.TXT", "a");
  Write("B.TXT", "b");
  const Drives drives;
  EXPECT_TRUE(FileExists(drives, Dos("*.TXT")));
  std::vector<std::string> names = DirectoryEntryNames(drives, dir_.string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(fake_.Count(HostCall::List), 1);

  // A listing that failed is the run's too: the lookups find nothing, the entry names fail.
  const Drives other;
  fake_.FailAt(HostCall::List, 1, InUse().Known(KnownError::Denied));
  EXPECT_FALSE(FileExists(other, Dos("*.TXT")));
  try {
    DirectoryEntryNames(other, dir_.string());
    ADD_FAILURE() << "the listing was taken as complete";
  } catch (const FileError& error) {
    EXPECT_EQ(error.message, InUse().ErrorText(InUse().Known(KnownError::Denied)));
  }
}

TEST_P(FileLayer, ReadingTakesLinesTheDosWayAndFailuresNameTheFile) {
  Write("VRN.CFG", "one\r\ntwo\nthree\r\n\x1Ahidden");
  InputFile file = OpenForReading(Drives{}, Dos("vrn.cfg"), true);
  std::string line;
  std::vector<std::string> lines;
  while (file.ReadLine(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_THROW(OpenForReading(Drives{}, Dos("NONE.CFG"), false), FileError);
  if (GetParam() != Standing::Fake) return;
  const HostError error = InUse().Known(KnownError::WriteFault);
  fake_.FailAt(HostCall::Read, 1, error);
  InputFile failing = OpenForReading(Drives{}, Dos("VRN.CFG"), false);
  try {
    failing.ReadLine(line);
    ADD_FAILURE() << "the failed read was taken as data";
  } catch (const FileError& failed) {
    EXPECT_EQ(failed.message, InUse().ErrorText(error));
    EXPECT_EQ(fs::path(failed.file).filename().string(), "VRN.CFG");
  }
}

TEST_P(FileLayer, TheSafeWriterReplacesAtOnceAndLeavesNoTemporary) {
  Write("RANK.TXT", "old\r\n");
  {
    OutputFile output(Drives{}, Dos("rank.txt"), "-A");
    output.WriteLine("new");
    EXPECT_EQ(Read(OnDisk("RANK.TXT")), "old\r\n");
    EXPECT_EQ(Entries().size(), 2U);  // the temporary beside it
    output.Commit();
  }
  EXPECT_EQ(Read(OnDisk("RANK.TXT")), "new\r\n");
  {
    OutputFile abandoned(Drives{}, Dos("RANK.TXT"));
    abandoned.WriteLine("never");
  }
  EXPECT_EQ(Read(OnDisk("RANK.TXT")), "new\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"RANK.TXT"});
}

// Every call of the writer that a disk can fail, failing in turn: the old file stays whole, no
// temporary is left, and the error names the target, the host's text and what gave the name.
TEST_P(FaultsOfTheHost, EveryFailingCallOfTheWriterKeepsTheOldFile) {
  const HostCall calls[] = {HostCall::CreateTemporary, HostCall::Write,   HostCall::Sync,
                            HostCall::EndWriting,      HostCall::Replace, HostCall::SyncDirectory};
  for (const std::size_t size : {std::size_t{300}, std::size_t{200'000}}) {
    const std::string bytes(size, 'x');
    Write("RANK.TXT", "old\r\n");
    fake_.FailAt(HostCall::Write, 0, 0);
    {
      OutputFile probe(Drives{}, Dos("RANK.TXT"), "-A");
      probe.Write(bytes);
      probe.Commit();
    }
    std::map<HostCall, int> counts;
    for (const HostCall call : calls) counts[call] = fake_.Count(call);
    EXPECT_GE(counts[HostCall::Write], size > 64 * 1024 ? 2 : 1);
    for (const HostCall call : calls) {
      for (int n = 1; n <= counts[call]; ++n) {
        SCOPED_TRACE(std::string(testing::HostCallName(call)) + " " + std::to_string(n) + " of " +
                     std::to_string(size) + " bytes");
        Write("RANK.TXT", "old\r\n");
        const HostError error = InUse().Known(KnownError::Denied);
        fake_.FailAt(call, n, error);
        try {
          OutputFile output(Drives{}, Dos("RANK.TXT"), "-A");
          output.Write(bytes);
          output.Commit();
          ADD_FAILURE() << "the file was taken as written";
        } catch (const FileError& failed) {
          EXPECT_EQ(failed.message, InUse().ErrorText(error));
          EXPECT_EQ(failed.source, "-A");
          EXPECT_EQ(fs::path(failed.file).filename().string(), "RANK.TXT");
        }
        // The directory's sync comes once the file is in place: it is new, but said unsynced.
        EXPECT_EQ(Read(OnDisk("RANK.TXT")), call == HostCall::SyncDirectory ? bytes : "old\r\n");
        EXPECT_EQ(Entries(), std::vector<std::string>{"RANK.TXT"});
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FaultHost, FaultsOfTheHost, ::testing::Values(Standing::Fake),
                         [](const ::testing::TestParamInfo<Standing>&) { return "Fake"; });
INSTANTIATE_TEST_SUITE_P(EveryHost, FileLayer, ::testing::Values(Standing::System, Standing::Fake),
                         [](const ::testing::TestParamInfo<Standing>& info) {
                           return info.param == Standing::System ? "System" : "Fake";
                         });

}  // namespace
}  // namespace kv::platform
