#include "info/info_bulletin.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "colour/colour_loading.h"
#include "info/game_files.h"
#include "info/info_layout.h"
#include "info/info_progress.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "ranking/ranking_bulletin.h"
#include "shell/config_file.h"
#include "shell/conventions.h"
#include "shell/game_config.h"
#include "shell/installation.h"
#include "shell/program.h"

namespace kv::info {
namespace {

// One flavour of the bulletin: on or off, its file, and the text of the part being written.
struct Output {
  Flavour flavour;
  bool on = false;
  std::string fileName;
  std::optional<platform::OutputFile> file;
  std::string part;
};

int SlotCount(const std::string& line) {
  const std::int64_t slots = shell::RoundHalfEven(shell::LenientNumber(line));
  return static_cast<int>(std::clamp<std::int64_t>(slots, 0, std::numeric_limits<int>::max()));
}

// The names of the players in the games of `present` that are in progress. A file that cannot
// be read as a game gives no names here; the pass that writes the games reports it.
WinnerNames PlayerNamesOfGames(const std::string& gameDirectory, const std::vector<int>& present) {
  const WinnerNames none;
  WinnerNames names;
  for (int slot : present) {
    std::optional<ActiveGame> game;
    try {
      game = ReadGame(gameDirectory, slot, shell::GameVersion, none);
    } catch (const DataError&) {
      continue;
    }
    if (!game || !game->inProgress) continue;
    for (const GamePlayer& player : game->players) AddWinnerName(names, player.nameKey);
  }
  return names;
}

// Writes the part each open file has collected, in the order ANSI, ASCII, CODED.
void WritePart(std::array<Output*, 3>& order) {
  for (Output* output : order) {
    if (!output->file) continue;
    output->file->Write(output->part);
    output->part.clear();
  }
}

}  // namespace

void WriteInfoBulletins() {
  shell::RequireConfigFile();
  const shell::Settings settings = shell::ReadSettings();
  const std::string& sysopName = settings.entry[shell::kSysopName];
  const std::string& gameDirectory = settings.entry[shell::kGameDirectory];
  const std::string& flavours = settings.entry[shell::kFlavours];
  colour::BbsCodeSet = static_cast<int>(std::clamp<std::int64_t>(
      shell::RoundHalfEven(shell::LenientNumber(settings.entry[shell::kCodeSet])),
      std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));

  Output ascii{Flavour::Ascii, false, {}, {}, {}};
  Output ansi{Flavour::Ansi, false, {}, {}, {}};
  Output coded{Flavour::Coded, false, {}, {}, {}};
  struct Source {
    Output& output;
    std::size_t flavourCharacter;
    shell::SettingsEntry nameEntry;
    shell::CommandLineFile commandLine;
  };
  const Source sources[] = {
      {ascii, 0, shell::kInfoAsciiName, shell::kInfoAsciiFile},
      {ansi, 1, shell::kInfoAnsiName, shell::kInfoAnsiFile},
      {coded, 2, shell::kInfoCodedName, shell::kInfoCodedFile},
  };
  for (const Source& source : sources) {
    source.output.on =
        flavours.size() > source.flavourCharacter && flavours[source.flavourCharacter] == '1';
    source.output.fileName = settings.entry[source.nameEntry];
    const std::string& given = shell::CommandLineFiles[source.commandLine];
    if (!given.empty()) {
      source.output.on = true;
      source.output.fileName = given;
    }
  }

  shell::RequireGameConfig(gameDirectory);
  const int slots = SlotCount(shell::ReadGameConfig(gameDirectory, 3)[2]);
  const std::vector<int> present = GameSlotsPresent(gameDirectory, slots);
  // Only the names of players in the games are looked up, so only those are kept of the
  // winners file, however long it is.
  const WinnerNames players = PlayerNamesOfGames(gameDirectory, present);
  const WinnerNames winners = LoadWinnerNames(gameDirectory, &players);

  platform::StartScreen();
  OpenProgressDisplay();
  colour::LoadColours();

  for (Output* output : {&ascii, &ansi, &coded}) {
    if (output->on && shell::NamesAFile(output->fileName)) output->file.emplace(output->fileName);
  }
  std::vector<std::string> warnings;
  if (!ascii.file && !ansi.file && !coded.file) {
    warnings.push_back(shell::NoBulletinWarning("active-games", "8, 10, 12"));
  }
  // Every part of the bulletin goes to the files in this order.
  std::array<Output*, 3> order = {&ansi, &ascii, &coded};

  for (Output* output : order) {
    if (output->file) WriteInfoHeader(output->part, output->flavour, sysopName);
  }
  WritePart(order);

  // Step only where the display changes or a game file is; the other slots change nothing.
  std::vector<int> visits = ProgressChangeSlots(slots);
  visits.insert(visits.end(), present.begin(), present.end());
  std::sort(visits.begin(), visits.end());
  visits.erase(std::unique(visits.begin(), visits.end()), visits.end());

  for (int slot : visits) {
    ProgressStep(slot, slots);
    platform::PresentScreen();
    if (!std::binary_search(present.begin(), present.end(), slot)) continue;
    std::optional<ActiveGame> game;
    try {
      game = ReadGame(gameDirectory, slot, shell::GameVersion, winners);
    } catch (const DataError& error) {
      // One damaged game file should not keep the other games off the bulletin.
      warnings.push_back("kol-vane: warning: " + Printable(error.file) + ": " +
                         Printable(error.message) + "; game " + SlotNumberText(slot) + " left out");
      continue;
    }
    if (!game || !game->inProgress) continue;
    for (Output* output : order) {
      if (output->file) WriteGameBlock(output->part, output->flavour, *game);
    }
    WritePart(order);
  }

  const platform::DateTime now = platform::Now();
  const std::string timeText = ranking::UpdateTimeText(now.hour, now.minute);
  for (Output* output : order) {
    if (output->file) WriteInfoFooter(output->part, output->flavour, timeText, colour::BbsCodeSet);
  }
  WritePart(order);

  // No bulletin replaces its old file before all of them are complete.
  for (Output* output : {&ascii, &ansi, &coded}) {
    if (output->file) output->file->Finish();
  }
  for (Output* output : {&ascii, &ansi, &coded}) {
    if (output->file) output->file->Commit();
  }

  CloseProgressDisplay();
  if (!warnings.empty()) {
    // Plain lines a person can read, not hidden behind the screen.
    platform::StopScreen();
    for (const std::string& warning : warnings) std::fprintf(stderr, "%s\n", warning.c_str());
  }
}

}  // namespace kv::info
