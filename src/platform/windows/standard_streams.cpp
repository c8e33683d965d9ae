#include "platform/standard_streams.h"

#include <sys/stat.h>

namespace kv::platform {

// The C runtime's standard error.
int StandardErrorHandle() {
  return 2;
}

std::optional<StreamIdentity> IdentityOfStream(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return std::nullopt;
  return StreamIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

// Windows has no SIGPIPE: the status a POSIX host would give.
int BrokenPipeSignal() {
  return 13;
}

}  // namespace kv::platform
