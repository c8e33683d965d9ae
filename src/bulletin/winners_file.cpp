#include "bulletin/winners_file.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bulletin/values.h"
#include "platform/errors.h"
#include "shell/conventions.h"
#include "shell/game_config.h"

namespace kv::bulletin {
namespace {

// Where the first byte that ends an unquoted value (or, with `quoted`, the first quote) stands
// from `i` on: eight bytes at a time, as most of a winners file is names. `size` if none.
std::size_t EndOfRun(std::string_view bytes, std::size_t i, bool quoted) {
  const std::size_t size = bytes.size();
#if defined(__SSE2__)
  // Sixteen at a time where the host has the instructions for it (every x86-64 does).
  {
    const __m128i quote = _mm_set1_epi8('"'), comma = _mm_set1_epi8(','), cr = _mm_set1_epi8('\r'),
                  lf = _mm_set1_epi8('\n'), tab = _mm_set1_epi8('\t');
    for (; size - i >= 16; i += 16) {
      const __m128i block =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));  // NOLINT
      const __m128i found =
          quoted
              ? _mm_cmpeq_epi8(block, quote)
              : _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, comma), _mm_cmpeq_epi8(block, cr)),
                             _mm_or_si128(_mm_cmpeq_epi8(block, lf), _mm_cmpeq_epi8(block, tab)));
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(found));
      if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
  }
#endif
  for (std::uint64_t block; size - i >= 8; i += 8) {
    std::memcpy(&block, bytes.data() + i, 8);
    const std::uint64_t found = quoted ? blocks::ByteIn(block, '"') : UnquotedEndsIn(block);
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
    while (i < size && !EndsUnquoted(static_cast<unsigned char>(bytes[i]))) ++i;
  }
  return i;
}

#if defined(__SSE2__)
// Bit i set where byte i of the sixteen at `bytes` ends an unquoted value.
unsigned UnquotedEndsOf16(const char* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));  // NOLINT
  const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(',')),
                                                  _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))),
                                     _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')),
                                                  _mm_cmpeq_epi8(block, _mm_set1_epi8('\t'))));
  return static_cast<unsigned>(_mm_movemask_epi8(found));
}
#endif

}  // namespace

namespace winners_reading {

std::size_t PlainRecord(std::string_view ahead, PlainTexts& texts) {
  const std::size_t size = ahead.size();
  if (size == 0 || ahead[0] == ' ' || ahead[0] == '"') return 0;
#if defined(__SSE2__)
  // The points, the comma and most of a name lie in the first sixteen bytes: one look at them
  // finds the comma and, for a short name, its end too.
  if (size >= 16) {
    const unsigned ends = UnquotedEndsOf16(ahead.data());
    if (ends != 0) {
      const auto comma = static_cast<std::size_t>(std::countr_zero(ends));
      const std::size_t start = comma + 1;
      if (ahead[comma] == ',' && start < size && ahead[start] != '"' && ahead[start] != ' ') {
        const unsigned after = ends & ~((2U << comma) - 1U);
        const std::size_t end = after != 0 ? static_cast<std::size_t>(std::countr_zero(after))
                                           : EndOfRun(ahead, 16, false);
        if (end + 1 >= size || ahead[end] != '\r' || ahead[end + 1] != '\n') return 0;
        texts.points = std::string_view(ahead.data(), comma);
        texts.name = std::string_view(ahead.data() + start, end - start);
        return end + 2;
      }
    }
  }
#endif
  std::size_t i = 0;
  while (i < size && !EndsUnquoted(static_cast<unsigned char>(ahead[i]))) ++i;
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

bool ReadRecord(platform::InputFile& file, const WinnersReading& reading, long long number,
                ReadTexts& texts) {
  // The game writes a name after every points value; anything less is a broken file.
  if (!ReadValue(file, texts.points)) {
    if (number > 1 && reading.blanksEndTheFile) return false;
    throw DataError{
        file.Name(),
        reading.message(number == 1 ? WinnersBreak::kNoRecord : WinnersBreak::kNoPoints, number)};
  }
  if (!ReadValue(file, texts.name)) {
    throw DataError{file.Name(), reading.message(WinnersBreak::kNoName, number)};
  }
  return true;
}

}  // namespace winners_reading

std::string WinnersPath(std::string_view gameDirectory) {
  return shell::GamePath(gameDirectory, WinnersFileName);
}

WinnersLook::WinnersLook(const platform::Drives& drives, std::string_view gameDirectory,
                         bool sharedOpen)
    : drives_(drives), name_(WinnersPath(gameDirectory)), sharedOpen_(sharedOpen) {
  const std::string& name = name_;
  try {
    hostPath_ = platform::HostPath(drives, name);
    // The path found, not the name again: one look-up of it. A name off the drives has none.
    present_ =
        platform::UnmappedDrive(drives, name) == 0 &&
        platform::RegularFileOrNothing(drives, platform::VerbatimName(hostPath_), &absent_, &size_);
  } catch (...) {
    fault_ = std::current_exception();
  }
}

bool WinnersLook::Present() const {
  if (fault_) std::rethrow_exception(fault_);
  return present_;
}

bool WinnersLook::Absent(std::string& what) const {
  what = absent_;
  return !present_ && !fault_;
}

platform::InputFile WinnersLook::Open() const {
  platform::RequireMappedDrive(drives_, name_);  // the host path of a name off the drives is none
  const std::string path = platform::VerbatimName(hostPath_);
  if (std::optional<platform::InputFile> file =
          platform::OpenRegularFile(drives_, path, sharedOpen_)) {
    return std::move(*file);
  }
  // Nothing there now, or a file another process holds: the plain open says which, and waits
  // for the holder. What came in its place since the look (a FIFO, a directory) is named and
  // never opened, so that no open waits for a FIFO's writer.
  platform::RegularFileOrNothing(drives_, path);
  return platform::OpenForReading(drives_, path, sharedOpen_);
}

}  // namespace kv::bulletin
