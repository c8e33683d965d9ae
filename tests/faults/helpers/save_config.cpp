// Saves KOL-VANE.CFG in the current directory the way the exit dialog does (WriteConfigFile),
// with the sysop name given as the argument, and ends the way the program ends on a file error:
// the line main writes (platform::FileReport) and status 74. The fault tests run it under the
// injector.
#include <cstdio>

#include "platform/errors.h"
#include "platform/files.h"
#include "shell/config_file.h"

int main(int argc, char** argv) {
  using namespace kv;
  try {
    shell::Settings settings;
    if (platform::FileExists(platform::Drives{}, shell::ConfigFileName))
      settings = shell::ReadSettings(platform::Drives{}, false);
    const colour::ColourTable colours = shell::ReadColourTable(platform::Drives{}, false);
    settings.entry[shell::kSysopName] = argc > 1 ? argv[1] : "";
    shell::WriteConfigFile(platform::Drives{}, settings, colours);
  } catch (const FileError& error) {
    std::fprintf(stderr, "%s\n", platform::FileReport(error).c_str());
    platform::RemovePendingTempFiles();
    return kExitIo;
  } catch (const DataError& error) {
    std::fprintf(stderr, "%s\n", platform::FileReport(error).c_str());
    return kExitData;
  }
  return kExitOk;
}
