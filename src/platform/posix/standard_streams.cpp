/*
 * Supplies the POSIX values behind the standard streams; device and inode together identify what a
 * descriptor is open on, and a failed fstat gives no identity.
 */
#include "platform/standard_streams.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::platform {

int StandardErrorHandle() {
  return STDERR_FILENO;
}

std::optional<StreamIdentity> IdentityOfStream(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return std::nullopt;
  return StreamIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

int BrokenPipeSignal() {
  return SIGPIPE;
}

}  // namespace kv::platform
