// Every write, sync and replace of a run failing in turn, in-process through a host that fails
// the n-th call of a kind: the ranking and information runs of the sample, and the save of
// KOL-VANE.CFG by the configuration program. Each failure leaves the old file whole and no
// temporary file, and ends with the file error that names the file and the host's error text.
// (The end-to-end injector in this folder does the same to the real binary's system calls.)
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "config/config_fixture.h"
#include "config/config_screen.h"
#include "config/exit_save.h"
#include "entry/entry.h"
#include "faults/faults.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/standard_output.h"
#include "shell/config_file.h"
#include "shell/long_options.h"
#include "support/fault_host.h"
#include "support/process.h"

namespace kv::testing {
namespace {

// The calls of the safe writer that a disk can fail, each with the error a disk gives for it.
struct Fault {
  HostCall call;
  int error;
};
const std::vector<Fault> kFaults = {
    {HostCall::CreateTemporary, EACCES},
    {HostCall::Write, ENOSPC},
    {HostCall::Sync, EIO},
    {HostCall::EndWriting, EIO},
    {HostCall::Replace, EACCES},
    {HostCall::SyncDirectory, EIO},
};

// The bulletins of the sample (lines 7 to 12 of its KOL-VANE.CFG).
const std::vector<std::string> kBulletins = {"RANKING.TXT", "INFO.TXT",    "RANKING.ANS",
                                             "INFO.ANS",    "RANKING.BBS", "INFO.BBS"};

std::string Old(const std::string& name) {
  return "yesterday's " + name + "\r\n";
}

// Runs the program in-process in `dir` as "kol-vane TAIL"; the file error it ended with, if any.
std::optional<FileError> RunIn(const ScratchDir& dir, const std::string& tail) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  std::optional<FileError> failed;
  platform::StandardOutput output;
  try {
    entry::RunProgram(shell::Options{}, tail, output);
  } catch (const FileError& error) {
    failed = error;
  }
  std::filesystem::current_path(previous);
  return failed;
}

// A bulletin with its update date and time taken out: the sweep runs on the real clock, and a
// minute may turn between the complete run and a failing one.
std::string Undated(const std::string& bulletin) {
  static const std::regex kStamp("[0-9]{2}-[0-9]{2}-[0-9]{4}|[0-9]{1,2}:[0-9]{2} [AP]M");
  return std::regex_replace(bulletin, kStamp, "#");
}

void SetOld(const ScratchDir& dir) {
  for (const std::string& name : kBulletins) WriteBytes(dir.File(name), Old(name));
}

class InProcessSweep : public ::testing::TestWithParam<const char*> {};

TEST_P(InProcessSweep, EveryFailingWriteSyncAndReplaceKeepsTheOldBulletin) {
  const std::string tail = GetParam();
  ScratchDir dir;
  dir.InstallSample();
  SetOld(dir);
  FaultHost host;
  const std::string config = ReadBytes(dir.File("KOL-VANE.CFG"));
  std::map<std::string, std::string> complete;
  std::map<HostCall, int> calls;
  {
    HostInUseFor using_(host);
    ASSERT_FALSE(RunIn(dir, tail).has_value());
    for (const Fault& fault : kFaults) calls[fault.call] = host.Count(fault.call);
  }
  for (const std::string& name : kBulletins) complete[name] = ReadBytes(dir.File(name));
  // The run writes three bulletins; each is made, written, synced and replaced at least once.
  ASSERT_EQ(calls[HostCall::Replace], 3);
  ASSERT_GE(calls[HostCall::Write], 3);

  int failures = 0;
  for (const Fault& fault : kFaults) {
    for (int n = 1; n <= calls[fault.call]; ++n) {
      SCOPED_TRACE(std::string(HostCallName(fault.call)) + " " + std::to_string(n) + " of " + tail);
      SetOld(dir);
      host.FailAt(fault.call, n, fault.error);
      std::optional<FileError> failed;
      {
        HostInUseFor using_(host);
        failed = RunIn(dir, tail);
      }
      ASSERT_TRUE(failed.has_value());
      ++failures;
      EXPECT_EQ(failed->message, platform::SystemHost().ErrorText(fault.error));
      const std::string failing = std::filesystem::path(failed->file).filename().string();
      // The directory's sync comes after the replace: that bulletin is new, and said unsynced.
      const bool replaced = fault.call == HostCall::SyncDirectory;
      EXPECT_EQ(Undated(ReadBytes(dir.File(failing))),
                Undated(replaced ? complete[failing] : Old(failing)))
          << failing;
      for (const std::string& name : kBulletins) {
        const std::string bytes = ReadBytes(dir.File(name));
        EXPECT_TRUE(bytes == Old(name) || Undated(bytes) == Undated(complete[name]))
            << name << " is half written";
      }
      EXPECT_EQ(TemporaryFilesBelow(dir.Path()), std::vector<std::string>{});
      EXPECT_EQ(ReadBytes(dir.File("KOL-VANE.CFG")), config);
    }
  }
  EXPECT_GE(failures, 6 * 3);
}

INSTANTIATE_TEST_SUITE_P(RankingAndActiveGames, InProcessSweep, ::testing::Values("-R", "-I"));

class SaveSweep : public config_tests::ConfigTest {};

TEST_F(SaveSweep, EveryFailingCallOfTheSaveKeepsTheOldConfiguration) {
  const std::string original = ReadBytes(std::string(KV_SOURCE_DIR) + "/samples/KOL-VANE.CFG");
  FaultHost host;
  std::string saved;  // what a save writes, once the first has been made
  // The configuration program on the sample, a setting changed, and the dialog's Y (the save
  // failing, its window shown until a key, then N), then the save's own call for its error; the
  // fault is the same in both.
  const auto save = [&](const Fault& fault, int n) -> std::optional<FileError> {
    WriteConfig(original);
    ResetScreen();
    installation_ = shell::Installation{};
    EXPECT_THROW(config::ConfigurationProgram(screen_, installation_), ProgramEnd);
    shell::Settings settings = installation_.settings;
    settings.entry[shell::kSysopName] = "Changed";
    QueueKeys(keys_, n == 0 ? "Y" : "YxN");
    HostInUseFor using_(host);
    host.FailAt(fault.call, n, fault.error);
    EXPECT_TRUE(
        config::ExitDialog(screen_, platform::Drives{}, settings, installation_.colourTable));
    if (n == 0) return std::nullopt;
    EXPECT_EQ(ConfigBytes(), fault.call == HostCall::SyncDirectory ? saved : original);
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"KOL-VANE.CFG"});
    WriteConfig(original);
    host.FailAt(fault.call, n, fault.error);
    try {
      shell::WriteConfigFile(platform::Drives{}, settings, installation_.colourTable);
    } catch (const FileError& error) {
      return error;
    }
    return std::nullopt;
  };
  ASSERT_FALSE(save(kFaults[0], 0).has_value());
  saved = ConfigBytes();
  ASSERT_NE(saved, original);
  std::map<HostCall, int> calls;
  for (const Fault& fault : kFaults) calls[fault.call] = host.Count(fault.call);
  ASSERT_EQ(calls[HostCall::Replace], 1);
  for (const Fault& fault : kFaults) {
    for (int n = 1; n <= calls[fault.call]; ++n) {
      SCOPED_TRACE(std::string(HostCallName(fault.call)) + " " + std::to_string(n));
      const std::optional<FileError> failed = save(fault, n);
      ASSERT_TRUE(failed.has_value());
      EXPECT_EQ(failed->message, platform::SystemHost().ErrorText(fault.error));
      EXPECT_EQ(ConfigBytes(), fault.call == HostCall::SyncDirectory ? saved : original);
      EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"KOL-VANE.CFG"});
    }
  }
}

}  // namespace
}  // namespace kv::testing
