#include "ranking/ranking_bulletin.h"

#include <cstdio>

#include "platform/errors.h"

namespace kv::ranking {

void WriteRankingBulletins() {
  std::fprintf(stderr, "kol-vane: the ranking bulletins (-R) are not built yet\n");
  throw ProgramEnd{kExitUsage};
}

}  // namespace kv::ranking
