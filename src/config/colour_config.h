// The colour configuration: the colour grid and the live bulletin mock-ups.
#pragma once

namespace kv::config {

// Runs the colour screen inside the full-screen window the caller has opened; changes the
// colour table in place and returns on Esc.
void ColourConfiguration();

}  // namespace kv::config
