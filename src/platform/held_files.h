// The run's copies of the configuration files, alike on both hosts: each file is read once per
// run and every later reader of the run gets the bytes it held then. No host call here.
#pragma once

#include <exception>
#include <map>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace kv::platform {

// A configuration file as the run first read it.
struct HeldFile {
  bool exists = false;
  std::string name;  // the host path, for messages
  std::string bytes;
  std::exception_ptr failure;  // met after `bytes`
};

// The held files of one run, by the DOS name without case or the separators' kind.
class HeldFiles {
 public:
  // The file as the run holds it: the first call reads its first `lineCount` lines.
  HeldFile Get(const Drives& drives, std::string_view dosName, int lineCount);
  // The run's copy of a file it has just written.
  void Replace(std::string_view dosName, HeldFile held);

 private:
  std::map<std::string, HeldFile> held_;
};

}  // namespace kv::platform
