#include "config/config_screen.h"

#include <cstdio>

#include "platform/errors.h"

namespace kv::config {

void RunConfiguration() {
  std::fprintf(stderr, "kol-vane: the configuration program (-C) is not built yet\n");
  throw ProgramEnd{kExitUsage};
}

}  // namespace kv::config
