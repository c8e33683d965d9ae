// The blink bit as both terminals show it: the program blinks the cells itself, their glyphs
// blanked in the off phase, turning twice a second while a key is waited for.
#pragma once

#include "platform/grid.h"

namespace kv::platform {

inline constexpr long long kBlinkMilliseconds = 500;

struct BlinkPhase {
  bool off = false;  // the blinking cells show their background alone
  bool clockRunning = false;
  long long nextTurn = 0;  // on the host's monotonic clock, in milliseconds
};

// While a key is waited for, at `nowMilliseconds`: true when the phase turned and the grid is to
// be shown again. The first call starts the clock; a grid without a blinking cell turns only
// back to the on phase.
bool BlinkTurns(BlinkPhase& phase, const Grid& grid, long long nowMilliseconds);
// The wait ended: the blinking cells are shown on, and the next wait starts its clock afresh.
void EndBlinking(BlinkPhase& phase);
// The cell shows its background alone now.
inline bool ShownBlanked(const BlinkPhase& phase, const Cell& cell) {
  return phase.off && (cell.attr & 0x80) != 0;
}

}  // namespace kv::platform
