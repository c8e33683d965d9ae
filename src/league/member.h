// A member board's side of the league: its score packet, and the league table it takes in.
#pragma once

#include <string>

#include "league/league_config.h"
#include "platform/files.h"
#include "ranking/winners.h"

namespace kv::league {

// -R --league: the board's score packet from the winners file `openWinners` opens, every
// winner in order of points, signed, in spool/out and queued for the hub; the board's name is
// the job's, the game version the installation's. Returns its path.
std::string WriteScorePacket(const LeagueConfig& config, const bulletin::Job& job,
                             const shell::Installation& installation,
                             const platform::FileOpener& openWinners);

// --league-bulletins: the newest league table of the inbound that the hub signed, for this
// league, newer than the last taken and not older than stale-days, becomes spool/league.kvt;
// every other one is moved to spool/refused and told. The path of the table to show (the one
// taken), or empty when none was: the bulletins then stay as they are.
std::string TakeLeagueTable(const LeagueConfig& config);

}  // namespace kv::league
