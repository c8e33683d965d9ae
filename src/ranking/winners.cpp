/*
 * Turns lines of the game's configuration into the numbers and text the ranking works with, and
 * words the errors for a winners file that breaks off. Numbers go through a lenient parser and are
 * narrowed to single precision; the reset line gives both a number and a display text.
 */
#include "ranking/winners.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/files.h"
#include "shell/conventions.h"
#include "shell/game_config.h"
#include "shell/program.h"

namespace kv::ranking {

std::string ResetPointsText(std::string_view line) {
  const float value = static_cast<float>(shell::LenientNumber(line));
  // The bound lies below the 64-bit limit of about 9.22e18, so the cast cannot overflow. NaN fails
  // the first test and infinity the second; both go to the general format below.
  if (std::nearbyint(value) == value && std::fabs(value) < 9.0e18f) {
    return shell::NumberText(static_cast<std::int64_t>(value));
  }
  // A fraction (or a huge value): single precision shows about seven digits.
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.7g", static_cast<double>(value));
  std::string text = digits;
  // 2.5 becomes " 2.5" and -2.5 stays "-2.5"; written as a negation, the test gives NaN the blank
  // too.
  if (!(value < 0)) text.insert(0, 1, ' ');
  return text;
}

RankingGameValues ReadRankingGameValues(const shell::Installation& installation) {
  RankingGameValues values;
  // Game version 2.3x has no reset line, and its VRN.CFG may end at line 30.
  const bool withReset = installation.gameVersion == 24;
  const std::vector<std::string>& lines = installation.gameConfig;
  values.rankStep =
      static_cast<float>(shell::LenientNumber(shell::GameConfigValue(lines, shell::kRankStepLine)));
  values.pointsThreshold = static_cast<float>(
      shell::LenientNumber(shell::GameConfigValue(lines, shell::kPointsThresholdLine)));
  // For other versions the text stays empty and the number 0, so readers must look at the game
  // version first.
  if (withReset) {
    const std::string& reset = shell::GameConfigValue(lines, shell::kPointsResetLine);
    values.resetPointsText = ResetPointsText(reset);
    values.resetPoints = static_cast<float>(shell::LenientNumber(reset));
  }
  return values;
}

namespace {

std::string RankingBreakMessage(bulletin::WinnersBreak kind, long long record) {
  switch (kind) {
    case bulletin::WinnersBreak::kNoRecord:
      return "no winner record in the file";
    case bulletin::WinnersBreak::kNoPoints:
      return "the file ends inside record " + std::to_string(record);
    case bulletin::WinnersBreak::kNoName:
      // Leaves the switch for the return below it, which keeps a return on every path.
      break;
  }
  return "the file ends inside record " + std::to_string(record) + " (no name)";
}

}  // namespace

bulletin::WinnersReading RankingWinnersReading() {
  return {RankingBreakMessage, false};
}

}  // namespace kv::ranking
