// The ranking generator (-R).
#pragma once

#include <string>

#include "platform/clock.h"

namespace kv::ranking {

// Writes the ranking bulletin in every selected flavour and returns.
void WriteRankingBulletins();

// The progress display shown while the bulletins are written: a light-grey backdrop and a
// small blue window; closing it puts the screen back as it was.
void OpenRankingProgressDisplay();
void CloseRankingProgressDisplay();

// The 8-character time of the update line: 12-hour clock without a leading zero, "AM"/"PM",
// one blank appended after a one-digit hour ("9:05 AM ", "12:30 PM").
std::string UpdateTimeText(int hour, int minute);

// The date of the update line: "MM-DD-YYYY".
std::string UpdateDateText(const platform::DateTime& now);

}  // namespace kv::ranking
