// What every fuzz target shares: a failed check stops the run with a message that libFuzzer
// shows along with the input.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace kv::fuzz {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void Check(bool condition, const char* what) {
  if (!condition) Fail(what);
}

}  // namespace kv::fuzz
