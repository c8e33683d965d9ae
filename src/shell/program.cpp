#include "shell/program.h"

#include "colour/colour_loading.h"
#include "screen/windows.h"
#include "shell/config_file.h"

namespace kv::shell {

int GameVersion = 24;
bool SharedOpen = false;
std::array<std::string, 6> CommandLineFiles;
std::string GameDirectory;
Options CommandLineOptions;

void ResetProgramValues() {
  GameVersion = 24;
  SharedOpen = false;
  CommandLineFiles = {};
  GameDirectory.clear();
  CommandLineOptions = {};
  ColourTable = {};
  colour::ResetColours();
  screen::ResetWindows();
}

}  // namespace kv::shell
