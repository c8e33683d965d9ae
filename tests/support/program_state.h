// The program-wide values back to where a fresh run starts them, for tests and fuzz targets
// that run many cases in one process.
#pragma once

#include "colour/colour_loading.h"
#include "shell/config_file.h"
#include "shell/program.h"

namespace kv::testing {

inline void ResetProgramState() {
  shell::ColourTable = {};
  colour::ResetColours();
}

}  // namespace kv::testing
