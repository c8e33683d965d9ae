// The configuration program (-C).
#pragma once

#include <string_view>

#include "screen/screen.h"
#include "shell/config_file.h"
#include "shell/program.h"

namespace kv::config {

// Runs the configuration program; returns when the sysop has left it through the exit dialog.
// Without an interactive terminal of at least 80 x 24 it ends the program with status 64.
void RunConfiguration(screen::Screen& screen, shell::Installation& installation);

// The configuration program on the screen grid, whether a terminal shows it or not: start-up,
// main screen, menu loop and the cleared screen on leaving. RunConfiguration calls it once the
// screen is shown; tests drive it with scripted keys. Reads the colour table and the starting
// settings into the installation, which holds the sysop's edits from then on.
void ConfigurationProgram(screen::Screen& screen, shell::Installation& installation);

// The name shown until the sysop has typed one.
inline constexpr std::string_view PlaceholderName = "Enter Your Name or BBS Name Here";

}  // namespace kv::config
