// The ranking generator (-R).
#pragma once

#include "screen/screen.h"
#include "shell/program.h"

namespace kv::ranking {

// Writes the ranking bulletin in every selected flavour and returns.
void WriteRankingBulletins(screen::Screen& screen, const shell::Installation& installation);

// The progress display shown while the bulletins are written: a light-grey backdrop and a
// small blue window; closing it puts the screen back as it was.
void OpenRankingProgressDisplay(screen::Screen& screen);
void CloseRankingProgressDisplay(screen::Screen& screen);

}  // namespace kv::ranking
