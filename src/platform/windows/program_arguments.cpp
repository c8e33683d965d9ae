/*
 * Takes the arguments as UTF-8 from the process's wide command line; the narrow argv serves only
 * when splitting that fails.
 */
#include "platform/program_arguments.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/windows/host.h"

namespace kv::platform {

ProgramArguments::ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide != nullptr) {
    for (int i = 0; i < count; ++i) held_.push_back(windows::Utf8OfWide(wide[i]));
    LocalFree(wide);
  } else {
    held_.assign(argv, argv + argc);
  }
  // Only once held_ is full, as changing it could leave these pointers dangling.
  for (const std::string& argument : held_) pointers_.push_back(argument.c_str());
  // Ends the list as argv[argc] does.
  pointers_.push_back(nullptr);
}

}  // namespace kv::platform
