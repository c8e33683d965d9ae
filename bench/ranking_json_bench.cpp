// The ranking's JSON document against its ANSI bulletin on a board of 1,000,000 winners: both
// built in the process from the same winners file in memory, the bytes kept and dropped. The
// document must cost no more than the bulletin; the counter "json/ansi" is the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bulletin/encoder.h"
#include "colour/colour_loading.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "ranking/ranking_bulletin.h"
#include "ranking/ranking_json.h"
#include "ranking/winners.h"

namespace {

constexpr long kWinners = 1000000;

// The text is built on the first call and kept for the rest of the process, so later calls return
// the same string. Points fall by 2 per record and stay distinct: i = 0 gives "2000000,PLAYER
// NUMBER 1" and i = 999999 gives "2,PLAYER NUMBER 1000000".
const std::string& Winners() {
  static const std::string bytes = [] {
    std::string text;
    for (long i = 0; i < kWinners; ++i) {
      text += std::to_string(2000000 - 2 * i) + ",PLAYER NUMBER " + std::to_string(i + 1) + "\r\n";
    }
    return text;
  }();
  return bytes;
}

kv::bulletin::Job Job() {
  kv::bulletin::Job job;
  job.sysopName = "Kestrel Ridge BBS";
  return job;
}

// The lowest record has 2 points, above the threshold of 0. The reset points are held both as text
// and as a number, so change the two together.
kv::ranking::RankingGameValues Game() {
  kv::ranking::RankingGameValues game;
  game.rankStep = 100;
  game.pointsThreshold = 0;
  game.resetPointsText = " 5000";
  game.resetPoints = 5000;
  return game;
}

// The encoder and the settings are made before the clock starts, so only the building of the
// bulletin is timed.
double AnsiSeconds() {
  const kv::bulletin::Job job = Job();
  const kv::ranking::RankingGameValues game = Game();
  const kv::shell::Installation installation;
  kv::colour::EncodedColours colours;
  const std::unique_ptr<kv::bulletin::Encoder> ansi =
      kv::bulletin::EncoderFor(kv::bulletin::Flavour::Ansi, nullptr, colours);
  std::string out;
  std::size_t bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  kv::ranking::BuildRankingBulletin(
      [&](const kv::bulletin::Line& line) {
        ansi->Put(line, out);
        // Emptying the buffer once it passes 262144 bytes keeps the whole bulletin from piling up
        // in memory; its size is counted first.
        if (out.size() > (256 << 10)) {
          bytes += out.size();
          out.clear();
        }
      },
      "1:45 PM ", job, installation, game,
      [] { return kv::platform::ReadingBytes(Winners(), "WINNERS.VRN"); });
  // Adds what was left in the buffer after the last emptying, and keeps the compiler from dropping
  // the count as unused.
  benchmark::DoNotOptimize(bytes += out.size());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Pieces are only measured, not stored. The time passed in, 13:45, matches the bulletin's "1:45 PM
// ".
double JsonSeconds() {
  const kv::bulletin::Job job = Job();
  const kv::ranking::RankingGameValues game = Game();
  const kv::shell::Installation installation;
  std::size_t bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  kv::ranking::BuildRankingJson(
      [&](std::string_view text) { bytes += text.size(); },
      kv::platform::DateTime{2026, 6, 21, 13, 45, 0}, job, installation, game,
      [] { return kv::platform::ReadingBytes(Winners(), "WINNERS.VRN"); });
  benchmark::DoNotOptimize(bytes);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RankingJsonAgainstAnsi(benchmark::State& state) {
  // Builds the shared text before any timing; otherwise the first ANSI run would pay for it and
  // the ratio would come out too low.
  Winners();
  double ansi = 0, json = 0;
  for (auto _ : state) {
    ansi += AnsiSeconds();
    json += JsonSeconds();
  }
  state.counters["ansi_s"] = ansi / static_cast<double>(state.iterations());
  state.counters["json_s"] = json / static_cast<double>(state.iterations());
  // A ratio of the summed times, so longer runs weigh more than in a mean of per-iteration ratios.
  state.counters["json/ansi"] = json / ansi;
  // The floor: a board's JSON takes no longer than its ANSI bulletin.
  if (json > ansi) state.SkipWithError("the JSON document costs more than the ANSI bulletin");
}
BENCHMARK(BM_RankingJsonAgainstAnsi)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
