// The ranking as a JSON document (--json-ranking), for the tools a board feeds its scores to:
// a website, a chat bot, a league that merges boards. share/kol-vane/ranking.schema.json is
// its schema.
#pragma once

#include "bulletin/json.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "ranking/winners.h"

namespace kv::ranking {

// The document of the listed records of the winners file `openWinners` opens (the first
// installation.top of them when that is above 0), made at `made`, handed to `sink` a large
// piece at a time. Memory does not grow with the file.
void BuildRankingJson(const bulletin::TextSink& sink, const platform::DateTime& made,
                      const bulletin::Job& job, const shell::Installation& installation,
                      const RankingGameValues& game, const platform::FileOpener& openWinners);

}  // namespace kv::ranking
