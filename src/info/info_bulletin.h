// The information generator (-I).
#pragma once

namespace kv::info {

// Writes the active-games information bulletin in every selected flavour and returns.
void WriteInfoBulletins();

}  // namespace kv::info
