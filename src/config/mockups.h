// The two sample bulletins beside the colour grid, drawn in the colour table being edited.
#pragma once

#include "screen/screen.h"
#include "shell/config_file.h"

namespace kv::config {

// The colours a text of colour element `element` (0-24) of `colours` shows in, as the console
// takes them: a foreground 0-31 (16-31 blinking) and a background 0-7. The current element of
// the colour screen blinks. A value the screen cannot show (hand-edited) is drawn in light grey
// (7) or on black (0); a hand-edited blinking foreground 16-31 blinks whether current or not.
struct TextColour {
  int foreground;
  int background;
};
TextColour ElementTextColour(const colour::ColourTable& colours, int element, int currentElement);

// Draws both mock-ups in the colour table `colours`; the texts of the colour screen's current
// element blink. Writes only the cells of the mock-ups, through the console, each text in its
// own colour.
void DrawMockUps(screen::Screen& screen, const colour::ColourTable& colours, int currentElement);

}  // namespace kv::config
