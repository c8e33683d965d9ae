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

// The values the ranking generator works with during one run, filled once at its start.
struct RankingJobValues {
  // The job the entry built: KOL-VANE.CFG lines 2 to 12, the command line's names A, N, K, the
  // flavours' order and, once read, the colours.
  bulletin::Job job;
  std::int64_t top = 0;         // --top: the players listed at most; 0 every one
  float rankStep = 0;           // VRN.CFG line 29
  float pointsThreshold = 0;    // VRN.CFG line 30
  std::string resetPointsText;  // VRN.CFG line 35 (game version 2.4x only)
  float resetPoints = 0;        // its value
  int gameVersion = 24;         // the run's: 24, or 23 with -23
  bool sharedOpen = false;      // the run's: VRN.CFG line 16
  platform::Drives drives;      // the run's
};

// The generator's values: the entry's job, `job`, and VRN.CFG lines 29, 30 and (for game
// version 2.4x) 35 of the installation's.
RankingJobValues ReadRankingJob(const shell::Installation& installation, bulletin::Job job);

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
