// The active-games job on a big board: the whole kol-vane -I and -R -I processes with 1000 game
// slots of six players and a winners file of up to a million records, with their peak memory;
// the winners' names index on its own; and a slot count far beyond the files present.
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
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "floor_process.h"
#include "info/game_files.h"
#include "process_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The name of the winner in place i (from 0); every hundredth place repeats an earlier name.
std::string WinnerName(long i) {
  return "PLAYER " + std::to_string(i % 100 == 99 ? i / 100 : i) + " OF THE BOARD";
}

// A game of six whose players stand anywhere in the winners file, most of them far down.
std::string GameText(int slot, long winners) {
  std::vector<std::string> lines = {slot % 3 == 0 ? "10004" : "1", "0"};
  for (int p = 1; p <= 6; ++p) {
    const long place = (static_cast<long>(slot) * 7919 + p * 104729) % (winners + winners / 10);
    // One player in eleven is on no winners list.
    const std::string name = place < winners ? WinnerName(place) : "NEWCOMER " + std::to_string(p);
    lines.push_back(name + ",0,0," + std::to_string(p % 3) + ",1,0");
  }
  lines.push_back(std::to_string(slot % 12));
  for (int c = 1; c <= 42; ++c) {
    lines.push_back(std::to_string((c * slot) % 9 + 1) + "," + std::to_string(c % 6 + 1));
  }
  for (int extra = 0; extra < 20; ++extra) lines.push_back("0,0,0,0");
  lines.push_back(std::to_string(slot % 10 + 1));
  return CrLf(lines);
}

// A game installation in a directory of its own, made once per shape.
std::string MakeInstallation(int slots, int files, long winners) {
  static std::map<std::tuple<int, int, long>, std::string> made;
  const auto key = std::make_tuple(slots, files, winners);
  auto found = made.find(key);
  if (found != made.end()) return found->second;

  std::string pattern = (fs::temp_directory_path() / "kv-bench-XXXXXX").string();
  const std::string dir = mkdtemp(pattern.data());
  fs::create_directory(dir + "/game");
  std::vector<std::string> config = {" 22",   "Kestrel Ridge BBS",
                                     "",      "GAME",
                                     "111",   "1",
                                     "R.TXT", "I.TXT",
                                     "R.ANS", "I.ANS",
                                     "R.BBS", "I.BBS"};
  for (int i = 0; i < 50; ++i) config.push_back(i % 2 ? " 0" : " " + std::to_string(i % 16));
  std::ofstream(dir + "/KOL-VANE.CFG", std::ios::binary) << CrLf(config);

  std::vector<std::string> game;
  for (int line = 1; line <= 35; ++line) game.push_back(std::to_string(line));
  game[2] = std::to_string(slots);
  game[15] = "N";
  game[28] = "100";
  game[29] = "0";
  std::ofstream(dir + "/game/VRN.CFG", std::ios::binary) << CrLf(game);

  std::ofstream names(dir + "/game/WINNERS.VRN", std::ios::binary);
  for (long i = 0; i < winners; ++i) {
    names << (30000 - (i * 30000) / winners) << ',' << WinnerName(i) << "\r\n";
  }
  names.close();
  // The files spread over the slots, a few with the lower-case names a copy may leave (each
  // of those costs the file layer a look through the whole directory).
  for (int f = 0; f < files; ++f) {
    const int slot = static_cast<int>(1 + static_cast<long>(f) * slots / files);
    std::string name = kv::info::GameFileName(slot);
    if (f % 50 == 49) {
      for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    std::ofstream(dir + "/game/" + name, std::ios::binary) << GameText(slot, winners);
  }
  made[key] = dir;
  static const bool cleanUp = [] {
    std::atexit([] {
      std::error_code ignored;
      for (const auto& [shape, directory] : made) fs::remove_all(directory, ignored);
    });
    return true;
  }();
  (void)cleanUp;
  return dir;
}

// The whole process: arguments "-I" or "-R -I"; range(0) slots, range(1) files, range(2)
// winners records.
void Process(benchmark::State& state, const std::vector<std::string>& job) {
  const std::string dir = MakeInstallation(static_cast<int>(state.range(0)),
                                           static_cast<int>(state.range(1)), state.range(2));
  std::vector<std::string> arguments = {KV_BINARY};
  arguments.insert(arguments.end(), job.begin(), job.end());
  long peak = 0;
  for (auto _ : state) {
    const ProcessRun run = Run(dir, arguments);
    if (run.status != 0) {
      state.SkipWithError("kol-vane failed");
      return;
    }
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakKilobytes);
  }
  state.counters["slots"] = static_cast<double>(state.range(0));
  state.counters["game_files"] = static_cast<double>(state.range(1));
  state.counters["winners"] = static_cast<double>(state.range(2));
  state.counters["info_MB"] =
      static_cast<double>(fs::file_size(dir + "/I.ANS") + fs::file_size(dir + "/I.BBS") +
                          fs::file_size(dir + "/I.TXT")) /
      1e6;
  state.counters["peak_RSS_MB"] = static_cast<double>(peak) / 1024.0;
}

void InfoProcess(benchmark::State& state) {
  Process(state, {"-I"});
}
void NightlyProcess(benchmark::State& state) {
  Process(state, {"-R", "-I"});
}

BENCHMARK(InfoProcess)
    ->Args({1000, 1000, 1000})
    ->Args({1000, 1000, 1000000})
    ->Args({100000, 6, 1000})  // far more slots than files
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(NightlyProcess)
    ->Args({1000, 1000, 1000000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// kol-vane -I against its floor, a process of its own (floor_process.h): every file of the game
// directory read once and WINNERS.VRN a second time (the job reads it again for the names of
// the players in progress), then the bytes of a first run's three bulletins, kept in memory,
// written durably. The two run by run in turn (which goes first alternates), as other work on
// the machine makes single runs vary: the medians of the ratios of wall and CPU time, their
// spread, the peak memory, the cores and the load average. The goal: wall at most 2 times the
// floor. range(0) slots, range(1) files, range(2) winners records.
void InfoDurable(benchmark::State& state) {
  const std::string dir = MakeInstallation(static_cast<int>(state.range(0)),
                                           static_cast<int>(state.range(1)), state.range(2));
  const std::vector<std::string> outputs = {"I.TXT", "I.ANS", "I.BBS"};
  if (Run(dir, {KV_BINARY, "-I"}).status != 0 || !KeepReferences(dir, outputs)) {
    state.SkipWithError("kol-vane -I failed");
    return;
  }
  std::vector<std::string> inputs;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir + "/game")) {
    inputs.push_back("game/" + entry.path().filename().string());
  }
  inputs.emplace_back("game/WINNERS.VRN");
  std::vector<double> ratio, cpuRatio, floors, load;
  long peak = 0;
  bool floorFirst = false;
  for (auto _ : state) {
    FloorRun floor;
    ProcessRun run;
    double runCpu = 0;
    load.push_back(LoadAverage());
    for (int half = 0; half < 2; ++half) {
      if ((half == 0) == floorFirst) {
        floor = RunFloor(dir, inputs, outputs);
      } else {
        const double before = ChildrenCpuSeconds();
        run = Run(dir, {KV_BINARY, "-I"});
        runCpu = ChildrenCpuSeconds() - before;
      }
    }
    floorFirst = !floorFirst;
    if (run.status != 0 || !floor.ok) {
      state.SkipWithError(floor.ok ? "kol-vane -I failed" : "the floor failed");
      return;
    }
    state.SetIterationTime(run.seconds);
    ratio.push_back(run.seconds / floor.seconds);
    cpuRatio.push_back(runCpu / floor.cpuSeconds);
    floors.push_back(floor.seconds);
    peak = std::max(peak, run.peakKilobytes);
  }
  RemoveFloorFiles(dir, outputs);
  Spread(state, "ratio", ratio);
  Spread(state, "ratio_cpu", cpuRatio);
  Spread(state, "load", load);
  state.counters["floor_ms"] = Median(floors) * 1e3;
  state.counters["peak_RSS_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["cores"] = UsableCores();
}
BENCHMARK(InfoDurable)
    ->Args({100, 100, 1000000})
    ->Args({1000, 1000, 1000000})
    ->Args({5000, 5000, 1000000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

// Hostile names: range(0) games in progress whose six players have names of range(1) KB each,
// two of them in the winners file. Peak memory follows the games' count, not their names. The
// names are streamed into the files: a process started from this one counts this one's peak as
// its own.
std::string MakeHugeNamesInstallation(int games, long nameKilobytes) {
  const std::string dir = MakeInstallation(games, 0, 1000);
  const std::size_t length = static_cast<std::size_t>(nameKilobytes) * 1024;
  const std::string block(64 * 1024, 'N');
  auto writeName = [&](std::ofstream& out, int game, int player) {
    const std::string start = "G" + std::to_string(game) + "P" + std::to_string(player) + " ";
    out << start;
    for (std::size_t left = length - start.size(); left > 0;) {
      const std::size_t part = std::min(left, block.size());
      out.write(block.data(), static_cast<std::streamsize>(part));
      left -= part;
    }
  };
  for (int game = 1; game <= games; ++game) {
    std::ofstream out(dir + "/game/" + kv::info::GameFileName(game), std::ios::binary);
    out << "1\r\n0\r\n";
    for (int p = 1; p <= 6; ++p) {
      writeName(out, game, p);
      out << ",0,0,1,0,1\r\n";
    }
    out << "3\r\n";
    for (int c = 1; c <= 42; ++c) out << c << "," << c % 6 + 1 << "\r\n";
    out << "3\r\n";
  }
  std::ofstream winners(dir + "/game/WINNERS.VRN", std::ios::app | std::ios::binary);
  winners << "10,";
  writeName(winners, 1, 1);
  winners << "\r\n10,";
  writeName(winners, games, 6);
  winners << "\r\n";
  return dir;
}

void InfoProcessHugeNames(benchmark::State& state) {
  const std::string dir =
      MakeHugeNamesInstallation(static_cast<int>(state.range(0)), state.range(1));
  long peak = 0;
  for (auto _ : state) {
    const ProcessRun run = Run(dir, {KV_BINARY, "-I"});
    if (run.status != 0) {
      state.SkipWithError("kol-vane failed");
      return;
    }
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakKilobytes);
  }
  state.counters["games"] = static_cast<double>(state.range(0));
  state.counters["name_KB"] = static_cast<double>(state.range(1));
  state.counters["peak_RSS_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(InfoProcessHugeNames)
    ->Args({100, 800})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The winners' names read and indexed, in this process.
void LoadWinnerNames(benchmark::State& state) {
  const std::string dir = MakeInstallation(1, 0, state.range(0));
  for (auto _ : state) {
    kv::info::WinnerNames names =
        kv::info::LoadWinnerNames(kv::bulletin::WinnersLook({}, dir + "/game", false));
    benchmark::DoNotOptimize(names.count);
  }
  state.SetItemsProcessed(state.range(0) * state.iterations());
}
BENCHMARK(LoadWinnerNames)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same keeping only the names of the players of 1000 games, as -I does: nearly every record
// is passed over.
void LoadWantedWinnerNames(benchmark::State& state) {
  const std::string dir = MakeInstallation(1, 0, state.range(0));
  kv::info::WinnerNames wanted;
  for (int slot = 1; slot <= 1000; ++slot) {
    for (int p = 1; p <= 6; ++p) {
      const long place = (static_cast<long>(slot) * 7919 + p * 104729) % state.range(0);
      kv::info::AddWinnerName(wanted, WinnerName(place));
    }
  }
  for (auto _ : state) {
    kv::info::WinnerNames names =
        kv::info::LoadWinnerNames(kv::bulletin::WinnersLook({}, dir + "/game", false), &wanted);
    benchmark::DoNotOptimize(names.count);
  }
  state.SetItemsProcessed(state.range(0) * state.iterations());
}
BENCHMARK(LoadWantedWinnerNames)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One rank lookup, for a name near the top, one near the bottom and one not in the list: the
// cost is the same.
void RankLookup(benchmark::State& state) {
  static kv::info::WinnerNames names = [] {
    kv::info::WinnerNames index;
    for (long i = 0; i < 1000000; ++i) kv::info::AddWinnerName(index, WinnerName(i));
    return index;
  }();
  const std::string name = state.range(0) >= 0 ? WinnerName(state.range(0)) : "NOBODY AT ALL";
  for (auto _ : state) benchmark::DoNotOptimize(kv::info::RankOf(names, name));
}
BENCHMARK(RankLookup)->Arg(0)->Arg(999998)->Arg(-1);

}  // namespace

BENCHMARK_MAIN();
