// The colour configuration: the colour grid and the live bulletin mock-ups.
#pragma once

#include <cstdint>
#include <string>

#include "colour/colour_table.h"
#include "screen/screen.h"

namespace kv::config {

constexpr int kColourElements = 25;

// The colour screen's state while it runs: the element being edited and its two colour
// values, rounded. A value off the grid (hand-edited) is kept as it is; the frame shows only
// when both values have a place on the grid.
struct ColourScreenState {
  int element = 0;
  std::int64_t foreground = 0;
  std::int64_t background = 0;
};

// The value an arrow key stores for a colour value: one step (`delta` -1 for Up and Left, +1 for
// Down and Right) within the range the value lies in (0-15, or a hand-edited blinking 16-31,
// for foregrounds; 0-7 for backgrounds), wrapping at its ends (saved bare: "15", "0", "7",
// "31", "16"), otherwise saved with one leading blank (" 9"). A value outside every range
// (hand-edited: a background 8, a foreground 40) enters the grid at the edge the step comes from:
// -1 gives the highest value, +1 the lowest. Fractions step from their rounded value.
colour::ColourValue SteppedColourValue(std::int64_t value, int delta, bool foreground);

// Runs the colour screen inside the full-screen window the caller has opened; changes the
// colour table `colours` in place and returns on Esc. `state` is where the screen keeps its
// element and values while it runs; it starts at element 0 whatever it holds.
void ColourConfiguration(screen::Screen& screen, ColourScreenState& state,
                         colour::ColourTable& colours);

}  // namespace kv::config
