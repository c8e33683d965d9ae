// The league's runs, as the entry starts them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bulletin/job.h"
#include "league/league_config.h"
#include "ranking/ranking_bulletin.h"
#include "shell/program.h"

namespace kv::league {

// --league-keys=FILE: the key pair made, the public key's text on standard output.
void RunLeagueKeys(const std::string& path);

// --league=LEAGUE.CFG with -R: LEAGUE.CFG read and checked now (before any bulletin), the
// packet written as the ranking job's last output.
ranking::RankingExtra LeaguePacketOutput(const std::string& leagueFile);

// LEAGUE.CFG of --league-hub (`hub`) or --league-bulletins, read once for the run, with the
// settings the run needs.
LeagueConfig ReadLeagueRun(const std::string& leagueFile, bool hub);

// The league bulletins LEAGUE.CFG names: each path and its setting ("ascii").
std::vector<std::pair<std::string, std::string>> LeagueBulletinFiles(const LeagueConfig& config);

// --league-hub=LEAGUE.CFG: the packets taken in, the table made and queued for every member,
// the league bulletins written. `job` is the board's ranking job.
void RunLeagueHub(const shell::Installation& installation, bulletin::Job job,
                  const LeagueConfig& config);

// --league-bulletins=LEAGUE.CFG: the newest league table taken in and shown.
void RunLeagueBulletins(const shell::Installation& installation, bulletin::Job job,
                        const LeagueConfig& config);

}  // namespace kv::league
