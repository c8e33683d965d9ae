/*
 * Finds VRN.CFG in the game directory and reads its leading lines. The functions that take
 * `drives` open the file and pass it to the overload that reads it from the start. Checks and
 * reads run inside NamedBy with GameDirectorySource, because the path comes from a line of
 * KOL-VANE.CFG.
 */
#include "shell/game_config.h"

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "shell/config_file.h"
#include "shell/program.h"

namespace kv::shell {

std::string GamePath(std::string_view gameDirectory, std::string_view fileName) {
  // The file layer takes a doubled backslash for one, so a directory that ends in a backslash
  // needs no special case.
  return std::string(gameDirectory) + "\\" + std::string(fileName);
}

bool GameConfigExists(const platform::Drives& drives, std::string_view gameDirectory) {
  // Its first look reads it, so a failing read is met here.
  return NamedBy(GameDirectorySource, [&] {
    return platform::HeldFileExists(drives, GamePath(gameDirectory, GameConfigFileName),
                                    kPointsResetLine);
  });
}

// Not wrapped in NamedBy itself; the callers in this file do that around the open and the read
// together.
platform::InputFile OpenGameConfig(const platform::Drives& drives, std::string_view gameDirectory,
                                   bool sharedOpen) {
  return platform::OpenHeld(drives, GamePath(gameDirectory, GameConfigFileName), sharedOpen,
                            kPointsResetLine);
}

std::vector<std::string> ReadGameConfig(const platform::Drives& drives,
                                        std::string_view gameDirectory, int count,
                                        bool sharedOpen) {
  return NamedBy(GameDirectorySource, [&] {
    platform::InputFile file = OpenGameConfig(drives, gameDirectory, sharedOpen);
    return ReadGameConfig(file, count);
  });
}

std::vector<std::string> ReadGameConfig(platform::InputFile& file, int count) {
  // A negative count would turn into a huge size, so it gives no lines instead. File line n lands
  // at index n - 1.
  std::vector<std::string> lines(count > 0 ? count : 0);
  for (std::string& line : lines) {
    if (!file.ReadLine(line)) {
      throw DataError{file.Name(), "fewer than " + std::to_string(count) + " lines"};
    }
  }
  file.Close();
  return lines;
}

bool ReadSharedOpenFlag(const platform::Drives& drives, std::string_view gameDirectory) {
  if (!GameConfigExists(drives, gameDirectory)) return false;
  return NamedBy(GameDirectorySource, [&] {
    // Opened with false because the sharing flag is what this read is about to find out.
    platform::InputFile file = OpenGameConfig(drives, gameDirectory, false);
    return ReadSharedOpenFlag(file);
  });
}

bool ReadSharedOpenFlag(platform::InputFile& file) {
  const std::vector<std::string> lines = ReadGameConfig(file, kSharedOpenLine);
  const std::string& flag = GameConfigValue(lines, kSharedOpenLine);
  // "SHARE=y" counts as yes, but "Y " does not, as its last character is a blank. An empty line
  // must be ruled out before back(), and the cast keeps CP437 characters above 127 from turning
  // negative.
  return !flag.empty() && platform::UpperCase(static_cast<unsigned char>(flag.back())) == 'Y';
}

}  // namespace kv::shell
