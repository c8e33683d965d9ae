// A colour pair as the ANSI escape sequence that selects it.
#pragma once

#include <string>

namespace kv::colour {

// ESC "[" background part, foreground part "m". Only exact whole values of the tables select a
// part (foreground 0-31, 16-31 blinking; background 0-7); anything else contributes nothing.
// A normal-intensity foreground on a background other than black opens with its reset instead:
// ESC "[0;" background part, the rest of the foreground part, "m" (4 on 1 is ESC "[0;44;31m").
std::string AnsiSequence(double foreground, double background);

}  // namespace kv::colour
