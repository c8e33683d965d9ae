// The ranking job on large winners files: the whole kol-vane -R process against cat doing the
// same amount of reading and writing, and its peak memory for files of different sizes, with
// the number of cores the run may use (taskset limits it).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "floor_process.h"
#include "process_run.h"
#include "ranking/winners.h"
#include "shell/program.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A game installation with `records` winners in a directory of its own, made once per size.
struct Installation {
  std::string directory;
  std::uintmax_t winnersBytes = 0;
};

Installation MakeInstallation(long records) {
  static std::map<long, Installation> made;
  auto found = made.find(records);
  if (found != made.end()) return found->second;

  std::string pattern = (fs::temp_directory_path() / "kv-bench-XXXXXX").string();
  Installation inst{mkdtemp(pattern.data())};
  fs::create_directory(inst.directory + "/game");

  std::vector<std::string> config = {" 22",   "Kestrel Ridge BBS",
                                     "",      "GAME",
                                     "111",   "1",
                                     "R.TXT", "I.TXT",
                                     "R.ANS", "I.ANS",
                                     "R.BBS", "I.BBS"};
  for (int i = 0; i < 50; ++i) {
    std::string value(1, ' ');
    value += std::to_string(i % 2 ? 0 : i % 16);
    config.push_back(value);
  }
  std::ofstream(inst.directory + "/KOL-VANE.CFG", std::ios::binary) << CrLf(config);

  std::vector<std::string> game;
  for (int line = 1; line <= 35; ++line) {
    switch (line) {
      case 16:
        game.emplace_back("N");
        break;
      case 29:
        game.emplace_back("100");
        break;  // rank step
      case 30:
        game.emplace_back("0");
        break;  // threshold: every winner is listed
      case 35:
        game.emplace_back("5000");
        break;  // reset points
      default:
        game.push_back(std::to_string(line));
        break;
    }
  }
  std::ofstream(inst.directory + "/game/VRN.CFG", std::ios::binary) << CrLf(game);

  // Realistic records: descending points, some quoted names with commas, CP437 letters.
  static const char* const first[] = {"KARLA",    "THOMAS", "\x8fSA", "JOS\x90",
                                      "MARY ANN", "OTTO",   "LENA",   "DIETER"};
  static const char* const last[] = {"VOSS",
                                     "BRENNAN",
                                     "\x99"
                                     "BERG",
                                     "PE\xA5"
                                     "A",
                                     "LEE",
                                     "BRANDT",
                                     "FAIRWEATHER",
                                     "HALVORSEN THE ELDER"};
  std::ofstream winners(inst.directory + "/game/WINNERS.VRN", std::ios::binary);
  std::string record;
  for (long i = 0; i < records; ++i) {
    const long points = 30000 - (i * 30000) / records;
    record = std::to_string(points);
    if (i % 5 == 0) {
      record += ",\"";
      record += last[(i / 8) % 8];
      record += ", ";
      record += first[i % 8];
      record += "\"\r\n";
    } else {
      record += ',';
      record += first[i % 8];
      record += ' ';
      record += last[(i / 8) % 8];
      record += "\r\n";
    }
    winners << record;
  }
  winners.close();
  inst.winnersBytes = fs::file_size(inst.directory + "/game/WINNERS.VRN");
  made[records] = inst;
  // Each holds a gigabyte and more of winners and bulletins at the largest size: gone when the
  // benchmark ends.
  static const bool cleanUp = [] {
    std::atexit([] {
      std::error_code ignored;
      for (const auto& [size, installation] : made) fs::remove_all(installation.directory, ignored);
    });
    return true;
  }();
  (void)cleanUp;
  return inst;
}

// kol-vane -R writing all three flavours, next to cat reading the winners file three times
// and writing as many bytes as the three bulletins hold, one after the other in every
// iteration; the figures are the medians, as other work on the machine makes single runs vary.
void RankingProcess(benchmark::State& state) {
  const Installation inst = MakeInstallation(state.range(0));
  const std::string& dir = inst.directory;
  std::vector<double> kolVane, cat, ratio;
  long peak = 0;
  std::uintmax_t written = 0;
  for (auto _ : state) {
    const ProcessRun run = Run(dir, {KV_BINARY, "-R"});
    if (run.status != 0) {
      state.SkipWithError("kol-vane -R failed");
      return;
    }
    written = fs::file_size(dir + "/R.ANS") + fs::file_size(dir + "/R.BBS") +
              fs::file_size(dir + "/R.TXT");
    const ProcessRun read =
        Run(dir, {"cat", "game/WINNERS.VRN", "game/WINNERS.VRN", "game/WINNERS.VRN"});
    const ProcessRun write = Run(dir, {"cat", "R.ANS", "R.BBS", "R.TXT"}, dir + "/copy.out");
    state.SetIterationTime(run.seconds);
    kolVane.push_back(run.seconds);
    cat.push_back(read.seconds + write.seconds);
    ratio.push_back(run.seconds / (read.seconds + write.seconds));
    peak = std::max(peak, run.peakKilobytes);
  }
  fs::remove(dir + "/copy.out");
  state.counters["records"] = static_cast<double>(state.range(0));
  state.counters["input_MB"] = static_cast<double>(inst.winnersBytes) / 1e6;
  state.counters["output_MB"] = static_cast<double>(written) / 1e6;
  state.counters["kol_vane_s"] = Median(kolVane);
  state.counters["cat_s"] = Median(cat);
  state.counters["ratio_to_cat"] = Median(ratio);
  state.counters["peak_RSS_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["cores"] = UsableCores();
}
BENCHMARK(RankingProcess)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

// `job` (a kol-vane run) against the durable floor of the files it writes, named in `outputs`:
// a process of its own that reads the winners file `reads` times (as often as the job does) and
// writes the bytes of a first run's outputs, kept in memory, durably (floor_process.h). The two
// are run by run in turn (which goes first alternates), as other work on the machine makes
// single runs vary: the medians of the ratios of wall time and of CPU time (user and system),
// their spread, the peak memory, the cores and the load average. False, with the benchmark
// skipped, when a run fails.
bool PairWithFloor(benchmark::State& state, const std::string& dir,
                   const std::vector<std::string>& job, const std::vector<std::string>& inputs,
                   const std::vector<std::string>& outputs, bool toStandardOutput = false) {
  std::vector<double> wall, cpu, floorWall, jobWall, load;
  long peak = 0;
  bool floorFirst = false;
  for (auto _ : state) {
    FloorRun floor;
    ProcessRun run;
    double runCpu = 0;
    load.push_back(LoadAverage());
    for (int half = 0; half < 2; ++half) {
      if ((half == 0) == floorFirst) {
        floor = RunFloor(dir, inputs, outputs, toStandardOutput);
      } else {
        const double before = ChildrenCpuSeconds();
        run = Run(dir, job);
        runCpu = ChildrenCpuSeconds() - before;
      }
    }
    floorFirst = !floorFirst;
    if (run.status != 0 || !floor.ok) {
      state.SkipWithError(floor.ok ? "the kol-vane run failed" : "the floor failed");
      return false;
    }
    state.SetIterationTime(run.seconds);
    wall.push_back(run.seconds / floor.seconds);
    cpu.push_back(runCpu / floor.cpuSeconds);
    floorWall.push_back(floor.seconds);
    jobWall.push_back(run.seconds);
    peak = std::max(peak, run.peakKilobytes);
  }
  RemoveFloorFiles(dir, outputs);
  Spread(state, "ratio_wall", wall);
  Spread(state, "ratio_cpu", cpu);
  state.counters["floor_s"] = Median(floorWall);
  state.counters["kol_vane_s"] = Median(jobWall);
  state.counters["peak_RSS_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["cores"] = UsableCores();
  Spread(state, "load", load);
  return true;
}

bool AgainstDurableFloor(benchmark::State& state, const std::string& dir,
                         const std::vector<std::string>& job,
                         const std::vector<std::string>& outputs, int reads = 1) {
  if (Run(dir, job).status != 0 || !KeepReferences(dir, outputs)) {
    state.SkipWithError("the kol-vane run failed");
    return false;
  }
  const std::vector<std::string> inputs(static_cast<std::size_t>(reads), "game/WINNERS.VRN");
  return PairWithFloor(state, dir, job, inputs, outputs);
}

// kol-vane -R against its durable floor. The goal: wall at most 1.0 times the floor with every
// core, 1.1 on one (taskset -c 0), CPU at most 1.3 times, peak memory at most 16 MB.
void RankingDurable(benchmark::State& state) {
  const Installation inst = MakeInstallation(state.range(0));
  if (AgainstDurableFloor(state, inst.directory, {KV_BINARY, "-R"}, {"R.ANS", "R.BBS", "R.TXT"})) {
    state.counters["records"] = static_cast<double>(state.range(0));
  }
}
BENCHMARK(RankingDurable)
    ->Arg(1000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

// Two programs run by run in turn (which goes first alternates): the median of the ratios of
// the first's wall time to the second's and their spread, and the first's peak memory; with
// `cpu`, the same of their CPU times (user and system) as ratio_cpu.
void Paired(benchmark::State& state, const std::string& dir, const std::vector<std::string>& first,
            const std::vector<std::string>& second, bool cpu = false) {
  std::vector<double> ratio, cpuRatio;
  long peak = 0;
  bool secondFirst = false;
  for (auto _ : state) {
    ProcessRun a, b;
    double aCpu = 0, bCpu = 0;
    const auto timed = [&dir](const std::vector<std::string>& arguments, double& cpuSeconds) {
      const double before = ChildrenCpuSeconds();
      const ProcessRun run = Run(dir, arguments);
      cpuSeconds = ChildrenCpuSeconds() - before;
      return run;
    };
    if (secondFirst) b = timed(second, bCpu);
    a = timed(first, aCpu);
    if (!secondFirst) b = timed(second, bCpu);
    secondFirst = !secondFirst;
    if (a.status != 0 || b.status != 0) {
      state.SkipWithError("a run failed");
      return;
    }
    state.SetIterationTime(a.seconds);
    ratio.push_back(a.seconds / b.seconds);
    if (bCpu > 0) cpuRatio.push_back(aCpu / bCpu);
    peak = std::max(peak, a.peakKilobytes);
  }
  Spread(state, "ratio", ratio);
  if (cpu && !cpuRatio.empty()) Spread(state, "ratio_cpu", cpuRatio);
  state.counters["peak_RSS_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["cores"] = UsableCores();
}

// The ranking with its web page against the ranking alone, in wall and CPU time: the goal is
// at most 1.3.
void RankingWebPage(benchmark::State& state) {
  const Installation inst = MakeInstallation(state.range(0));
  Paired(state, inst.directory, {KV_BINARY, "-R", "--html-ranking=R.HTM"}, {KV_BINARY, "-R"}, true);
  fs::remove(inst.directory + "/R.HTM");
}
BENCHMARK(RankingWebPage)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

// The ranking with its web page against the durable floor of all four files: the goal is at most
// 1.1 times its wall and 1.4 times its CPU. (The page is the largest of the four, so writing its
// bytes alone takes more than the 30% RankingWebPage allows.)
void RankingWebPageDurable(benchmark::State& state) {
  const Installation inst = MakeInstallation(state.range(0));
  const std::string& dir = inst.directory;
  if (AgainstDurableFloor(state, dir, {KV_BINARY, "-R", "--html-ranking=R.HTM"},
                          {"R.ANS", "R.BBS", "R.TXT", "R.HTM"})) {
    state.counters["page_MB"] = static_cast<double>(fs::file_size(dir + "/R.HTM")) / 1e6;
  }
  fs::remove(dir + "/R.HTM");
}
BENCHMARK(RankingWebPageDurable)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

// --view of the ANSI ranking bulletin into a pipe's place against iconv turning the same file
// from code page 437 into UTF-8: the goal is at most 1.2.
void ViewPiped(benchmark::State& state) {
  const Installation inst = MakeInstallation(state.range(0));
  if (Run(inst.directory, {KV_BINARY, "-R"}).status != 0) {
    state.SkipWithError("kol-vane -R failed");
    return;
  }
  Paired(state, inst.directory, {KV_BINARY, "--view", "R.ANS"},
         {"iconv", "-f", "CP437", "-t", "UTF-8", "R.ANS"});
  state.counters["input_MB"] = static_cast<double>(fs::file_size(inst.directory + "/R.ANS")) / 1e6;
}
BENCHMARK(ViewPiped)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// --view of the ANSI ranking bulletin against its floor: R.ANS read once and the viewer's own
// output, kept from a first run, written from memory to the same place (/dev/null).
void ViewDurable(benchmark::State& state) {
  const Installation inst = MakeInstallation(state.range(0));
  const std::string& dir = inst.directory;
  std::error_code ignored;
  fs::create_directories(dir + "/.floor-ref", ignored);
  if (Run(dir, {KV_BINARY, "-R"}).status != 0 ||
      Run(dir, {KV_BINARY, "--view", "R.ANS"}, dir + "/.floor-ref/VIEW").status != 0) {
    state.SkipWithError("kol-vane failed");
    return;
  }
  if (PairWithFloor(state, dir, {KV_BINARY, "--view", "R.ANS"}, {"R.ANS"}, {"VIEW"}, true)) {
    state.counters["input_MB"] = static_cast<double>(fs::file_size(dir + "/R.ANS")) / 1e6;
  }
}
BENCHMARK(ViewDurable)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// The winners reader on its own, in this process: records per second.
void ReadWinnersStream(benchmark::State& state) {
  const Installation inst = MakeInstallation(state.range(0));
  const std::string gameDirectory = inst.directory + "/game";
  long long listed = 0;
  for (auto _ : state) {
    kv::platform::InputFile file = kv::bulletin::WinnersLook({}, gameDirectory, false).Open();
    kv::ranking::ReadWinners(file, 0, [&](const kv::ranking::WinnerRecord& record) {
      benchmark::DoNotOptimize(record.name.data());
      ++listed;
    });
  }
  state.SetItemsProcessed(listed);
  state.SetBytesProcessed(static_cast<int64_t>(inst.winnersBytes) * state.iterations());
}
BENCHMARK(ReadWinnersStream)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
