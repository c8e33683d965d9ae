#include "shell/program.h"

namespace kv::shell {

int GameVersion = 24;
bool SharedOpen = false;
std::array<std::string, 6> CommandLineFiles;
Options CommandLineOptions;

}  // namespace kv::shell
