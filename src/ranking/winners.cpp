#include "ranking/winners.h"

#include <cmath>
#include <cstdio>

#include "colour/colour_loading.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "bulletin/values.h"
#include "shell/config_file.h"
#include "shell/conventions.h"
#include "shell/game_config.h"
#include "shell/installation.h"
#include "shell/program.h"

namespace kv::ranking {

RankingJobValues RankingJob;

void ResetRankingJob() {
  RankingJob = RankingJobValues{};
}

namespace {

bool FlavourOn(const std::string& line, std::size_t index) {
  return line.size() > index && line[index] == '1';
}

// A code set far outside 1 to 4 still means "no codes"; keep it inside the range of int.
int CodeSetOf(const std::string& line) {
  const std::int64_t value = shell::RoundHalfEven(shell::LenientNumber(line));
  if (value < -32768 || value > 32767) return 0;
  return static_cast<int>(value);
}

void ApplyCommandLineFile(int entry, bool& on, std::string& file) {
  const std::string& given = shell::CommandLineFiles[entry];
  if (given.empty()) return;
  file = given;
  on = true;
}

}  // namespace

std::string ResetPointsText(std::string_view line) {
  const float value = static_cast<float>(shell::LenientNumber(line));
  if (std::nearbyint(value) == value && std::fabs(value) < 9.0e18f) {
    return shell::NumberText(static_cast<std::int64_t>(value));
  }
  // A fraction (or a huge value): single precision shows about seven digits.
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.7g", static_cast<double>(value));
  std::string text = digits;
  if (!(value < 0)) text.insert(0, 1, ' ');
  return text;
}

void ReadRankingJob() {
  shell::RequireConfigFile();

  const shell::Settings settings = shell::ReadSettings();
  RankingJob = RankingJobValues{};
  RankingJob.sysopName = settings.entry[shell::kSysopName];
  RankingJob.gameDirectory = settings.entry[shell::kGameDirectory];
  const std::string& flavours = settings.entry[shell::kFlavours];
  RankingJob.asciiOn = FlavourOn(flavours, 0);
  RankingJob.ansiOn = FlavourOn(flavours, 1);
  RankingJob.codedOn = FlavourOn(flavours, 2);
  colour::BbsCodeSet = CodeSetOf(settings.entry[shell::kCodeSet]);
  RankingJob.asciiFile = settings.entry[shell::kRankAsciiName];
  RankingJob.ansiFile = settings.entry[shell::kRankAnsiName];
  RankingJob.codedFile = settings.entry[shell::kRankCodedName];

  ApplyCommandLineFile(shell::kRankAsciiFile, RankingJob.asciiOn, RankingJob.asciiFile);
  ApplyCommandLineFile(shell::kRankAnsiFile, RankingJob.ansiOn, RankingJob.ansiFile);
  ApplyCommandLineFile(shell::kRankCodedFile, RankingJob.codedOn, RankingJob.codedFile);

  shell::RequireGameConfig(RankingJob.gameDirectory);

  // Game version 2.3x has no reset line, and its VRN.CFG may end at line 30.
  const bool withReset = shell::GameVersion == 24;
  const std::vector<std::string> lines =
      shell::ReadGameConfig(RankingJob.gameDirectory, withReset ? 35 : 30);
  RankingJob.rankStep = static_cast<float>(shell::LenientNumber(lines[28]));
  RankingJob.pointsThreshold = static_cast<float>(shell::LenientNumber(lines[29]));
  if (withReset) RankingJob.resetPointsText = ResetPointsText(lines[34]);
}

void ReadWinners(const WinnerReceiver& receiver) {
  platform::InputFile file = platform::OpenForReading(
      shell::GamePath(RankingJob.gameDirectory, WinnersFileName), shell::SharedOpen);
  std::string points;
  std::string name;
  long long number = 0;
  do {
    ++number;
    // The game writes a name after every points value; anything less is a broken file.
    if (!bulletin::ReadValue(file, points)) {
      throw DataError{file.Name(), number == 1
                                       ? "no winner record in the file"
                                       : "the file ends inside record " + std::to_string(number)};
    }
    if (!bulletin::ReadValue(file, name)) {
      throw DataError{file.Name(),
                      "the file ends inside record " + std::to_string(number) + " (no name)"};
    }
    const float value = static_cast<float>(shell::LenientNumber(points));
    if (value >= RankingJob.pointsThreshold) receiver(WinnerRecord{number, name, value});
  } while (!file.AtEnd());
  file.Close();
}

}  // namespace kv::ranking
