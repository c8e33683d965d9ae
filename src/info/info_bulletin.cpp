#include "info/info_bulletin.h"

#include <cstdio>

#include "platform/errors.h"

namespace kv::info {

void WriteInfoBulletins() {
  std::fprintf(stderr, "kol-vane: the information bulletins (-I) are not built yet\n");
  throw ProgramEnd{kExitUsage};
}

}  // namespace kv::info
