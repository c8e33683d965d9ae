// The program-wide values back to where a fresh run starts them, for tests and fuzz targets
// that run many cases in one process.
#pragma once

#include "screen/windows.h"
#include "shell/program.h"

namespace kv::testing {

inline void ResetProgramState() {
  screen::ResetWindows();
}

}  // namespace kv::testing
