// The league's runs, as the entry starts them.
#pragma once

#include <string>

#include "bulletin/job.h"
#include "ranking/ranking_bulletin.h"
#include "shell/program.h"

namespace kv::league {

// --league-keys=FILE: the key pair made, the public key's text on standard output.
void RunLeagueKeys(const std::string& path);

// --league=LEAGUE.CFG with -R: LEAGUE.CFG read and checked now (before any bulletin), the
// packet written as the ranking job's last output.
ranking::RankingExtra LeaguePacketOutput(const std::string& leagueFile);

// --league-hub=LEAGUE.CFG: the packets taken in, the table made and queued for every member,
// the league bulletins written. `job` is the board's ranking job.
void RunLeagueHub(const shell::Installation& installation, bulletin::Job job,
                  const std::string& leagueFile);

// --league-bulletins=LEAGUE.CFG: the newest league table taken in and shown.
void RunLeagueBulletins(const shell::Installation& installation, bulletin::Job job,
                        const std::string& leagueFile);

}  // namespace kv::league
