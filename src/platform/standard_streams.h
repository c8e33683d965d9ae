// The host calls under standard output and standard error (src/platform/posix,
// src/platform/windows): what the streams decide is host-neutral, in standard_output.cpp.
#pragma once

#include <cstdint>
#include <optional>

namespace kv::platform {

// The descriptor of standard error.
int StandardErrorHandle();

// Which file a descriptor is open on, as the host tells it.
struct StreamIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};
// None when the host cannot tell (`fd` not open; always on Windows, which has no journal to
// tell).
std::optional<StreamIdentity> IdentityOfStream(int fd);

// The signal a write to a pipe whose reader went away raises: the exit status is 128 + it.
int BrokenPipeSignal();

}  // namespace kv::platform
