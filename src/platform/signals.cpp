/*
 * Builds the list of ending signals once and blocks them for the lifetime of a guard object.
 */
#include "platform/signals.h"

namespace kv::platform {

const std::vector<int>& EndingSignals() {
  static const std::vector<int> signals = [] {
    std::vector<int> list = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                             SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE, SIGIO,   SIGPWR,  SIGSTKFLT};
    // SIGRTMIN is a call: the C library keeps the first few for itself.
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) list.push_back(signal);
    return list;
  }();
  return signals;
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
