// KOL-VANE.CFG: any file must read as settings and a colour table or end with a DataError, the
// colours must encode for every code set, and what is saved must read back unchanged.
#include <optional>
#include <string>

#include "colour/colour_loading.h"
#include "platform/errors.h"
#include "sandbox.h"
#include "shell/config_file.h"
#include "shell/program.h"
#include "support/program_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv;
  if (size == 0) return 0;
  // The first byte chooses the sharing flag and the code set; the rest is the file.
  const uint8_t mode = data[0];
  kv::testing::ResetProgramState();
  const bool shared = (mode & 1) != 0;
  fuzz::PutFile(shell::ConfigFileName, data + 1, size - 1);
  fuzz::InSandbox here;

  std::optional<shell::Settings> settings;
  try {
    settings = shell::ReadSettings(shared);
  } catch (const DataError&) {
  }
  bool coloursRead = false;
  try {
    colour::BbsCodeSet = (mode >> 1) % 7 - 1;  // -1 to 5: the four sets and numbers beyond them
    colour::LoadColours(shared);
    coloursRead = true;
  } catch (const DataError&) {
  }
  // A file with all 62 lines has the 12 that the settings need.
  fuzz::Check(!coloursRead || settings, "colours read from a file too short for the settings");
  if (!settings || !coloursRead) return 0;

  const auto table = shell::ColourTable;
  shell::WriteConfigFile(*settings);
  fuzz::Check(shell::ReadSettings(shared).entry == settings->entry,
              "saved settings read back changed");
  shell::ReadColourTable(shared);
  fuzz::Check(shell::ColourTable == table, "saved colour table read back changed");
  return 0;
}
