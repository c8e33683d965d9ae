#include "platform/standard_streams.h"

namespace kv::platform {

// The C runtime's standard error.
int StandardErrorHandle() {
  return 2;
}

// The identity is asked for to tell the systemd journal's stream, which Windows has not; the C
// runtime's fstat gives every file inode 0 there, so it could tell no two files apart anyway.
std::optional<StreamIdentity> IdentityOfStream(int /*fd*/) {
  return std::nullopt;
}

// Windows has no SIGPIPE: the status a POSIX host would give.
int BrokenPipeSignal() {
  return 13;
}

}  // namespace kv::platform
