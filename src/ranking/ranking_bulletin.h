// The ranking generator (-R).
#pragma once

#include "shell/program.h"

namespace kv::ranking {

// Writes the ranking bulletin in every selected flavour and returns. Reads the colour table
// into the installation once the progress display is up.
void WriteRankingBulletins(shell::Installation& installation);

// The progress display shown while the bulletins are written: a light-grey backdrop and a
// small blue window; closing it puts the screen back as it was.
void OpenRankingProgressDisplay();
void CloseRankingProgressDisplay();

}  // namespace kv::ranking
