#include "ranking/winners.h"

#include <cmath>
#include <cstdio>

#include "bulletin/values.h"
#include "colour/colour_loading.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "shell/conventions.h"
#include "shell/game_config.h"
#include "shell/installation.h"
#include "shell/program.h"

namespace kv::ranking {

RankingJobValues RankingJob;

void ResetRankingJob() {
  RankingJob = RankingJobValues{};
}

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

void ReadRankingJob(const shell::Installation& installation) {
  const bulletin::JobSettings settings =
      bulletin::ReadJobSettings(bulletin::kRankingFiles, installation);
  RankingJob = RankingJobValues{};
  RankingJob.sysopName = settings.sysopName;
  RankingJob.gameDirectory = settings.gameDirectory;
  RankingJob.ascii = settings.ascii;
  RankingJob.ansi = settings.ansi;
  RankingJob.coded = settings.coded;
  RankingJob.html = settings.html;
  RankingJob.codedSet = settings.codedSet;
  colour::BbsCodeSet = settings.codeSet;

  shell::RequireGameConfig(RankingJob.gameDirectory);

  // Game version 2.3x has no reset line, and its VRN.CFG may end at line 30.
  RankingJob.gameVersion = installation.gameVersion;
  RankingJob.sharedOpen = installation.sharedOpen;
  const bool withReset = RankingJob.gameVersion == 24;
  const std::vector<std::string> lines = shell::ReadGameConfig(
      RankingJob.gameDirectory, withReset ? shell::kPointsResetLine : shell::kPointsThresholdLine,
      RankingJob.sharedOpen);
  RankingJob.rankStep =
      static_cast<float>(shell::LenientNumber(shell::GameConfigValue(lines, shell::kRankStepLine)));
  RankingJob.pointsThreshold = static_cast<float>(
      shell::LenientNumber(shell::GameConfigValue(lines, shell::kPointsThresholdLine)));
  if (withReset) {
    RankingJob.resetPointsText =
        ResetPointsText(shell::GameConfigValue(lines, shell::kPointsResetLine));
  }
}

void ReadWinners(const WinnerReceiver& receiver) {
  platform::InputFile file = platform::OpenForReading(
      shell::GamePath(RankingJob.gameDirectory, WinnersFileName), RankingJob.sharedOpen);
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
