// The hub's side of the league: packets taken in, the league merged from every member's
// current packet, the signed league table queued for every member.
#pragma once

#include <string>

#include "league/league_config.h"

namespace kv::league {

// Takes in every packet (*.kvp) of the inbound: each is moved to the spool first, then its
// signature checked by the key of the member its board line names, then the rest. An accepted
// packet replaces that board's current one; a refused one goes to spool/refused, told in one
// line. Returns how many were accepted.
int TakePackets(const LeagueConfig& config);

// The league table from every member's current packet, merged k ways at once in order of
// points (players under `pointsThreshold` left out), signed: spool/out/kv-league-SEQ.kvt.
// Returns its path.
std::string MakeLeagueTable(const LeagueConfig& config, float pointsThreshold);

// Queues the table for every member (a hard link per member, each deleted once sent).
void QueueLeagueTable(const LeagueConfig& config, const std::string& table);

}  // namespace kv::league
