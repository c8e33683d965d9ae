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

// A game file as the first look at it found it: the game (none when there is no file), or the
// data error it gave, reported where the games are written. Each file is read once: a board
// may have a thousand of them.
struct GameRead {
  int slot = 0;
  std::optional<ActiveGame> game;
  std::optional<DataError> error;
};

// The games of `present`, read before the winners file, so that only the names of the players
// in progress need to be kept of it.
std::vector<GameRead> ReadGames(const shell::Installation& installation,
                                const std::string& gameDirectory, const std::vector<int>& present) {
  const WinnerNames none;
  std::vector<GameRead> games;
  for (int slot : present) {
    GameRead read{slot, std::nullopt, std::nullopt};
    try {
      read.game = ReadGame(installation.drives, gameDirectory, {slot, installation.gameVersion},
                           none, installation.sharedOpen);
    } catch (const DataError& error) {
      read.error = error;
    }
    games.push_back(std::move(read));
  }
  return games;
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

}  // namespace

void WriteInfoBulletins(screen::Screen& screen, shell::Installation& installation,
                        bulletin::Job job) {
  const std::string& sysopName = job.sysopName;
  const std::string& gameDirectory = job.gameDirectory;
  const platform::Drives& drives = installation.drives;

  // The display is up before the game's files are read: on a large board that takes a while.
  screen::StartScreen(screen);
  ProgressBar bar = OpenProgressDisplay(screen);
  screen::PresentScreen(screen);
  // The ranking job of the same run has read VRN.CFG far enough already.
  if (installation.gameConfig.size() < static_cast<std::size_t>(shell::kGameSlotsLine)) {
    installation.gameConfig = shell::ReadGameConfig(drives, gameDirectory, shell::kGameSlotsLine,
                                                    installation.sharedOpen);
  }
  const int slots =
      SlotCount(shell::GameConfigValue(installation.gameConfig, shell::kGameSlotsLine));
  const std::string_view named = shell::GameDirectorySource;
  const std::vector<int> present =
      NamedBy(named, [&] { return GameSlotsPresent(drives, gameDirectory, slots); });
  // Only the names of players in the games are looked up, so only those are kept of the
  // winners file, however long it is.
  std::vector<GameRead> games =
      NamedBy(named, [&] { return ReadGames(installation, gameDirectory, present); });
  const WinnerNames players = PlayerNamesOfGames(games);
  // The game files are looked at before WINNERS.VRN so that only their players' names are kept
  // of it; the colours come after both, as they always have, so a broken file of either is
  // reported before a short KOL-VANE.CFG is.
  const WinnerNames winners = NamedBy(named, [&] {
    return LoadWinnerNames(drives, gameDirectory, installation.sharedOpen, &players);
  });

  // The job's colours, a step of its own at this point for the reason above.
  bulletin::ReadJobColours(job, drives, installation.sharedOpen);

  std::vector<std::string> warnings;
  InfoJson json;
  if (!bulletin::AnyWrites({&job.ascii, &job.ansi, &job.coded, &job.html}) && !job.json.Writes()) {
    warnings.push_back(shell::NoBulletinWarning(drives, "active-games", "8, 10, 12"));
  }
  platform::DateTime now{};
  // Each game, read once before the winners file, goes to every file at its slot's step of
  // the progress bar, before the next.
  bulletin::RunOutputs(
      drives, job, false, [] { return true; },
      [&](const bulletin::LineOutlet& out) {
        const LineSink& put = out.put;
        InfoHeaderLines(put, sysopName);
        out.flush();

        // Step only where the display changes or a game file is; the other slots change nothing.
        std::vector<int> visits = ProgressChangeSlots(slots);
        visits.insert(visits.end(), present.begin(), present.end());
        std::sort(visits.begin(), visits.end());
        visits.erase(std::unique(visits.begin(), visits.end()), visits.end());

        for (int slot : visits) {
          ProgressStep(screen, bar, slot, slots);
          screen::PresentScreen(screen);
          const auto read = std::lower_bound(games.begin(), games.end(), slot,
                                             [](const GameRead& g, int s) { return g.slot < s; });
          if (read == games.end() || read->slot != slot) continue;
          if (read->error) {
            // One damaged game file should not keep the other games off the bulletin.
            warnings.push_back(Printable(read->error->file) + ": " +
                               Printable(read->error->message) + "; game " + SlotNumberText(slot) +
                               " left out");
            continue;
          }
          std::optional<ActiveGame>& game = read->game;
          if (game) {
            for (GamePlayer& player : game->players) player.rank = RankOf(winners, player.nameKey);
          }
          if (!game || !game->inProgress) continue;
          GameBlockLines(put, *game, installation.gameVersion);
          out.flush();
          if (job.json.Writes()) AddGameJson(json, *game, installation.gameVersion);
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
