// --check: what the jobs would read, read and looked at, nothing written. For a sysop who has
// just edited KOL-VANE.CFG, or a unit that should fail before the night does.
#pragma once

#include "shell/program.h"

namespace kv::entry {

// Reads KOL-VANE.CFG, VRN.CFG, WINNERS.VRN and (for the active games) the game files as the
// jobs would, writes one line per problem on standard error (file, line or record, what is
// wrong) and a summary line on standard output. Returns 0 when nothing is wrong, 65 when a
// file's data is; a missing KOL-VANE.CFG (78) or VRN.CFG (66) and a file that cannot be read
// (74) end the check as they would end the jobs, named on standard error. The installation's
// drives, long options and command-line files are set.
int CheckInstallation(shell::Installation& installation, bool ranking, bool info);

}  // namespace kv::entry
