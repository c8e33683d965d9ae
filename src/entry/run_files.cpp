#include "entry/run_files.h"

#include <climits>
#include <filesystem>
#include <memory>
#include <optional>

#include "bulletin/job.h"
#include "bulletin/winners_file.h"
#include "info/game_files.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "shell/config_file.h"
#include "shell/game_config.h"
#include "shell/program.h"

namespace kv::entry {
namespace {

// The files of a job that write, in the order the job makes them, its document last.
void AddBulletins(std::vector<BulletinFile>& bulletins, const bulletin::Job& job) {
  for (bulletin::Flavour flavour : job.order.made) {
    const bulletin::FlavourFile& file = job.File(flavour);
    // A flavour that writes nothing is left out, so its name cannot stop the run.
    if (file.Writes()) bulletins.push_back({file.fileName, file.source});
  }
  if (job.json.Writes()) bulletins.push_back({job.json.fileName, job.json.source});
}

}  // namespace

RunJobs JobsOfRun(const shell::Installation& installation, bool ranking, bool info) {
  RunJobs jobs;
  if (!ranking && !info) return jobs;
  // Neither job writes WINNERS.VRN (no bulletin may replace a file the run reads), so one look
  // holds for the whole run.
  const auto winners = std::make_shared<const bulletin::WinnersLook>(
      installation.drives, installation.settings.entry[shell::kGameDirectory],
      installation.sharedOpen);
  if (ranking) {
    jobs.ranking = bulletin::MakeJob(installation.settings, bulletin::kRankingFiles, installation);
    jobs.ranking->winners = winners;
  }
  if (info) {
    jobs.info = bulletin::MakeJob(installation.settings, bulletin::kInfoFiles, installation);
    jobs.info->winners = winners;
  }
  return jobs;
}

RunFiles GatherRunFiles(const RunJobs& jobs, const shell::Installation& installation) {
  RunFiles files;
  const shell::Settings& settings = installation.settings;
  const std::string& gameDirectory = settings.entry[shell::kGameDirectory];
  const std::string gameConfig = shell::GamePath(gameDirectory, shell::GameConfigFileName);
  if (!shell::GameConfigExists(installation.drives, gameDirectory)) return files;

  files.gameDirectory = gameDirectory;
  files.read = {shell::ConfigFileName, gameConfig, bulletin::WinnersPath(gameDirectory)};
  // Every game file of the directory, the slots past VRN.CFG's count too: they are the game's,
  // and a ranking run has no more right to them than the information job.
  const std::vector<int> slots = NamedBy(shell::GameDirectorySource, [&] {
    return info::GameSlotsPresent(installation.drives, gameDirectory, INT_MAX);
  });
  for (int slot : slots) {
    files.read.push_back(shell::GamePath(gameDirectory, info::GameFileName(slot)));
  }
  if (jobs.ranking) AddBulletins(files.bulletins, *jobs.ranking);
  if (jobs.info) AddBulletins(files.bulletins, *jobs.info);
  return files;
}

namespace {

// The directory that holds a host path's last component ("." for a bare name).
std::string DirectoryOf(const std::string& hostPath) {
  const std::string parent = std::filesystem::path(hostPath).parent_path().string();
  return parent.empty() ? "." : parent;
}

std::optional<platform::FileIdentity> DirectoryIdentity(const platform::Drives& drives,
                                                        const std::string& hostDirectory) {
  return platform::IdentityOf(drives, platform::VerbatimName(hostDirectory));
}

// What the bulletins are held against, looked up once for all of them.
struct Inputs {
  std::vector<std::optional<platform::FileIdentity>> read;  // of RunFiles::read
  std::optional<platform::FileIdentity> currentDirectory;
  std::optional<platform::FileIdentity> gameDirectory;
  std::string gameDirectoryPath;  // host path
};

Inputs InputsOf(const platform::Drives& drives, const RunFiles& files) {
  Inputs inputs;
  for (const std::string& name : files.read) {
    inputs.read.push_back(platform::IdentityOf(drives, name));
  }
  inputs.currentDirectory = DirectoryIdentity(drives, ".");
  if (!files.read.empty()) {
    // VRN.CFG was found: its directory is the game directory, as the lookups resolve it.
    inputs.gameDirectoryPath = DirectoryOf(platform::HostPath(
        drives, shell::GamePath(files.gameDirectory, shell::GameConfigFileName)));
    inputs.gameDirectory = DirectoryIdentity(drives, inputs.gameDirectoryPath);
  }
  return inputs;
}

// The input a DOS lookup in that directory would take an entry of this name for, or empty.
std::string InputNamed(const Inputs& inputs, const std::optional<platform::FileIdentity>& directory,
                       const std::string& entry) {
  if (!directory) return "";
  if (directory == inputs.currentDirectory &&
      platform::EqualIgnoringCase(entry, shell::ConfigFileName)) {
    return shell::ConfigFileName;
  }
  if (directory != inputs.gameDirectory) return "";
  for (const char* name : {shell::GameConfigFileName, bulletin::WinnersFileName}) {
    if (platform::EqualIgnoringCase(entry, name)) return name;
  }
  const long long slot = info::GameSlotOfName(entry);
  return slot > 0 ? info::GameFileName(static_cast<int>(slot)) : "";
}

std::optional<FileError> RefusalOf(const platform::Drives& drives, const RunFiles& files,
                                   const Inputs& inputs, const BulletinFile& bulletin) {
  platform::RequireReplaceable(drives, bulletin.name);
  const std::string path = platform::HostPath(drives, bulletin.name);
  const std::optional<platform::FileIdentity> written = platform::IdentityOf(drives, bulletin.name);
  for (std::size_t i = 0; written && i < files.read.size(); ++i) {
    if (inputs.read[i] != written) continue;
    const std::string readPath = platform::HostPath(drives, files.read[i]);
    // The same name needs saying once; a link or another spelling needs the file it is.
    const bool sameName = std::filesystem::path(path).lexically_normal() ==
                          std::filesystem::path(readPath).lexically_normal();
    const std::string what =
        sameName ? bulletin.source : bulletin.source + "; it is " + platform::ShownPath(readPath);
    return FileError{path, "a bulletin may not replace a file the program reads (" + what + ")"};
  }
  // The entry the writer makes or replaces: a link at the name stays, its target is written.
  const std::string target = platform::LinkTarget(path);
  const std::string entry =
      platform::Utf8ToCp437(std::filesystem::path(target).filename().string(), '\0');
  const std::string input =
      InputNamed(inputs, DirectoryIdentity(drives, DirectoryOf(target)), entry);
  if (input.empty()) return std::nullopt;
  return FileError{path, "a bulletin may not take the name of " + input +
                             " in any case: a later run would read it in its place (" +
                             bulletin.source + ")"};
}

}  // namespace

std::vector<FileError> BulletinRefusals(const platform::Drives& drives, const RunFiles& files) {
  const Inputs inputs = InputsOf(drives, files);
  std::vector<FileError> refusals;
  for (const BulletinFile& bulletin : files.bulletins) {
    try {
      std::optional<FileError> refusal =
          NamedBy(bulletin.source, [&] { return RefusalOf(drives, files, inputs, bulletin); });
      if (refusal) refusals.push_back(std::move(*refusal));
    } catch (FileError& error) {
      refusals.push_back(std::move(error));
    }
  }
  return refusals;
}

void CheckRunFiles(const platform::Drives& drives, const RunFiles& files) {
  std::vector<FileError> refusals = BulletinRefusals(drives, files);
  if (!refusals.empty()) throw std::move(refusals.front());
}

}  // namespace kv::entry
