// The signals that end the program from outside, and holding them back for a moment.
#pragma once

#ifndef _WIN32
#include <signal.h>
#endif

#include <span>

namespace kv::platform {

// Every signal whose default action ends the program and that comes from outside it: a person
// (INT, QUIT), a shutdown or a dropped session (TERM, HUP, PWR), another program (USR1, USR2, a
// closed pipe), timers and limits (ALRM, VTALRM, PROF, XCPU), IO, STKFLT and the real-time
// signals. Each is handled like TERM. The faults of the program itself (SEGV, BUS, ILL, FPE,
// ABRT, TRAP, SYS) are not among them, and SIGXFSZ is ignored instead: a file grown past the
// size limit is a write error (EFBIG) the writer reports like a full disk.
std::span<const int> EndingSignals();

#ifndef _WIN32
// `set` with every ending signal added.
void AddEndingSignals(sigset_t& set);
#endif

// Blocks every ending signal while it lives, restoring the previous mask when it ends: for
// the short steps that must not be cut in two (a temporary file made and noted). On Windows
// the console's event handler waits for it to end instead.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
#ifndef _WIN32
  sigset_t previous_;
#endif
};

}  // namespace kv::platform
