// The information generator (-I).
#pragma once

#include "screen/screen.h"
#include "shell/program.h"

namespace kv::info {

// Writes the active-games information bulletin in every selected flavour and returns. Reads
// the colour table into the installation once the progress display is up.
void WriteInfoBulletins(screen::Screen& screen, shell::Installation& installation);

}  // namespace kv::info
