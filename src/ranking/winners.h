// The ranking generator's inputs: its settings, the game values, and WINNERS.VRN.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "bulletin/job.h"
#include "bulletin/winners_file.h"
#include "platform/files.h"

namespace kv::ranking {

// The game's values the ranking generator works with, read once at its start. The run's own
// settings are its job's and its installation's (drives, shared open, game version, --top).
struct RankingGameValues {
  float rankStep = 0;           // VRN.CFG line 29
  float pointsThreshold = 0;    // VRN.CFG line 30
  std::string resetPointsText;  // VRN.CFG line 35 (game version 2.4x only)
  float resetPoints = 0;        // its value
};

// VRN.CFG lines 29, 30 and (for game version 2.4x) 35 of the installation's copy.
RankingGameValues ReadRankingGameValues(const shell::Installation& installation);

// The text of VRN.CFG line 35 as the reset line shows it: the numeric value in decimal, with
// one leading blank when it is not negative.
std::string ResetPointsText(std::string_view line);

using bulletin::WinnerRecord;

// The ranking's words for a broken winners file; --check says them too.
bulletin::WinnersReading RankingWinnersReading();

// Reads an open winners file from its start and hands every record with points of at least
// `pointsThreshold` to `receiver` (void(const WinnerRecord&)), in file order, before it reads
// the next one. A file that is empty or ends inside a record throws DataError. With a `limit`
// above 0, the reading ends once that many records have been handed over.
template <typename Receive>
void ReadWinners(platform::InputFile& file, float pointsThreshold, Receive&& receiver,
                 std::int64_t limit = 0) {
  std::int64_t listed = 0;
  bulletin::ReadWinnerRecords(file, RankingWinnersReading(), [&](const WinnerRecord& record) {
    if (record.points < pointsThreshold) return true;
    receiver(record);
    return ++listed != limit;
  });
}

}  // namespace kv::ranking
