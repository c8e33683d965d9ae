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

struct ProcessRun {
  double seconds = 0;
  long peakKilobytes = 0;
  int status = -1;
};

// Runs a program with standard output going to `output` and measures it with wait4.
ProcessRun Run(const std::string& directory, const std::vector<std::string>& arguments,
               const std::string& output = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  ProcessRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakKilobytes = usage.ru_maxrss;
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

// The cores this process (and so the programs it starts) may run on.
int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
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

// The winners reader on its own, in this process: records per second.
void ReadWinnersStream(benchmark::State& state) {
  const Installation inst = MakeInstallation(state.range(0));
  kv::ranking::RankingJobValues job;
  job.gameDirectory = inst.directory + "/game";
  job.pointsThreshold = 0;
  long long listed = 0;
  for (auto _ : state) {
    kv::ranking::ReadWinners(job, [&](const kv::ranking::WinnerRecord& record) {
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
