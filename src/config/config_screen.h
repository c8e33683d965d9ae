// The configuration program (-C).
#pragma once

#include <string_view>

#include "screen/screen.h"
#include "shell/config_file.h"
#include "shell/program.h"

namespace kv::config {

// Runs the configuration program; returns when the sysop has left it through the exit dialog.
// Without an interactive terminal of at least 80 x 25 it ends the program with status 64.
void RunConfiguration(screen::Screen& screen, shell::Installation& installation);

// The configuration program on the screen grid, whether a terminal shows it or not: start-up,
// main screen, menu loop and the cleared screen on leaving. RunConfiguration calls it once the
// screen is shown; tests drive it with scripted keys. Reads the colour table and the starting
// settings into the installation, which holds the sysop's edits from then on.
void ConfigurationProgram(screen::Screen& screen, shell::Installation& installation);

// The name shown until the sysop has typed one.
inline constexpr std::string_view PlaceholderName = "Enter Your Name or BBS Name Here";

// The eleven settings used when there is no KOL-VANE.CFG.
shell::Settings DefaultSettings();

// Settings 1 to 11 from lines 2 to 12 of KOL-VANE.CFG as they stand (setting 2 held empty), or
// the defaults when the file does not exist.
shell::Settings StartingSettings(const platform::Drives& drives, bool sharedOpen);

// The red backdrop, the top and bottom bars and the configuration window with its captions and
// the two values. Leaves the configuration window open.
void DrawMainScreen(screen::Screen& screen, const shell::Settings& settings);

// The menu on the drawn main screen, until the exit dialog answers that the program is to end.
// The settings and the colour table are edited in place and saved from there.
void MenuLoop(screen::Screen& screen, const platform::Drives& drives, shell::Settings& settings,
              colour::ColourTable& colours);

// The bulletin types and file names pop-up; returns on Esc with its window removed.
void BulletinSelection(screen::Screen& screen, shell::Settings& settings);

// The code set box; returns on Enter or Esc with its window removed.
void CodeSetSelection(screen::Screen& screen, shell::Settings& settings);

}  // namespace kv::config
