// WINNERS.VRN, read by both jobs: the ranking lists its records, the active games rank their
// players by the names in it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/files.h"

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
// Takes a record; false ends the reading there.
using WinnerRecordTaker = std::function<bool(const WinnerRecord&)>;

// How a winners file can break off.
enum class WinnersBreak {
  kNoRecord,  // not one value in the file
  kNoPoints,  // more bytes after a record, but no value: only blanks
  kNoName,    // the file ends between a record's points and its name
};

// What a job makes of a broken file. The two jobs have always said it in their own words, and
// the active games take blanks after the last record as the file's end, where the ranking
// takes them for a record cut short: both are kept as they are.
struct WinnersReading {
  // The DataError's message for a break in record `record`.
  std::string (*message)(WinnersBreak kind, long long record);
  bool blanksEndTheFile = false;
};

// Reads an open winners file from its start as a stream of (points, name) records, handing
// each one to `take` before it reads the next; memory does not grow with the file. A break
// throws DataError with the job's message. The file is closed once read.
void ReadWinnerRecords(platform::InputFile& file, const WinnersReading& reading,
                       const WinnerRecordTaker& take);

// WINNERS.VRN in the game directory as the DOS name the file layer looks up.
std::string WinnersPath(std::string_view gameDirectory);

// Opens WINNERS.VRN in the game directory, shared when the run opens the game's files shared.
platform::InputFile OpenWinnersFile(const platform::Drives& drives, std::string_view gameDirectory,
                                    bool sharedOpen);

}  // namespace kv::bulletin
