#include "platform/signals.h"

#include <array>
#include <cstddef>

namespace kv::platform {

namespace {

// Room for the fixed signals and every real-time one the system has.
struct SignalList {
  std::array<int, 14 + 64> numbers{};
  std::size_t count = 0;
};

}  // namespace

std::span<const int> EndingSignals() {
  // Filled without allocating: the handlers are installed before anything could report a
  // failure to allocate.
  static const SignalList signals = [] {
    SignalList list;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                       SIGPROF, SIGXCPU, SIGPIPE, SIGIO, SIGPWR, SIGSTKFLT}) {
      list.numbers[list.count++] = signal;
    }
    // SIGRTMIN is a call: the C library keeps the first few for itself.
    for (int signal = SIGRTMIN; signal <= SIGRTMAX && list.count < list.numbers.size(); ++signal) {
      list.numbers[list.count++] = signal;
    }
    return list;
  }();
  return {signals.numbers.data(), signals.count};
}

void AddEndingSignals(sigset_t& set) {
  for (int signal : EndingSignals()) sigaddset(&set, signal);
}

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending;
  sigemptyset(&ending);
  AddEndingSignals(ending);
  sigprocmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  // Puts back the whole earlier mask instead of unblocking the set, so a signal that was blocked
  // before stays blocked, also when guards nest; one that arrived meanwhile and is now unblocked
  // is delivered here.
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace kv::platform
