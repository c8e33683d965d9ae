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
  std::string sysopName;      // KOL-VANE.CFG line 2, as read
  std::string gameDirectory;  // line 4, as read
  // Line 5, characters 1 to 3, and lines 7, 9 and 11, or the command line's names.
  bulletin::FlavourFile ascii{bulletin::Flavour::Ascii, false, {}, {}, {}};
  bulletin::FlavourFile ansi{bulletin::Flavour::Ansi, false, {}, {}, {}};
  bulletin::FlavourFile coded{bulletin::Flavour::Coded, false, {}, {}, {}};
  bulletin::FlavourFile html{bulletin::Flavour::Html, false, {}, {}, {}};  // --html-ranking
  bulletin::DocumentFile json;                                             // --json-ranking
  std::int64_t top = 0;                       // --top: the players listed at most; 0 every one
  int codeSet = 0;                            // line 6's number: the colours' code set
  const colour::CodeSet* codedSet = nullptr;  // --code-set's, or line 6's
  float rankStep = 0;                         // VRN.CFG line 29
  float pointsThreshold = 0;                  // VRN.CFG line 30
  std::string resetPointsText;                // VRN.CFG line 35 (game version 2.4x only)
  float resetPoints = 0;                      // its value
  int gameVersion = 24;                       // the run's: 24, or 23 with -23
  bool sharedOpen = false;                    // the run's: VRN.CFG line 16
  platform::Drives drives;                    // the run's
};

// The generator's start: installation checks, KOL-VANE.CFG lines 1 to 12, the command-line
// file names A, N, K, and VRN.CFG lines 29, 30 and (for game version 2.4x) 35, as the job's
// values. Ends the program through the installation checks when a file is missing.
RankingJobValues ReadRankingJob(const shell::Installation& installation);

// The text of VRN.CFG line 35 as the reset line shows it: the numeric value in decimal, with
// one leading blank when it is not negative.
std::string ResetPointsText(std::string_view line);

// One listed winner. `name` is the name exactly as read and lives only during the call.
struct WinnerRecord {
  long long rankingNumber;  // the record's position in the file, from 1
  std::string_view name;
  float points;
};
using WinnerReceiver = std::function<void(const WinnerRecord&)>;

// Reads WINNERS.VRN in job.gameDirectory as a stream of (points, name) records and hands
// every record with points of at least job.pointsThreshold to `receiver`, in file order,
// before it reads the next one; memory does not grow with the file. A file that is empty or
// ends inside a record throws DataError.
void ReadWinners(const RankingJobValues& job, const WinnerReceiver& receiver);
// The same from a winners file already open, read from its start.
// With a `limit` above 0, the reading ends once that many records have been handed over.
void ReadWinners(platform::InputFile& file, float pointsThreshold, const WinnerReceiver& receiver,
                 std::int64_t limit = 0);

// Opens WINNERS.VRN in job.gameDirectory, shared when the run opens the game's files shared.
platform::InputFile OpenWinners(const RankingJobValues& job);

}  // namespace kv::ranking
