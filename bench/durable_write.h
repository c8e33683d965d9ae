// The floors' durable write: `size` bytes (repeating `bytes`) to a temporary in `dir`, synced,
// renamed to `target` there and the directory synced, as the safe writer commits a file.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

inline void WriteDurably(const std::string& dir, const std::string& target, std::uintmax_t size,
                         const std::string& bytes) {
  const std::string temp = dir + "/.floor.tmp", path = dir + "/" + target;
  const int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  for (std::uintmax_t at = 0; at < size; at += bytes.size()) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uintmax_t>(bytes.size(), size - at));
    if (write(out, bytes.data(), n) != static_cast<ssize_t>(n)) break;
  }
  fsync(out);
  close(out);
  rename(temp.c_str(), path.c_str());
  const int directory = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  fsync(directory);
  close(directory);
}
