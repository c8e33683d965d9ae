// Placeholder until the message screens land: the help window is given as the console help.
#include "shell/message_screen.h"

#include <cstdio>

#include "shell/help.h"

namespace kv::shell {

void ShowHelpScreen() {
  for (const std::string& line : ConsoleHelpLines()) std::printf("%s\n", line.c_str());
}

}  // namespace kv::shell
