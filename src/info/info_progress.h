// The information job's progress display: a bar of 25 cells and the percentage done.
#pragma once

#include <vector>

#include "screen/screen.h"

namespace kv::info {

// An open progress display.
struct ProgressBar {
  int cellsDrawn = 0;  // bar cells drawn so far
};

// The backdrop and the progress window with its scale and empty bar; no cell drawn yet.
ProgressBar OpenProgressDisplay(screen::Screen& screen);

// Advances the display for slot `slot` of `slots`: the cells that should be full by now, and
// the percentage on the bottom border.
void ProgressStep(screen::Screen& screen, ProgressBar& bar, int slot, int slots);

// Removes the progress window and the backdrop.
void CloseProgressDisplay(screen::Screen& screen);

// The slots, in ascending order, at which ProgressStep changes what the display shows; at
// every other slot it draws again what is already there. Lets a run over a huge number of
// slots step only where something happens.
std::vector<int> ProgressChangeSlots(int slots);

}  // namespace kv::info
