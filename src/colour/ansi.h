// A colour pair as the ANSI escape sequence that selects it.
#pragma once

#include <string>

namespace kv::colour {

// ESC "[" background part, foreground part "m". Only exact whole values of the tables select a
// part (foreground 0-31, 16-31 blinking; background 0-7); anything else contributes nothing.
std::string AnsiSequence(double foreground, double background);

}  // namespace kv::colour
