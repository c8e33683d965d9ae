// A colour pair as the ANSI escape sequence that selects it.
#pragma once

#include <string>

#include "colour/colour_table.h"

namespace kv::colour {

// ESC "[" background part, foreground part "m". Only exact whole values of the tables select a
// part (foreground 0-31, 16-31 blinking; background 0-7); anything else contributes nothing.
// A normal-intensity foreground on a background other than black opens with its reset instead:
// ESC "[0;" background part, the rest of the foreground part, "m" (4 on 1 is ESC "[0;44;31m").
std::string AnsiSequence(ColourPair pair);

// The same pair as a switch that carries nothing over from the one before: ESC "[0;", the
// background part, "1;" when bright, "5;" when blinking, the colour, "m" (15 on 0 is
// ESC "[0;40;1;37m", 20 on 1 ESC "[0;44;5;31m"). A value the tables do not hold adds what it
// adds to AnsiSequence, nothing, behind the "0;".
std::string AnsiResetSequence(ColourPair pair);

// A pair that AnsiSequence's switches show alike whatever came before them: on black, in a
// whole foreground 0-15. A bulletin whose pairs are all plain keeps AnsiSequence's bytes.
bool PlainPair(ColourPair pair);

}  // namespace kv::colour
