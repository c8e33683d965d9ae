// What every fuzz target shares: a private scratch directory, writing an input into a file in
// it, and running a piece of work with it as the current directory (KOL-VANE.CFG is always read
// from there). libFuzzer itself must stay in its own directory: its corpus and artifact paths
// may be relative.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace kv::fuzz {

// Created once per process, on memory when the host has /dev/shm, so the safe writer's fsync
// costs nothing; removed when the process ends normally.
inline const std::string& Sandbox() {
  // Never destroyed: the exit handler below still needs it.
  static const std::string& path = *new std::string([] {
    std::string base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = base + "/kv-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) abort();
    return pattern;
  }());
  static const bool removeAtExit = std::atexit([] {
                                     std::error_code ignored;
                                     std::filesystem::remove_all(Sandbox(), ignored);
                                   }) == 0;
  (void)removeAtExit;
  return path;
}

// Replaces `name` (relative to the sandbox) with the bytes.
inline void PutFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = Sandbox() + "/" + name;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) abort();
  size_t done = 0;
  while (done < size) {
    ssize_t put = write(fd, data + done, size - done);
    if (put <= 0) abort();
    done += static_cast<size_t>(put);
  }
  close(fd);
}

inline void PutFile(const std::string& name, const std::string& bytes) {
  PutFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// While it lives, the sandbox is the current directory.
class InSandbox {
 public:
  InSandbox() : back_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (back_ < 0 || chdir(Sandbox().c_str()) != 0) abort();
  }
  ~InSandbox() {
    if (fchdir(back_) != 0) abort();
    close(back_);
  }
  InSandbox(const InSandbox&) = delete;
  InSandbox& operator=(const InSandbox&) = delete;

 private:
  int back_;
};

// Stops the run with a message libFuzzer shows along with the input.
[[noreturn]] inline void Fail(const char* what) {
  fprintf(stderr, "fuzz check failed: %s\n", what);
  abort();
}

inline void Check(bool condition, const char* what) {
  if (!condition) Fail(what);
}

}  // namespace kv::fuzz
