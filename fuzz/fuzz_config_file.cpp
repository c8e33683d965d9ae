// KOL-VANE.CFG: any file must read as settings and a colour table or end with a DataError, the
// colours must encode for every code set, and what is saved must read back unchanged.
#include <optional>
#include <string>

#include "colour/colour_loading.h"
#include "platform/errors.h"
#include "sandbox.h"
#include "shell/config_file.h"
#include "shell/program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv;
  if (size == 0) return 0;
  // The first byte chooses the sharing flag and the code set; the rest is the file.
  const uint8_t mode = data[0];
  const bool shared = (mode & 1) != 0;
  fuzz::PutFile(shell::ConfigFileName, data + 1, size - 1);
  fuzz::InSandbox here;

  std::optional<shell::Settings> settings;
  try {
    settings = shell::ReadSettings(shared);
  } catch (const DataError&) {
  }
  std::optional<shell::ColourTable> table;
  try {
    table = shell::ReadColourTable(shared);
    const int codeSet = (mode >> 1) % 7 - 1;  // -1 to 5: the four sets and numbers beyond them
    const colour::EncodedColours colours = colour::EncodeColours(*table, codeSet);
    fuzz::Check(colours.table == *table, "the encoded colours hold another table");
  } catch (const DataError&) {
  }
  // A file with all 62 lines has the 12 that the settings need.
  fuzz::Check(!table || settings, "colours read from a file too short for the settings");
  if (!settings || !table) return 0;

  shell::WriteConfigFile(*settings, *table);
  fuzz::Check(shell::ReadSettings(shared).entry == settings->entry,
              "saved settings read back changed");
  fuzz::Check(shell::ReadColourTable(shared) == *table, "saved colour table read back changed");
  return 0;
}
