#include "ranking/winners.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bulletin/values.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "shell/conventions.h"
#include "shell/game_config.h"
#include "shell/options.h"
#include "shell/program.h"

namespace kv::ranking {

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

RankingJobValues ReadRankingJob(const shell::Installation& installation) {
  const bulletin::JobSettings settings =
      bulletin::JobSettingsOf(installation.settings, bulletin::kRankingFiles, installation);
  RankingJobValues job;
  job.sysopName = settings.sysopName;
  job.gameDirectory = settings.gameDirectory;
  job.ascii = settings.ascii;
  job.ansi = settings.ansi;
  job.coded = settings.coded;
  job.html = settings.html;
  job.json = settings.json;
  job.top = shell::TopCount(installation.options);
  job.codeSet = settings.codeSet;
  job.codedSet = settings.codedSet;

  // Game version 2.3x has no reset line, and its VRN.CFG may end at line 30.
  job.gameVersion = installation.gameVersion;
  job.sharedOpen = installation.sharedOpen;
  job.drives = installation.drives;
  const bool withReset = job.gameVersion == 24;
  const std::vector<std::string>& lines = installation.gameConfig;
  job.rankStep =
      static_cast<float>(shell::LenientNumber(shell::GameConfigValue(lines, shell::kRankStepLine)));
  job.pointsThreshold = static_cast<float>(
      shell::LenientNumber(shell::GameConfigValue(lines, shell::kPointsThresholdLine)));
  if (withReset) {
    const std::string& reset = shell::GameConfigValue(lines, shell::kPointsResetLine);
    job.resetPointsText = ResetPointsText(reset);
    job.resetPoints = static_cast<float>(shell::LenientNumber(reset));
  }
  return job;
}

platform::InputFile OpenWinners(const RankingJobValues& job) {
  return platform::OpenForReading(
      job.drives, shell::GamePath(job.gameDirectory, bulletin::WinnersFileName), job.sharedOpen);
}

void ReadWinners(const RankingJobValues& job, const WinnerReceiver& receiver) {
  platform::InputFile file = OpenWinners(job);
  ReadWinners(file, job.pointsThreshold, receiver);
}

namespace {

// The bytes that end an unquoted value or drop out of one (bulletin/values.h).
constexpr std::array<bool, 256> kEndsUnquoted = [] {
  std::array<bool, 256> ends{};
  for (unsigned char c : {',', '\r', '\n', '\t'}) ends[c] = true;
  return ends;
}();

// Where the first byte that ends an unquoted value (or, with `quoted`, the first quote) stands
// from `i` on: eight bytes at a time, as most of a winners file is names. `size` if none.
std::size_t EndOfRun(std::string_view bytes, std::size_t i, bool quoted) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  // Bit 7 of each byte of `v` that is zero; the lowest one found is always a true zero.
  const auto zeroIn = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  const std::size_t size = bytes.size();
  for (std::uint64_t block; size - i >= 8; i += 8) {
    std::memcpy(&block, bytes.data() + i, 8);
    const std::uint64_t found =
        quoted ? zeroIn(block ^ (kOnes * '"'))
               : zeroIn(block ^ (kOnes * ',')) | zeroIn(block ^ (kOnes * '\r')) |
                     zeroIn(block ^ (kOnes * '\n')) | zeroIn(block ^ (kOnes * '\t'));
    if (found != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        return i + static_cast<std::size_t>(std::countr_zero(found)) / 8;
      } else {
        break;  // byte by byte below
      }
    }
  }
  if (quoted) {
    while (i < size && bytes[i] != '"') ++i;
  } else {
    while (i < size && !kEndsUnquoted[static_cast<unsigned char>(bytes[i])]) ++i;
  }
  return i;
}

// The record at the front of `ahead` as the game writes it: digits, a comma, a name alone or
// in quotes, CR LF, all of it in `ahead`. The lengths taken, or 0 when the record is any other
// way (then the value reader takes it, as it takes every form).
std::size_t PlainRecord(std::string_view ahead, std::string_view& points, std::string_view& name) {
  std::size_t i = 0;
  const std::size_t size = ahead.size();
  if (size == 0 || ahead[0] == ' ' || ahead[0] == '"') return 0;
  while (i < size && !kEndsUnquoted[static_cast<unsigned char>(ahead[i])]) ++i;
  if (i == size || ahead[i] != ',') return 0;
  points = ahead.substr(0, i);
  std::size_t start = ++i;
  if (i == size || ahead[i] == ' ') return 0;
  std::size_t end = 0;
  if (ahead[i] == '"') {
    start = ++i;
    i = EndOfRun(ahead, i, true);
    if (i == size) return 0;
    end = i++;
  } else {
    i = EndOfRun(ahead, i, false);
    end = i;
  }
  if (i + 1 >= size || ahead[i] != '\r' || ahead[i + 1] != '\n') return 0;
  name = ahead.substr(start, end - start);
  return i + 2;
}

// The points as LenientNumber reads them; the digits alone that the game writes are taken
// here.
double PointsOf(std::string_view text) {
  constexpr std::size_t kExact = 15;  // digits a double holds exactly
  if (text.empty() || text.size() > kExact) return shell::LenientNumber(text);
  std::int64_t whole = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return shell::LenientNumber(text);
    whole = whole * 10 + (c - '0');
  }
  return static_cast<double>(whole);
}

}  // namespace

void ReadWinners(platform::InputFile& file, float pointsThreshold, const WinnerReceiver& receiver,
                 std::int64_t limit) {
  std::string points;
  std::string name;
  long long number = 0;
  std::int64_t listed = 0;
  do {
    ++number;
    // Most records are read in place, straight from what is buffered.
    std::string_view pointsText, nameText;
    if (const std::size_t taken = PlainRecord(file.Buffered(), pointsText, nameText)) {
      const float value = static_cast<float>(PointsOf(pointsText));
      file.Skip(taken);  // the texts stay where they are until the next read
      if (value >= pointsThreshold) {
        receiver(WinnerRecord{number, nameText, value});
        if (++listed == limit) break;
      }
      continue;
    }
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
    if (value >= pointsThreshold) {
      receiver(WinnerRecord{number, name, value});
      if (++listed == limit) break;
    }
  } while (!file.AtEnd());
  file.Close();
}

}  // namespace kv::ranking
