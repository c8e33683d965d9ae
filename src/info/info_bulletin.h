// The information job (-I).
#pragma once

#include "bulletin/job.h"
#include "screen/screen.h"
#include "shell/program.h"

namespace kv::info {

// Writes the information bulletin of `job` in every selected flavour and returns.
// Reads VRN.CFG into the installation, when the ranking job has not, and the colours once the
// progress display is up and the game files are read.
void WriteInfoBulletins(screen::Screen& screen, shell::Installation& installation,
                        bulletin::Job job);

}  // namespace kv::info
