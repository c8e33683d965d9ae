// Another process holding a file locked, as the game holds the files it writes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace kv::testing {

// Another process holding an exclusive flock on a file, as the game does while it writes one:
// from construction until Release() (or destruction), or for `hold` only.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path,
                      std::chrono::milliseconds hold = std::chrono::milliseconds(-1)) {
    int ready[2], release[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls from here: the test process may have threads.
      close(ready[0]);
      close(release[1]);
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      const char answer = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'L' : 'E';
      (void)!write(ready[1], &answer, 1);
      pollfd wait{release[0], POLLIN, 0};
      poll(&wait, 1, static_cast<int>(hold.count()));  // until released, the pipe closed
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char answer = 0;
    locked_ = pid_ > 0 && read(ready[0], &answer, 1) == 1 && answer == 'L';
    close(ready[0]);
  }
  ~LockHolder() { Release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool Locked() const { return locked_; }
  void Release() {
    if (release_ >= 0) close(release_);
    release_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

}  // namespace kv::testing
