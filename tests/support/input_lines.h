// The lines of an input file, each in brackets, for tests of how files are read.
#pragma once

#include <string>

#include "platform/files.h"

namespace kv::testing {

inline std::string LinesOf(platform::InputFile file) {
  std::string all, line;
  while (file.ReadLine(line)) all += "[" + line + "]";
  return all;
}

inline std::string ReadAllLines(const std::string& path,
                                const platform::Drives& drives = platform::Drives{}) {
  return LinesOf(platform::OpenForReading(drives, path, false));
}

}  // namespace kv::testing
