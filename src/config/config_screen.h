// The configuration program (-C).
#pragma once

namespace kv::config {

// Runs the configuration program; returns when the sysop has left it through the exit dialog.
// Without an interactive terminal of at least 80 x 25 it ends the program with status 64.
void RunConfiguration();

}  // namespace kv::config
