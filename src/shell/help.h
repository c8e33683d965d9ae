// The console help for "/?" and "-?", and the texts of --help and --version.
#pragma once

#include <string>
#include <vector>

#include "platform/standard_output.h"

namespace kv::shell {

// The 19 lines of the console help (CP437).
std::vector<std::string> ConsoleHelpLines();

// Prints the console help on standard output and ends the program (ProgramEnd, status 0); a
// failure to write is noted in `output`.
[[noreturn]] void ShowConsoleHelp(platform::StandardOutput& output);

// --help and --version: their lines on standard output, then ProgramEnd with status 0.
[[noreturn]] void ShowUsage(platform::StandardOutput& output);
[[noreturn]] void ShowVersion(platform::StandardOutput& output);

}  // namespace kv::shell
