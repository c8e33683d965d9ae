// The exit dialog: the only way out of the configuration program, and the only place that
// writes KOL-VANE.CFG.
#pragma once

#include "platform/files.h"
#include "screen/screen.h"
#include "shell/config_file.h"

namespace kv::config {

// Asks whether to save. Y or Enter writes KOL-VANE.CFG from the settings and the colour table
// and answers true (end); N answers true without writing anything; Esc answers false (back to
// the menu). A save that fails shows why in a window of its own and asks again: nothing edited
// is lost. The dialog's window is removed before it returns.
bool ExitDialog(screen::Screen& screen, const platform::Drives& drives,
                const shell::Settings& settings, const colour::ColourTable& colours);

}  // namespace kv::config
