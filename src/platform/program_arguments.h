// The program's arguments as main hands them on: those the system gave, in UTF-8.
#pragma once

#include <string>
#include <vector>

namespace kv::platform {

// On POSIX systems argv itself. On Windows the arguments are taken again from the wide command
// line (GetCommandLineW, parted as the C runtime parts it), so that names beyond the ANSI code
// page arrive whole.
class ProgramArguments {
 public:
  ProgramArguments(int argc, char** argv);
  int Count() const { return static_cast<int>(pointers_.size()) - 1; }
  const char* const* Values() const { return pointers_.data(); }

 private:
  std::vector<std::string> held_;
  std::vector<const char*> pointers_;  // into held_, then a null pointer
};

}  // namespace kv::platform
