// The information generator (-I).
#pragma once

#include "screen/screen.h"
#include "shell/program.h"

namespace kv::info {

// Writes the active-games information bulletin in every selected flavour and returns.
void WriteInfoBulletins(screen::Screen& screen, const shell::Installation& installation);

}  // namespace kv::info
