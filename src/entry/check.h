// --check: what the jobs would read, read and looked at, and where they would write tried with a
// temporary file that is removed again; nothing replaced. For a sysop who has just edited
// KOL-VANE.CFG, or a unit that should fail before the night does.
#pragma once

#include "shell/program.h"

namespace kv::entry {

// Reads KOL-VANE.CFG, VRN.CFG, WINNERS.VRN and (for the information job) the game files as the
// jobs would, calls the run's own checks of the bulletins and tries each bulletin's directory as
// the run's writer would, writes one line per problem on standard error (file, line or record,
// what is wrong) and a summary line on standard output. Returns 0 when nothing is wrong, 65 when
// a file's data is; a missing KOL-VANE.CFG (78) or VRN.CFG (66), a file that cannot be read and
// a bulletin the run could not write (74) end the check as they would end the jobs, in the
// run's words on standard error. The installation's drives, long options and command-line files
// are set.
int CheckInstallation(shell::Installation& installation, bool ranking, bool info);

}  // namespace kv::entry
