// The console help for "/?" and "-?".
#pragma once

#include <string>
#include <vector>

namespace kv::shell {

// The 19 lines of the console help (CP437).
std::vector<std::string> ConsoleHelpLines();

// Prints the console help on standard output and ends the program (ProgramEnd, status 0).
[[noreturn]] void ShowConsoleHelp();

}  // namespace kv::shell
