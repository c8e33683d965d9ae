// Saves KOL-VANE.CFG in the current directory the way the exit dialog does (WriteConfigFile),
// with the sysop name given as the argument, and ends the way the program ends on a file error:
// one line "kol-vane: FILE: ERROR" and status 74. The fault tests run it under the injector.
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
    const shell::ColourTable colours = shell::ReadColourTable(platform::Drives{}, false);
    settings.entry[shell::kSysopName] = argc > 1 ? argv[1] : "";
    shell::WriteConfigFile(platform::Drives{}, settings, colours);
  } catch (const FileError& error) {
    std::fprintf(stderr, "kol-vane: %s: %s\n", Printable(error.file).c_str(),
                 Printable(error.message).c_str());
    platform::RemovePendingTempFiles();
    return kExitIo;
  } catch (const DataError& error) {
    std::fprintf(stderr, "kol-vane: %s: %s\n", Printable(error.file).c_str(),
                 Printable(error.message).c_str());
    return kExitData;
  }
  return kExitOk;
}
