// The program's entry: start-up, the command line and the dispatch to one job.
#pragma once

#include <string_view>

#include "platform/standard_output.h"
#include "shell/long_options.h"

namespace kv::entry {

// Runs the program for these long options and this DOS command tail (CP437). Ends normally by
// returning 0; every other ending is thrown (ProgramEnd, FileError, DataError, UsageError) and
// turned into a status by main. A failure to write standard output is noted in `output`, which
// main looks at last.
int RunProgram(const shell::Options& options, std::string_view commandTail,
               platform::StandardOutput& output);

}  // namespace kv::entry
