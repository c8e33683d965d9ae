/*
 * Builds the jobs of a run from the installation's settings, lists the files they read and write,
 * and refuses the run when the two lists meet. JobsOfRun feeds GatherRunFiles, whose lists feed
 * CheckRunFiles; the check has to come before the first bulletin is written. The lists hold names,
 * but the check compares the identities of the files behind them. Nothing here writes a file, and
 * a conflict leaves as an exception.
 */
#include "entry/run_files.h"

#include <climits>
#include <filesystem>
#include <optional>

#include "bulletin/job.h"
#include "bulletin/winners_file.h"
#include "info/game_files.h"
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
  // A job not asked for stays empty, and GatherRunFiles then adds nothing on its behalf.
  if (ranking)
    jobs.ranking = bulletin::MakeJob(installation.settings, bulletin::kRankingFiles, installation);
  if (info)
    jobs.info = bulletin::MakeJob(installation.settings, bulletin::kInfoFiles, installation);
  return jobs;
}

RunFiles GatherRunFiles(const RunJobs& jobs, const shell::Installation& installation) {
  RunFiles files;
  const shell::Settings& settings = installation.settings;
  const std::string& gameDirectory = settings.entry[shell::kGameDirectory];
  const std::string gameConfig = shell::GamePath(gameDirectory, shell::GameConfigFileName);
  // Leaves before the game directory is listed; with both lists empty, CheckRunFiles has nothing
  // to refuse.
  if (!shell::GameConfigExists(installation.drives, gameDirectory)) return files;

  files.read = {shell::ConfigFileName, gameConfig, bulletin::WinnersPath(gameDirectory)};
  if (jobs.info) {
    // Every game file of the directory, the slots past VRN.CFG's count too: they are the game's.
    const std::vector<int> slots = NamedBy(shell::GameDirectorySource, [&] {
      return info::GameSlotsPresent(installation.drives, gameDirectory, INT_MAX);
    });
    for (int slot : slots) {
      // The name is rebuilt from the number: slot 7 gives VRN07.DAT, whatever case the directory
      // uses.
      files.read.push_back(shell::GamePath(gameDirectory, info::GameFileName(slot)));
    }
  }
  if (jobs.ranking) AddBulletins(files.bulletins, *jobs.ranking);
  if (jobs.info) AddBulletins(files.bulletins, *jobs.info);
  return files;
}

void CheckRunFiles(const platform::Drives& drives, const RunFiles& files) {
  std::vector<std::optional<platform::FileIdentity>> read;
  // One entry per name, even an empty one: read[i] must belong to files.read[i], or the error
  // would name the wrong file.
  for (const std::string& name : files.read) read.push_back(platform::IdentityOf(drives, name));
  for (const BulletinFile& bulletin : files.bulletins) {
    NamedBy(bulletin.source, [&] { platform::RequireReplaceable(drives, bulletin.name); });
    const std::optional<platform::FileIdentity> written =
        platform::IdentityOf(drives, bulletin.name);
    // Two empty identities compare equal, so without this a bulletin with no identity would match
    // a read file that has none either.
    if (!written) continue;
    for (std::size_t i = 0; i < files.read.size(); ++i) {
      if (read[i] != written) continue;
      const std::string path = platform::HostPath(drives, bulletin.name);
      const std::string readPath = platform::HostPath(drives, files.read[i]);
      // The same name needs saying once; a link or another spelling needs the file it is.
      const bool sameName = std::filesystem::path(path).lexically_normal() ==
                            std::filesystem::path(readPath).lexically_normal();
      // With -A as the source, the same name gives "(-A)", while a link to WINNERS.VRN gives "(-A;
      // it is ...)" with that file's path.
      const std::string what =
          sameName ? bulletin.source : bulletin.source + "; it is " + platform::ShownPath(readPath);
      throw FileError{path, "a bulletin may not replace a file the program reads (" + what + ")"};
    }
  }
}

}  // namespace kv::entry
