/*
 * Keeps a run from overwriting its own input. GatherRunFiles works out from the settings and the
 * command line which files the chosen jobs read and which bulletins and web pages they write, and
 * CheckRunFiles compares the two lists by file identity, throwing at the first clash. Each output
 * carries a text saying where its name came from, for use in the message. The check has to come
 * before the jobs write, since afterwards the input would already be replaced.
 */
#include "shell/run_files.h"

#include <climits>
#include <filesystem>
#include <optional>

#include "info/game_files.h"
#include "platform/errors.h"
#include "platform/file_identity.h"
#include "platform/files.h"
#include "ranking/winners.h"
#include "shell/config_file.h"
#include "shell/game_config.h"
#include "shell/options.h"
#include "shell/program.h"

namespace kv::shell {
namespace {

// Ties together the three places that describe one bulletin: its on/off character, the settings
// entry with its name, and its command line slot.
struct Flavour {
  std::size_t flavourCharacter;  // of settings line 5
  SettingsEntry nameEntry;
  CommandLineFile commandLine;
};

// The flavours of one job, in the order the job writes them.
constexpr Flavour kRankingFlavours[] = {
    {1, kRankAnsiName, kRankAnsiFile},
    {2, kRankCodedName, kRankCodedFile},
    {0, kRankAsciiName, kRankAsciiFile},
};
constexpr Flavour kInfoFlavours[] = {
    {0, kInfoAsciiName, kInfoAsciiFile},
    {1, kInfoAnsiName, kInfoAnsiFile},
    {2, kInfoCodedName, kInfoCodedFile},
};

// Adds the bulletins one job will write, in the order of its table. A name from the command line
// wins and needs no on/off character; otherwise the character must be '1' and the name comes from
// the settings.
template <std::size_t N>
void AddBulletins(std::vector<BulletinFile>& bulletins, const Settings& settings,
                  const Flavour (&flavours)[N]) {
  const std::string& on = settings.entry[kFlavours];
  for (const Flavour& flavour : flavours) {
    const std::string& given = CommandLineFiles[flavour.commandLine];
    BulletinFile bulletin;
    if (!given.empty()) {
      bulletin = {given, std::string("-") + CommandLineFileSwitches[flavour.commandLine]};
    } else if (on.size() > flavour.flavourCharacter && on[flavour.flavourCharacter] == '1') {
      // Settings entry n is file line n + 1.
      bulletin = {settings.entry[flavour.nameEntry],
                  std::string(ConfigFileName) + " line " + std::to_string(flavour.nameEntry + 1)};
    } else {
      continue;
    }
    if (NamesAFile(bulletin.name)) bulletins.push_back(bulletin);
  }
}

}  // namespace

RunFiles GatherRunFiles(bool ranking, bool info) {
  RunFiles files;
  // Without this file or VRN.CFG both lists stay empty, and CheckRunFiles then has nothing to
  // object to.
  if (!platform::FileExists(ConfigFileName)) return files;
  const Settings settings = ReadSettings();
  const std::string& gameDirectory = settings.entry[kGameDirectory];
  const std::string gameConfig = GamePath(gameDirectory, GameConfigFileName);
  if (!platform::FileExists(gameConfig)) return files;

  files.read = {ConfigFileName, gameConfig, GamePath(gameDirectory, ranking::WinnersFileName)};
  if (info) {
    // Every game file of the directory, the slots past VRN.CFG's count too: they are the game's.
    for (int slot : info::GameSlotsPresent(gameDirectory, INT_MAX)) {
      files.read.push_back(GamePath(gameDirectory, info::GameFileName(slot)));
    }
  }
  if (ranking) AddBulletins(files.bulletins, settings, kRankingFlavours);
  if (info) AddBulletins(files.bulletins, settings, kInfoFlavours);
  // The web pages are written after the bulletins of their job.
  const Options& options = CommandLineOptions;
  if (ranking && !options.htmlRanking.empty()) {
    files.bulletins.push_back({OptionFileName(options.htmlRanking), "--html-ranking"});
  }
  if (info && !options.htmlInfo.empty()) {
    files.bulletins.push_back({OptionFileName(options.htmlInfo), "--html-info"});
  }
  return files;
}

void CheckRunFiles(const RunFiles& files) {
  // Runs parallel to files.read: read[i] is the identity of files.read[i], and the loop below
  // relies on the shared index.
  std::vector<std::optional<platform::FileIdentity>> read;
  for (const std::string& name : files.read) read.push_back(platform::IdentityOf(name));
  for (const BulletinFile& bulletin : files.bulletins) {
    // Asked of each output, before the identity test can skip the rest for it.
    platform::RequireReplaceable(bulletin.name);
    const std::optional<platform::FileIdentity> written = platform::IdentityOf(bulletin.name);
    // With no identity there is nothing to compare. Past this point `written` holds a value, so an
    // input whose own identity is empty can never match it.
    if (!written) continue;
    for (std::size_t i = 0; i < files.read.size(); ++i) {
      if (read[i] != written) continue;
      const std::string path = platform::HostPath(bulletin.name);
      const std::string readPath = platform::HostPath(files.read[i]);
      // The same name needs saying once; a link or another spelling needs the file it is.
      const bool sameName = std::filesystem::path(path).lexically_normal() ==
                            std::filesystem::path(readPath).lexically_normal();
      const std::string what = sameName ? bulletin.source : bulletin.source + "; it is " + readPath;
      throw FileError{path, "a bulletin may not replace a file the program reads (" + what + ")"};
    }
  }
}

}  // namespace kv::shell
