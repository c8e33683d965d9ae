// VRN.CFG: any file must give the sharing flag and the lines the generators need, or end with
// a DataError, and every numeric line must convert without undefined behaviour.
#include <cmath>
#include <string>
#include <vector>

#include "check.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "shell/conventions.h"
#include "shell/game_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv;
  if (size == 0) return 0;
  // The first byte chooses how many lines are read (bits 2 and 3; the others once chose how
  // the game directory was written, which is the file layer's matter); the rest is the file.
  const uint8_t mode = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int counts[] = {3, 16, 30, 35};
  const int count = counts[(mode >> 2) % 4];

  try {
    platform::InputFile file = platform::ReadingBytes(bytes, "GAME/VRN.CFG");
    shell::ReadSharedOpenFlag(file);
  } catch (const DataError&) {
  }
  std::vector<std::string> lines;
  try {
    platform::InputFile file = platform::ReadingBytes(bytes, "GAME/VRN.CFG");
    lines = shell::ReadGameConfig(file, count);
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
