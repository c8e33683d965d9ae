// The league bulletins: the league table in the ranking bulletin's frame (the league's name
// where the ranking shows the board's), in the board's flavours, colours and code set, and
// as a web page and a JSON document (share/kol-vane/league.schema.json).
#pragma once

#include <string>

#include "bulletin/job.h"
#include "bulletin/json.h"
#include "bulletin/line.h"
#include "league/league_config.h"
#include "ranking/winners.h"

namespace kv::league {

// Every line of the league bulletin of the table at `table` (already checked), in order, to
// `sink`; `timeText` is the time of day the run started. The military ranks by the game's rank
// step.
void BuildLeagueBulletin(const bulletin::LineSink& sink, const std::string& timeText,
                         const ranking::RankingGameValues& game, const std::string& table,
                         std::uint64_t most);

// The league's JSON document of the table, a large piece at a time to `sink`.
void BuildLeagueJson(const bulletin::TextSink& sink, const std::string& table, std::uint64_t most);

// Writes the league bulletins LEAGUE.CFG names from `table` (of at most `most` bytes): `job`
// is the board's ranking job (its colours read here, with the installation's drives and shared
// open), its files replaced by LEAGUE.CFG's.
void WriteLeagueBulletins(const LeagueConfig& config, bulletin::Job job,
                          const shell::Installation& installation,
                          const ranking::RankingGameValues& game, const std::string& table,
                          std::uint64_t most);

}  // namespace kv::league
