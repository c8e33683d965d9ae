// Bytes gathered now and written out later, kept on the disk past a megabyte: a web page's
// tables of a board of a million winners come after all of its lines.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace kv::platform {

class ScratchBytes {
 public:
  ScratchBytes() = default;
  ScratchBytes(const ScratchBytes&) = delete;
  ScratchBytes& operator=(const ScratchBytes&) = delete;
  ~ScratchBytes();

  void Append(std::string_view bytes);
  bool Empty() const { return held_.empty() && spilled_ == 0; }
  // Hands every byte over, in order and in pieces of at most a megabyte, and then holds none.
  // Throws FileError when the disk gives back less than it was given.
  void Drain(const std::function<void(std::string_view)>& take);

 private:
  std::string held_;
  std::FILE* spill_ = nullptr;  // an unnamed temporary file, gone when closed
  bool noSpill_ = false;        // the host gave no temporary file: everything is held
  std::size_t spilled_ = 0;
};

}  // namespace kv::platform
