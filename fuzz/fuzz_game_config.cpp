// VRN.CFG: any file must give the sharing flag and the lines the generators need, or end with
// a DataError, and every numeric line must convert without undefined behaviour.
#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "sandbox.h"
#include "shell/conventions.h"
#include "shell/game_config.h"
#include "shell/program.h"
#include "support/program_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv;
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  static const bool made = mkdir((fuzz::Sandbox() + "/Game").c_str(), 0755) == 0;
  (void)made;
  fuzz::PutFile("Game/VRN.CFG", data + 1, size - 1);
  fuzz::InSandbox here;

  // The game directory as a sysop may write it: relative or absolute, with or without a
  // trailing backslash, in any case.
  std::string absolute = fuzz::Sandbox() + "\\GAME";
  for (char& c : absolute) {
    if (c == '/') c = '\\';
  }
  const std::string directories[] = {"Game", "GAME\\", "game\\\\", absolute};
  const std::string& directory = directories[mode % 4];
  const int counts[] = {3, 16, 30, 35};
  const int count = counts[(mode >> 2) % 4];
  kv::testing::ResetProgramState();
  const bool shared = (mode & 16) != 0;

  try {
    shell::ReadSharedOpenFlag(directory);
  } catch (const DataError&) {
  }
  std::vector<std::string> lines;
  try {
    lines = shell::ReadGameConfig(directory, count, shared);
  } catch (const DataError&) {
    return 0;
  }
  fuzz::Check(lines.size() == static_cast<std::size_t>(count), "wrong number of lines");
  // Line 3 becomes the number of game slots, lines 29 and 30 single-precision reals, line 35
  // a number written back as text.
  for (const std::string& line : lines) {
    double value = shell::LenientNumber(line);
    fuzz::Check(!std::isnan(value), "a line read as NaN");
    std::int64_t rounded = shell::RoundHalfEven(value);
    (void)static_cast<float>(value);
    fuzz::Check(!shell::NumberText(rounded).empty(), "a number wrote as nothing");
  }
  return 0;
}
