#include "bulletin/winners_file.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "bulletin/values.h"
#include "platform/errors.h"
#include "shell/conventions.h"
#include "shell/game_config.h"

namespace kv::bulletin {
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
struct PlainTexts {
  std::string_view points;
  std::string_view name;
};
std::size_t PlainRecord(std::string_view ahead, PlainTexts& texts) {
  std::size_t i = 0;
  const std::size_t size = ahead.size();
  if (size == 0 || ahead[0] == ' ' || ahead[0] == '"') return 0;
  while (i < size && !kEndsUnquoted[static_cast<unsigned char>(ahead[i])]) ++i;
  if (i == size || ahead[i] != ',') return 0;
  texts.points = ahead.substr(0, i);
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
  texts.name = ahead.substr(start, end - start);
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

std::string WinnersPath(std::string_view gameDirectory) {
  return shell::GamePath(gameDirectory, WinnersFileName);
}

platform::InputFile OpenWinnersFile(const platform::Drives& drives, std::string_view gameDirectory,
                                    bool sharedOpen) {
  return platform::OpenForReading(drives, WinnersPath(gameDirectory), sharedOpen);
}

void ReadWinnerRecords(platform::InputFile& file, const WinnersReading& reading,
                       const WinnerRecordTaker& take) {
  std::string points;
  std::string name;
  long long number = 0;
  for (;;) {
    ++number;
    // Most records are read in place, straight from what is buffered.
    PlainTexts texts;
    if (const std::size_t taken = PlainRecord(file.Buffered(), texts)) {
      const float value = static_cast<float>(PointsOf(texts.points));
      file.Skip(taken);  // the texts stay where they are until the next read
      if (!take(WinnerRecord{number, texts.name, value, texts.points})) break;
    } else {
      // The game writes a name after every points value; anything less is a broken file.
      if (!ReadValue(file, points)) {
        if (number > 1 && reading.blanksEndTheFile) break;
        throw DataError{file.Name(), reading.message(number == 1 ? WinnersBreak::kNoRecord
                                                                 : WinnersBreak::kNoPoints,
                                                     number)};
      }
      if (!ReadValue(file, name)) {
        throw DataError{file.Name(), reading.message(WinnersBreak::kNoName, number)};
      }
      if (!take(WinnerRecord{number, name, static_cast<float>(shell::LenientNumber(points)),
                             points})) {
        break;
      }
    }
    if (file.AtEnd()) break;
  }
  file.Close();
}

}  // namespace kv::bulletin
