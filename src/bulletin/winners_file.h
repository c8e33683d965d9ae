// WINNERS.VRN, read by both jobs: the ranking lists its records, the information job ranks its
// players by the names in it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "shell/conventions.h"

namespace kv::bulletin {

inline constexpr const char* WinnersFileName = "WINNERS.VRN";

// One record as read. `name` is the name exactly as read and, like `pointsText`, lives only
// during the call.
struct WinnerRecord {
  long long rankingNumber;  // the record's position in the file, from 1
  std::string_view name;
  float points;
  std::string_view pointsText = {};
};
// How a winners file can break off.
enum class WinnersBreak {
  kNoRecord,  // not one value in the file
  kNoPoints,  // more bytes after a record, but no value: only blanks
  kNoName,    // the file ends between a record's points and its name
};

// What a job makes of a broken file. The two jobs say it in their own words, and the information
// job takes blanks after the last record as the file's end, where the ranking takes them for a
// record cut short: each is part of what its job shows the sysop and writes, so neither is made
// the other's.
struct WinnersReading {
  // The DataError's message for a break in record `record`.
  std::string (*message)(WinnersBreak kind, long long record);
  bool blanksEndTheFile = false;
};

namespace winners_reading {
// A record's two texts: in place in the buffer, or as the value reader gave them.
struct PlainTexts {
  std::string_view points, name;
};
struct ReadTexts {
  std::string points, name;
};
// The record at the front of `ahead` as the game writes it: digits, a comma, a name alone or
// in quotes, CR LF, all of it in `ahead`. The lengths taken, or 0 when the record is any other
// way (then ReadRecord takes it).
std::size_t PlainRecord(std::string_view ahead, PlainTexts& texts);
// The points as LenientNumber reads them; the digits alone that the game writes are taken here.
double PointsOf(std::string_view text);
// PointsOf with the last value kept: a long file holds runs of records of equal points, whose
// text is compared instead of read again.
struct LastPoints {
  std::array<char, 16> text{};
  std::size_t length = sizeof text + 1;  // none yet
  float value = 0;
};
inline float PointsOf(std::string_view text, LastPoints& last) {
  if (text.size() == last.length && std::memcmp(text.data(), last.text.data(), text.size()) == 0) {
    return last.value;
  }
  const auto value = static_cast<float>(PointsOf(text));
  if (text.size() <= last.text.size()) {
    std::memcpy(last.text.data(), text.data(), text.size());
    last.length = text.size();
    last.value = value;
  }
  return value;
}
// Record `number` in any form, by the value reader, into `texts`; false at an end the reading
// takes as the file's. A break throws DataError with the job's message.
bool ReadRecord(platform::InputFile& file, const WinnersReading& reading, long long number,
                ReadTexts& texts);
}  // namespace winners_reading

// Reads an open winners file from its start as a stream of (points, name) records, handing
// each one to `take` (bool(const WinnerRecord&): false ends the reading there) before it reads
// the next; memory does not grow with the file. A break throws DataError with the job's
// message. The file is closed once read. A template: `take` is called once per record. Without
// kPoints, a reader of the names alone, each record's `points` is 0 (its text is there).
template <bool kPoints = true, typename Take>
void ReadWinnerRecords(platform::InputFile& file, const WinnersReading& reading, Take&& take) {
  winners_reading::ReadTexts read;
  winners_reading::LastPoints last;
  long long number = 0;
  for (;;) {
    // Most records are read in place, straight from what is buffered, as many as it holds
    // whole; the texts stay where they are until the next read.
    const std::string_view ahead = file.Buffered();
    std::size_t at = 0;
    winners_reading::PlainTexts texts;
    bool more = true;
    while (std::size_t taken = winners_reading::PlainRecord(ahead.substr(at), texts)) {
      at += taken;
      const float value = kPoints ? winners_reading::PointsOf(texts.points, last) : 0.0F;
      if (!take(WinnerRecord{++number, texts.name, value, texts.points})) {
        more = false;
        break;
      }
    }
    file.Skip(at);
    if (!more) break;
    if (at > 0) {
      if (file.AtEnd()) break;
      continue;
    }
    // One in another form, or one the buffer holds only the start of.
    ++number;
    if (!winners_reading::ReadRecord(file, reading, number, read)) break;
    const float value = kPoints ? static_cast<float>(shell::LenientNumber(read.points)) : 0.0F;
    if (!take(WinnerRecord{number, read.name, value, read.points})) {
      break;
    }
    if (file.AtEnd()) break;
  }
  file.Close();
}

// WINNERS.VRN in the game directory as the DOS name the file layer looks up.
std::string WinnersPath(std::string_view gameDirectory);

// What stands at WINNERS.VRN in the game directory, as the run's one look found it. Every step
// of a job goes by this look: the warning, the choice of one pass or several, each pass, the
// JSON document and the league's packet agree on whether there is a file and where it is; the
// DOS name is looked up against the directory once. Each reader still opens the file when its
// step comes.
class WinnersLook {
 public:
  WinnersLook() = default;
  // Takes the look. It never throws: what it met is thrown by Present, at a step that reads.
  WinnersLook(const platform::Drives& drives, std::string_view gameDirectory, bool sharedOpen);

  // True for a regular file there. Throws what the look met where something stands that no job
  // takes for missing (a FIFO, a device, a link it may not follow).
  bool Present() const;
  // No file to read, and what stands there instead ("is a directory", "is a link to a missing
  // file"; empty when nothing is): what a job tells the sysop it did without. False where
  // Present is true or throws.
  bool Absent(std::string& what) const;
  // The file's size at the look; 0 when there is none.
  std::uint64_t Size() const { return size_; }
  // Where the look found it (a host path), for messages.
  const std::string& HostPath() const { return hostPath_; }
  // Opens the file the look found for reading, by its host path, shared as the run opens the
  // game's files.
  platform::InputFile Open() const;
  // Open as a FileOpener, for as long as this look lives.
  platform::FileOpener Opener() const {
    return [this] { return Open(); };
  }

 private:
  platform::Drives drives_;
  std::string name_;  // the DOS name
  std::string hostPath_;
  bool sharedOpen_ = false;
  bool present_ = false;
  std::string absent_;
  std::exception_ptr fault_;
  std::uint64_t size_ = 0;
};

}  // namespace kv::bulletin
