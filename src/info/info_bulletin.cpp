#include "info/info_bulletin.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "bulletin/common_lines.h"
#include "bulletin/job.h"
#include "bulletin/outputs.h"
#include "bulletin/winners_file.h"
#include "info/game_files.h"
#include "info/info_json.h"
#include "info/info_layout.h"
#include "info/info_progress.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/standard_output.h"
#include "screen/screen.h"
#include "shell/config_file.h"
#include "shell/conventions.h"
#include "shell/game_config.h"
#include "shell/installation.h"
#include "shell/program.h"

namespace kv::info {
namespace {

int SlotCount(const std::string& line) {
  const std::int64_t slots = shell::RoundHalfEven(shell::LenientNumber(line));
  return static_cast<int>(std::clamp<std::int64_t>(slots, 0, std::numeric_limits<int>::max()));
}

// VRN.CFG line 3, the number of game slots.
int GameSlotCount(shell::Installation& installation, const std::string& gameDirectory) {
  // The ranking job of the same run has read VRN.CFG far enough already.
  if (installation.gameConfig.size() < static_cast<std::size_t>(shell::kGameSlotsLine)) {
    installation.gameConfig = shell::ReadGameConfig(installation.drives, gameDirectory,
                                                    shell::kGameSlotsLine, installation.sharedOpen);
  }
  return SlotCount(shell::GameConfigValue(installation.gameConfig, shell::kGameSlotsLine));
}

// A game file as its step found it: the game, or none when there is no file or it is damaged.
struct GameRead {
  int slot = 0;
  std::optional<ActiveGame> game;
};

GameRead ReadSlot(const shell::Installation& installation, const std::string& gameDirectory,
                  int slot, std::vector<std::string>& warnings) {
  GameRead read{slot, std::nullopt};
  std::string absent;
  try {
    read.game = ReadGame(installation.drives, gameDirectory, {slot, installation.gameVersion}, {},
                         installation.sharedOpen, &absent);
  } catch (const DataError& error) {
    // One damaged game file should not keep the other games off the bulletin.
    warnings.push_back(Printable(error.file) + ": " + Printable(error.message) + "; game " +
                       SlotNumberText(slot) + " left out");
  }
  if (!absent.empty()) {
    warnings.push_back(GameLeftOutWarning(installation.drives, gameDirectory, slot, absent));
  }
  return read;
}

// The names of the players in the games in progress.
WinnerNames PlayerNamesOfGames(const std::vector<GameRead>& games) {
  WinnerNames names;
  for (const GameRead& read : games) {
    if (!read.game || !read.game->inProgress) continue;
    for (const GamePlayer& player : read.game->players) AddWinnerName(names, player.nameKey);
  }
  return names;
}

// The game slots, each read at its step of the progress bar: the bar shows the slot being read,
// also while the game holds its file locked. Only the slots where the display changes or a game
// file is are stepped; the others would draw again what is there.
std::vector<GameRead> ReadGameSlots(screen::Screen& screen, ProgressBar& bar,
                                    const shell::Installation& installation,
                                    const std::string& gameDirectory, int slots,
                                    std::vector<std::string>& warnings) {
  const std::vector<int> present = NamedBy(shell::GameDirectorySource, [&] {
    return GameSlotsPresent(installation.drives, gameDirectory, slots);
  });
  std::vector<int> visits = ProgressChangeSlots(slots);
  visits.insert(visits.end(), present.begin(), present.end());
  std::sort(visits.begin(), visits.end());
  visits.erase(std::unique(visits.begin(), visits.end()), visits.end());
  std::vector<GameRead> games;
  for (int slot : visits) {
    ProgressStep(screen, bar, slot, slots);
    screen::PresentScreen(screen);
    if (!std::binary_search(present.begin(), present.end(), slot)) continue;
    games.push_back(NamedBy(shell::GameDirectorySource,
                            [&] { return ReadSlot(installation, gameDirectory, slot, warnings); }));
  }
  return games;
}

// The players' ranks, from WINNERS.VRN read through again for the names of the games' players
// alone; none without the file.
void RankPlayers(std::vector<GameRead>& games, const bulletin::WinnersLook& winnersFile,
                 bool winnersPresent) {
  if (!winnersPresent) return;
  const WinnerNames players = PlayerNamesOfGames(games);
  if (players.keys.empty()) return;  // no player to rank: nothing to look for
  const WinnerNames winners =
      NamedBy(shell::GameDirectorySource, [&] { return LoadWinnerNames(winnersFile, &players); });
  for (GameRead& read : games) {
    if (!read.game || !read.game->inProgress) continue;
    for (GamePlayer& player : read.game->players) player.rank = RankOf(winners, player.nameKey);
  }
}

// WINNERS.VRN, the job's first read: a broken one is told before a missing VRN.CFG. Anything
// other than a file there leaves the players without ranks, and the sysop is told what it is.
bool ReadWinnersFirst(const bulletin::WinnersLook& winners, std::vector<std::string>& warnings) {
  const bool present =
      NamedBy(shell::GameDirectorySource, [&] { return ReadWinnersThrough(winners); });
  if (std::string absent; winners.Absent(absent) && !absent.empty()) {
    warnings.push_back(Printable(platform::ShownPath(winners.HostPath())) + ": " + absent +
                       " (in the game directory of KOL-VANE.CFG line 4): the active games are "
                       "listed without ranks");
  }
  return present;
}

}  // namespace

void WriteInfoBulletins(screen::Screen& screen, shell::Installation& installation,
                        bulletin::Job job) {
  const std::string& sysopName = job.sysopName;
  const std::string& gameDirectory = job.gameDirectory;
  const platform::Drives& drives = installation.drives;
  std::vector<std::string> warnings;

  // WINNERS.VRN is read before VRN.CFG is looked for; the ranks are taken from it once the games
  // are read, so that only their players' names are kept of it, however long it is.
  const bool winnersPresent = ReadWinnersFirst(*job.winners, warnings);
  shell::RequireGameConfig(screen, drives, gameDirectory);

  // The display is up before VRN.CFG and the game files are read: on a large board that takes a
  // while, and the game may hold a file locked.
  screen::StartScreen(screen);
  ProgressBar bar = OpenProgressDisplay(screen);
  screen::PresentScreen(screen);
  const int slots = GameSlotCount(installation, gameDirectory);
  for (std::string& warning : bulletin::ReadJobColours(job, drives, installation.sharedOpen)) {
    warnings.push_back(std::move(warning));
  }

  InfoJson json;
  if (!bulletin::AnyWrites({&job.ascii, &job.ansi, &job.coded, &job.html}) && !job.json.Writes()) {
    warnings.push_back(shell::NoBulletinWarning(drives, "active-games", "8, 10, 12"));
  }
  platform::DateTime now{};
  bulletin::RunOutputs(
      drives, job, false, [] { return true; },
      [&](const bulletin::LineOutlet& out) {
        const LineSink& put = out.put;
        InfoHeaderLines(put, sysopName);
        out.flush();

        std::vector<GameRead> games =
            ReadGameSlots(screen, bar, installation, gameDirectory, slots, warnings);
        RankPlayers(games, *job.winners, winnersPresent);
        // Each game in progress to every file, in the order of the slots.
        for (const GameRead& read : games) {
          if (!read.game || !read.game->inProgress) continue;
          GameBlockLines(put, *read.game, installation.gameVersion);
          out.flush();
          if (job.json.Writes()) AddGameJson(json, *read.game, installation.gameVersion);
        }

        now = platform::Now();
        const std::string timeText = bulletin::UpdateTimeText(now.hour, now.minute);
        InfoFooterLines(put, now, timeText);
      });
  if (job.json.Writes()) {
    platform::OutputFile document(drives, job.json.fileName, job.json.source);
    document.Write(InfoJsonDocument(json, sysopName, now, installation.gameVersion));
    document.Commit();
  }

  CloseProgressDisplay(screen);
  if (!warnings.empty()) {
    // Plain lines a person can read, not hidden behind the screen.
    screen::StopScreen(screen);
    for (const std::string& warning : warnings) platform::Warning(warning);
  }
}

}  // namespace kv::info
