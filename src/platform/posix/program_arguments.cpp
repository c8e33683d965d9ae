/*
 * Keeps a copy of each argument and a null-terminated array of pointers into those copies.
 */
#include "platform/program_arguments.h"

namespace kv::platform {

ProgramArguments::ProgramArguments(int argc, char** argv) : held_(argv, argv + argc) {
  for (const std::string& argument : held_) pointers_.push_back(argument.c_str());
  pointers_.push_back(nullptr);
}

}  // namespace kv::platform
