// The ranking generator (-R).
#pragma once

namespace kv::ranking {

// Writes the ranking bulletin in every selected flavour and returns.
void WriteRankingBulletins();

}  // namespace kv::ranking
