#include "shell/program.h"

namespace kv::shell {

bool SharedOpen = false;

}  // namespace kv::shell
