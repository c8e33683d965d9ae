#include "shell/config_file.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "shell/conventions.h"
#include "shell/program.h"

namespace kv::shell {

const std::array<const char*, 50> DefaultColourValues = {
    "8",  "0", "2", "0", "10", "0",  "11", "0", "9",  "0",  "13", "0",  "15", "0",  "11", "0", "12",
    "0",  "9", "0", "8", "0",  "10", "0",  "2", "0",  "13", "0",  "12", "0",  "15", "0",  "7", "0",
    "11", "0", "3", "0", "9",  "0",  "1",  "0", "14", "0",  "12", "0",  "2",  "0",  "10", "0",
};

ColourPair ColourPairOf(const ColourTable& table, int pair) {
  return ColourPair{LenientNumber(table[2 * pair]), LenientNumber(table[2 * pair + 1])};
}

namespace {

void ReadLine(platform::InputFile& file, std::string& line, int needed) {
  if (!file.ReadLine(line)) {
    throw DataError{file.Name(), "fewer than " + std::to_string(needed) + " lines"};
  }
}

}  // namespace

Settings ReadSettings(bool sharedOpen) {
  platform::InputFile file = platform::OpenForReading(ConfigFileName, sharedOpen);
  Settings settings;
  std::string line;
  ReadLine(file, line, 12);
  for (int entry = 1; entry <= 11; ++entry) ReadLine(file, settings.entry[entry], 12);
  file.Close();
  return settings;
}

ColourTable ReadColourTable(bool sharedOpen) {
  ColourTable table;
  if (!platform::FileExists(ConfigFileName)) {
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = DefaultColourValues[i];
    return table;
  }
  platform::InputFile file = platform::OpenForReading(ConfigFileName, sharedOpen);
  std::string line;
  for (int skipped = 0; skipped < 12; ++skipped) ReadLine(file, line, ConfigFileLines);
  for (std::string& value : table) ReadLine(file, value, ConfigFileLines);
  file.Close();
  return table;
}

void WriteConfigFile(const Settings& settings, const ColourTable& colours) {
  // Written beside the old file and renamed over it: an interrupted save leaves the old file.
  platform::OutputFile file(ConfigFileName);
  file.WriteLine(NumberText(ConfigVersion));
  for (int entry = 1; entry <= 11; ++entry) file.WriteLine(settings.entry[entry]);
  for (const std::string& value : colours) file.WriteLine(value);
  file.Commit();
}

bool NamesAFile(const std::string& name) {
  return name.find_first_not_of(' ') != std::string::npos;
}

std::string NoBulletinWarning(std::string_view bulletin, std::string_view nameLines) {
  return "kol-vane: warning: " + Printable(platform::HostPath(ConfigFileName)) + ": no " +
         std::string(bulletin) + " bulletin written: no flavour is switched on (line 5) with " +
         "a file name (lines " + std::string(nameLines) + ")";
}

}  // namespace kv::shell
