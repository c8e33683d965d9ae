/*
 * Joins the settings, the packet and table handling and the bulletin writers into whole runs. The
 * hub's run turns the packets it took in into a table, shows it and queues it; a member's run
 * shows a table it received, or leaves its bulletins alone when none came. Both work from a config
 * that ReadLeagueRun has checked for their role, while the score packet is prepared as a function
 * for the ranking job to call later.
 */
#include "league/league_runs.h"

#include <cstdint>
#include <limits>

#include "league/hub.h"
#include "league/keys.h"
#include "league/league_bulletin.h"
#include "league/league_config.h"
#include "league/member.h"
#include "platform/errors.h"
#include "platform/standard_output.h"

namespace kv::league {

void RunLeagueKeys(const std::string& path) {
  const std::string text = MakeKeyFiles(path);
  platform::WriteLine(platform::Stream::Output, text);
}

ranking::RankingExtra LeaguePacketOutput(const std::string& leagueFile) {
  LeagueConfig config = ReadLeagueConfig(leagueFile);
  RequireSettings(config, Role::kMember);
  // The config is captured by value, because the function is called after this one has returned
  // and its local is gone.
  return [config](const bulletin::Job& job, const shell::Installation& installation,
                  const platform::FileOpener& openWinners) {
    WriteScorePacket(config, job, installation, openWinners);
  };
}

LeagueConfig ReadLeagueRun(const std::string& leagueFile, bool hub) {
  LeagueConfig config = ReadLeagueConfig(leagueFile);
  RequireSettings(config, hub ? Role::kHub : Role::kMember);
  // Done after RequireSettings, which has made sure of the address. Code that reads config.hub
  // then finds an address in either role; hasHub stays false to show that no line gave it.
  if (hub && !config.hasHub) config.hub = config.address;
  return config;
}

std::vector<std::pair<std::string, std::string>> LeagueBulletinFiles(const LeagueConfig& config) {
  std::vector<std::pair<std::string, std::string>> files;
  // Pointers avoid copying the paths just to test them; those that are set are copied into the
  // result, which can therefore outlive the config.
  const std::pair<const std::string*, const char*> settings[] = {{&config.ascii, "ascii"},
                                                                 {&config.ansi, "ansi"},
                                                                 {&config.coded, "coded"},
                                                                 {&config.html, "html"},
                                                                 {&config.json, "json"}};
  for (const auto& [path, setting] : settings) {
    if (!path->empty()) files.emplace_back(*path, setting);
  }
  return files;
}

// The order matters: packets are taken in before the table is made from them, and the table is
// queued last, so an exception while the bulletins are written keeps it from being queued in this
// run.
void RunLeagueHub(const shell::Installation& installation, bulletin::Job job,
                  const LeagueConfig& config) {
  const ranking::RankingGameValues game = ranking::ReadRankingGameValues(installation);
  TakePackets(config);
  const std::string table = MakeLeagueTable(config, game.pointsThreshold);
  // The hub's own table, however large its league: max-packet bounds what comes in.
  WriteLeagueBulletins(config, std::move(job), installation, game, table,
                       std::numeric_limits<std::uint64_t>::max());
  QueueLeagueTable(config, table);
}

void RunLeagueBulletins(const shell::Installation& installation, bulletin::Job job,
                        const LeagueConfig& config) {
  const ranking::RankingGameValues game = ranking::ReadRankingGameValues(installation);
  const std::string table = TakeLeagueTable(config);
  if (table.empty()) {
    platform::Warning("no new league table in " + Printable(config.inbound) +
                      ": the league bulletins are left as they are");
    return;
  }
  // TakeLeagueTable has already checked the table against the same max-packet limit, so one that
  // was taken also fits here.
  WriteLeagueBulletins(config, std::move(job), installation, game, table, config.maxPacket);
}

}  // namespace kv::league
