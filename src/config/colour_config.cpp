// Placeholder until the colour screen lands.
#include "config/colour_config.h"

namespace kv::config {

void ColourConfiguration() {}

}  // namespace kv::config
