// KOL-VANE.CFG: any file must read as settings and a colour table or end with a DataError, the
// colours must encode for every code set, and what is saved must read back unchanged.
#include <optional>
#include <string>

#include "check.h"
#include "colour/colour_loading.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "shell/config_file.h"
#include "shell/program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv;
  if (size == 0) return 0;
  // The first byte chooses the code set (its lowest bit is left over from a sharing flag that
  // bytes in memory have no use for); the rest is the file.
  const uint8_t mode = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  // Each reading opens the file anew, as the program does.
  std::optional<shell::Settings> settings;
  try {
    platform::InputFile file = platform::ReadingBytes(bytes, shell::ConfigFileName);
    settings = shell::ReadSettings(file);
  } catch (const DataError&) {
  }
  std::optional<colour::ColourTable> table;
  try {
    platform::InputFile file = platform::ReadingBytes(bytes, shell::ConfigFileName);
    table = shell::ReadColourTable(file);
    const int codeSet = (mode >> 1) % 7 - 1;  // -1 to 5: the four sets and numbers beyond them
    const colour::EncodedColours colours =
        colour::EncodeColours(*table, codeSet, colour::Bulletin::kRanking);
    fuzz::Check(colours.table == *table, "the encoded colours hold another table");
  } catch (const DataError&) {
  }
  // A file with all 62 lines has the 12 that the settings need.
  fuzz::Check(!table || settings, "colours read from a file too short for the settings");
  if (!settings || !table) return 0;

  const std::string saved = shell::ConfigFileBytes(*settings, *table);
  platform::InputFile savedSettings = platform::ReadingBytes(saved, shell::ConfigFileName);
  fuzz::Check(shell::ReadSettings(savedSettings).entry == settings->entry,
              "saved settings read back changed");
  platform::InputFile savedColours = platform::ReadingBytes(saved, shell::ConfigFileName);
  fuzz::Check(shell::ReadColourTable(savedColours) == *table,
              "saved colour table read back changed");
  return 0;
}
