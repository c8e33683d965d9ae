// The program's entry: start-up, the command line and the dispatch to one job.
#pragma once

#include <string_view>

namespace kv::shell {

// Runs the program for this command tail (CP437). Ends normally by returning 0; every other
// ending is thrown (ProgramEnd, FileError, DataError) and turned into a status by main.
int RunProgram(std::string_view commandTail);

}  // namespace kv::shell
