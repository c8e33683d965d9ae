// Bytes the program sends to a terminal on the colour screen: what a sysop pays per key over a
// slow link. The real binary runs on a pseudo-terminal (80 x 25, xterm-256color) and every byte
// it writes between two keys is counted once its output has gone quiet.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// xterm-256color's key strings in keypad mode.
const std::string kUp = "\033OA", kDown = "\033OB", kTab = "\t", kEnter = "\r", kEsc = "\033";
// Well below the half second after which blinking cells start to take turns.
constexpr int kQuietMilliseconds = 150;

class Session {
 public:
  Session() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-bench-XXXXXX").string();
    directory_ = mkdtemp(pattern.data());
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(directory_.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      execl(KV_BINARY, KV_BINARY, "-C", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Session() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool Started() const { return pid_ > 0 && master_ >= 0; }

  // Reads until nothing has come for the quiet time; returns what came.
  std::string Drain() {
    std::string output;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, kQuietMilliseconds) <= 0) break;
      ssize_t n = read(master_, buffer, sizeof(buffer));
      if (n <= 0) break;
      output.append(buffer, static_cast<std::size_t>(n));
      if (std::chrono::steady_clock::now() > deadline) break;
    }
    return output;
  }

  std::string Send(const std::string& keys) {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return "";
    return Drain();
  }

  // From the start to the colour screen, with `element` current.
  bool OpenColourScreen(int element) {
    Drain();
    for (int i = 0; i < 4; ++i) Send(kDown);
    std::string screen = Send(kEnter);
    for (int i = 0; i < element; ++i) Send(kTab);
    return screen.find("Arrow Keys to Select Color") != std::string::npos;
  }

  void Signal(int signal) { kill(pid_, signal); }

 private:
  std::string directory_;
  pid_t pid_ = -1;
  int master_ = -1;
};

// One arrow key, alternately Down and Up so the colour keeps changing back and forth.
void BM_ArrowKey(benchmark::State& state) {
  Session session;
  if (!session.Started() || !session.OpenColourScreen(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the colour screen did not open");
    return;
  }
  std::size_t bytes = 0, most = 0;
  bool down = true;
  for (auto _ : state) {
    std::size_t n = session.Send(down ? kDown : kUp).size();
    bytes += n;
    if (n > most) most = n;
    down = !down;
  }
  state.counters["bytes_per_key"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
  state.counters["most_bytes"] = static_cast<double>(most);
}
// Element 0 recolours the whole ranking outline; element 6 one cell; element 3 nothing but
// the frame (it has no text in the mock-ups).
BENCHMARK(BM_ArrowKey)
    ->ArgName("element")
    ->Arg(0)
    ->Arg(3)
    ->Arg(6)
    ->Arg(12)
    ->Iterations(16)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Enter or Tab: the frame moves to the next element's colours, the label changes, and the
// blinking moves from one element's texts to the next one's. Averaged over the 25 elements.
void BM_NextElement(benchmark::State& state) {
  Session session;
  if (!session.Started() || !session.OpenColourScreen(0)) {
    state.SkipWithError("the colour screen did not open");
    return;
  }
  std::size_t bytes = 0, most = 0;
  for (auto _ : state) {
    std::size_t n = session.Send(kTab).size();
    bytes += n;
    if (n > most) most = n;
  }
  state.counters["bytes_per_key"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
  state.counters["most_bytes"] = static_cast<double>(most);
}
BENCHMARK(BM_NextElement)->Iterations(25)->UseRealTime()->Unit(benchmark::kMillisecond);

// The whole colour screen sent anew, as after a change of the terminal's size.
void BM_FullRepaint(benchmark::State& state) {
  Session session;
  if (!session.Started() || !session.OpenColourScreen(0)) {
    state.SkipWithError("the colour screen did not open");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    session.Signal(SIGWINCH);
    bytes += session.Drain().size();
  }
  state.counters["bytes_per_repaint"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullRepaint)->Iterations(4)->UseRealTime()->Unit(benchmark::kMillisecond);

// Enter on the menu item: what opening the colour screen costs (Esc back in between).
void BM_OpenColourScreen(benchmark::State& state) {
  Session session;
  if (!session.Started() || !session.OpenColourScreen(0)) {
    state.SkipWithError("the colour screen did not open");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    session.Send(kEsc);
    state.ResumeTiming();
    bytes += session.Send(kEnter).size();
  }
  state.counters["bytes_per_open"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenColourScreen)->Iterations(4)->UseRealTime()->Unit(benchmark::kMillisecond);

// Waiting for a key: the current element's texts blink, which costs bytes while nobody types.
void BM_BlinkWhileWaiting(benchmark::State& state) {
  Session session;
  if (!session.Started() || !session.OpenColourScreen(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the colour screen did not open");
    return;
  }
  std::size_t bytes = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) bytes += session.Drain().size();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["idle_bytes_per_second"] = static_cast<double>(bytes) / seconds;
}
BENCHMARK(BM_BlinkWhileWaiting)
    ->ArgName("element")
    ->Arg(0)
    ->Arg(6)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
