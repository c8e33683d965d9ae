// The program's entry: start-up, the command line and the dispatch to one job.
#pragma once

#include <string_view>

#include "shell/options.h"

namespace kv::shell {

// Runs the program for these long options and this DOS command tail (CP437). Ends normally by
// returning 0; every other ending is thrown (ProgramEnd, FileError, DataError, UsageError) and
// turned into a status by main.
int RunProgram(const Options& options, std::string_view commandTail);

}  // namespace kv::shell
