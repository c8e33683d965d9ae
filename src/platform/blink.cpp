/*
 * Decides, from the time the caller passes in, when blinking cells change between shown and
 * blanked, with all state kept in the caller's BlinkPhase.
 */
#include "platform/blink.h"

#include <algorithm>

namespace kv::platform {

bool BlinkTurns(BlinkPhase& phase, const Grid& grid, long long nowMilliseconds) {
  if (!phase.clockRunning) {
    phase.clockRunning = true;
    phase.nextTurn = nowMilliseconds + kBlinkMilliseconds;
    return false;
  }
  if (nowMilliseconds < phase.nextTurn) return false;
  // Counted from now, not from the turn that was due, so a late call gives one turn, not several.
  phase.nextTurn = nowMilliseconds + kBlinkMilliseconds;
  const bool anyBlinking = std::any_of(grid.cells.begin(), grid.cells.end(),
                                       [](const Cell& cell) { return (cell.attr & 0x80) != 0; });
  if (!anyBlinking && !phase.off) return false;
  phase.off = anyBlinking && !phase.off;
  return true;
}

void EndBlinking(BlinkPhase& phase) {
  phase.off = false;
  phase.clockRunning = false;
}

}  // namespace kv::platform
