// The ranking generator (-R).
#pragma once

#include <functional>
#include <string>

#include "bulletin/job.h"
#include "bulletin/line.h"
#include "platform/files.h"
#include "ranking/winners.h"
#include "screen/screen.h"
#include "shell/program.h"

namespace kv::ranking {

// Writes the ranking bulletin of the entry's job, `job`, in every selected flavour and
// returns. Reads the colours
// once the progress display is up.
// `extra`, when given, is one more output of the job: handed the job, the installation and the
// winners file's opener after the bulletins and the JSON document, and like them only when
// there is a winners file.
using RankingExtra =
    std::function<void(const bulletin::Job& job, const shell::Installation& installation,
                       const platform::FileOpener& openWinners)>;
void WriteRankingBulletins(screen::Screen& screen, const shell::Installation& installation,
                           bulletin::Job job, const RankingExtra& extra = {});

// Every line of the ranking bulletin, in order, to `sink`. The player lines are the listed
// records of the winners file `openWinners` opens once the lines before them are made, read as
// ReadWinners reads it; `timeText` is the time of day the job started. The board's name is the
// job's, the game version and --top the installation's. Without `withCells` the player lines
// say their rows without the cells (no output reads them).
void BuildRankingBulletin(const bulletin::LineSink& sink, const std::string& timeText,
                          const bulletin::Job& job, const shell::Installation& installation,
                          const RankingGameValues& game, const platform::FileOpener& openWinners,
                          bool withCells = true);

// The progress display shown while the bulletins are written: a light-grey backdrop and a
// small blue window; closing it puts the screen back as it was.
void OpenRankingProgressDisplay(screen::Screen& screen);
void CloseRankingProgressDisplay(screen::Screen& screen);

}  // namespace kv::ranking
