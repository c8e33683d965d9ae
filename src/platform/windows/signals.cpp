// Windows has no ending signals from outside: a console's Ctrl-C, Ctrl-Break, closed window,
// log-off and shut-down come as events on a thread of their own (terminal.cpp's handler).
#include "platform/signals.h"

#include <windows.h>

#include <csignal>

namespace kv::platform {

namespace windows {

// Held shared by the steps that must not be cut in two, taken whole by the console's event
// handler before it cleans up: it waits for such a step to end, and none starts after.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
SRWLOCK endingLock = SRWLOCK_INIT;

}  // namespace windows

std::span<const int> EndingSignals() {
  static constexpr int kSignals[] = {SIGINT, SIGTERM};
  return kSignals;
}

EndingSignalsHeld::EndingSignalsHeld() {
  AcquireSRWLockShared(&windows::endingLock);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  ReleaseSRWLockShared(&windows::endingLock);
}

}  // namespace kv::platform
