// The league's hub on 200 boards of 10,000 winners each: the whole kol-vane --league-hub
// process (every packet taken in and checked, the k-way merge, the signed table, the league
// bulletins in three flavours, the web page and the JSON document) against its durable floor:
// every packet read once and the bytes of the league bulletins written durably, as the safe
// writer commits them. Reports the ratio, the hub's peak memory and the cores it may use.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "floor_process.h"
#include "league/keys.h"
#include "league/league_config.h"
#include "league/member.h"
#include "platform/files.h"
#include "process_run.h"
#include "ranking/winners.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kBoards = 200;
constexpr long kWinners = 10000;
const char* const kBulletins[] = {"LEAGUE.TXT", "LEAGUE.ANS", "LEAGUE.BBS", "league.html",
                                  "league.json"};

std::string Address(int board) {
  return "2:" + std::to_string(100 + board / 100) + "/" + std::to_string(board % 100 + 1);
}

// Board `board`'s winners: descending points as the game's whole numbers (boards of one league
// share their range, so many players of the league have equal points), names of code page 437
// letters.
std::string Winners(int board) {
  static const char* const names[] = {"KARLA VOSS",
                                      "\x8fSA \x99"
                                      "BERG",
                                      "JOS\x90 PE\xA5"
                                      "A",
                                      "HALVORSEN THE ELDER", "\"BRENNAN, THOMAS\""};
  std::string text;
  for (long i = 0; i < kWinners; ++i) {
    text += std::to_string(30000 - (i * 30000) / kWinners) + "," + names[(i + board) % 5] + "\r\n";
  }
  return text;
}

struct League {
  std::string directory, hub;
  std::vector<std::string> packets;
  std::uintmax_t packetBytes = 0;
};

// The hub (the sample board, LEAGUE.CFG of 200 members) and a packet of every member, made
// once.
const League& MakeLeague() {
  static const League league = [] {
    std::string pattern = (fs::temp_directory_path() / "kv-league-bench-XXXXXX").string();
    League made{mkdtemp(pattern.data()), {}, {}, 0};
    made.hub = made.directory + "/hub";
    fs::copy(KV_SOURCE_DIR "/samples", made.hub, fs::copy_options::recursive);
    const std::string hubKey = kv::league::MakeKeyFiles(made.hub + "/league.key");
    std::string members;
    for (int board = 0; board < kBoards; ++board) {
      const std::string dir = made.directory + "/member" + std::to_string(board);
      fs::create_directories(dir);
      const std::string key = kv::league::MakeKeyFiles(dir + "/league.key");
      members += "member " + Address(board) + " B" + std::to_string(board) + " " + key + "\n";
      const kv::league::LeagueConfig config = kv::league::ParseLeagueConfig(
          "league Bench League\naddress " + Address(board) + "\nhub 2:100/1\nhub-key " + hubKey +
              "\nsecret-key league.key\noutbound out\ninbound in\nspool spool\n",
          dir + "/LEAGUE.CFG");
      kv::bulletin::Job job;
      job.sysopName = "Board " + std::to_string(board);
      const std::string winners = Winners(board);
      made.packets.push_back(kv::league::WriteScorePacket(
          config, job, kv::shell::Installation{},
          [&] { return kv::platform::ReadingBytes(winners, "WINNERS.VRN"); }));
      made.packetBytes += fs::file_size(made.packets.back());
    }
    std::ofstream(made.hub + "/LEAGUE.CFG")
        << "league Bench League\naddress 2:100/1\n"
        << members
        << "secret-key league.key\noutbound out\ninbound in\nspool spool\n"
           "ascii LEAGUE.TXT\nansi LEAGUE.ANS\ncoded LEAGUE.BBS\nhtml league.html\n"
           "json league.json\n";
    if (std::getenv("KV_BENCH_KEEP") == nullptr) {
      std::atexit([] {
        std::error_code ignored;
        fs::remove_all(MakeLeague().directory, ignored);
      });
    }
    return made;
  }();
  return league;
}

// The night's packets in the hub's inbound, and a spool that has taken none yet.
void Deliver(const League& league) {
  std::error_code ignored;
  fs::remove_all(league.hub + "/spool", ignored);
  fs::remove_all(league.hub + "/out", ignored);
  fs::remove_all(league.hub + "/in", ignored);
  fs::create_directories(league.hub + "/in");
  for (const std::string& packet : league.packets) {
    fs::create_hard_link(packet, league.hub + "/in/" + fs::path(packet).filename().string());
  }
}

// The floor, a process of its own (durable_floor.cpp): every packet read once, then each league
// bulletin the hub wrote, its bytes already in memory, written to a temporary beside it in 1 MiB
// writes, synced and renamed, the directory synced once.
double Floor(const League& league) {
  std::vector<std::string> packets, names;
  for (const std::string& packet : league.packets) {
    packets.push_back(fs::relative(packet, league.hub).string());
  }
  for (const char* bulletin : kBulletins) names.emplace_back(bulletin);
  if (!KeepReferences(league.hub, names)) return 0;
  const FloorRun run = RunFloor(league.hub, packets, names);
  RemoveFloorFiles(league.hub, names);
  return run.ok ? run.seconds : 0;
}

void LeagueHubProcess(benchmark::State& state) {
  const League& league = MakeLeague();
  std::vector<double> hub, floor, ratio, load;
  long peak = 0;
  std::uintmax_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Deliver(league);
    state.ResumeTiming();
    load.push_back(LoadAverage());
    const ProcessRun run = Run(league.hub, {KV_BINARY, "--league-hub=LEAGUE.CFG"});
    if (run.status != 0 || !fs::is_empty(league.hub + "/spool/refused")) {
      state.SkipWithError("kol-vane --league-hub failed or refused a packet");
      return;
    }
    written = 0;
    for (const char* bulletin : kBulletins) written += fs::file_size(league.hub + "/" + bulletin);
    const double floorSeconds = Floor(league);
    if (floorSeconds <= 0) {
      state.SkipWithError("the floor did not run");
      return;
    }
    state.SetIterationTime(run.seconds);
    hub.push_back(run.seconds);
    floor.push_back(floorSeconds);
    ratio.push_back(run.seconds / floorSeconds);
    peak = std::max(peak, run.peakKilobytes);
  }
  state.counters["boards"] = kBoards;
  state.counters["winners_each"] = static_cast<double>(kWinners);
  state.counters["packets_MB"] = static_cast<double>(league.packetBytes) / 1e6;
  state.counters["bulletins_MB"] = static_cast<double>(written) / 1e6;
  state.counters["hub_s"] = Median(hub);
  state.counters["floor_s"] = Median(floor);
  // Reported whatever they are, beside the goals (at most 1.5 times the floor, 32 MB): a
  // figure over its goal is still the figure to read.
  Spread(state, "ratio_to_floor", ratio);
  Spread(state, "load", load);
  state.counters["peak_RSS_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["cores"] = UsableCores();
}
BENCHMARK(LeagueHubProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
