#include "platform/scratch.h"

#include <cerrno>
#include <cstring>

#include "platform/errors.h"

namespace kv::platform {
namespace {

constexpr std::size_t kHeldBytes = 1 << 20;

const char* const kScratchName = "the temporary file of a web page's tables";

std::string Why(int error) {
  return error != 0 ? std::strerror(error) : "could not be written";
}

}  // namespace

ScratchBytes::~ScratchBytes() {
  if (spill_ != nullptr) std::fclose(spill_);
}

void ScratchBytes::Append(std::string_view bytes) {
  held_ += bytes;
  // The whole of held_ goes at once: 1,048,000 bytes held and 1,000 appended pass 1,048,576, so
  // 1,049,000 are written.
  if (held_.size() < kHeldBytes || noSpill_) return;
  if (spill_ == nullptr) {
    spill_ = std::tmpfile();
    // No temporary file to be had (a read-only /tmp): the rest stays in memory too, since a
    // bulletin built in memory beats one that fails for want of a scratch file.
    if (spill_ == nullptr) {
      noSpill_ = true;
      return;
    }
  }
  // Cleared so that a short write that sets no errno is told in general words, not with a stale
  // reason.
  errno = 0;
  if (std::fwrite(held_.data(), 1, held_.size(), spill_) != held_.size()) {
    throw FileError{kScratchName, Why(errno)};
  }
  spilled_ += held_.size();
  held_.clear();
}

void ScratchBytes::Drain(const std::function<void(std::string_view)>& take) {
  if (spilled_ > 0) {
    errno = 0;
    // C requires a repositioning between writing a stream and reading it.
    if (std::fflush(spill_) != 0 || std::fseek(spill_, 0, SEEK_SET) != 0) {
      throw FileError{kScratchName, Why(errno)};
    }
    std::string piece(kHeldBytes, '\0');
    std::size_t left = spilled_;
    while (left > 0) {
      const std::size_t want = left < piece.size() ? left : piece.size();
      errno = 0;
      const std::size_t got = std::fread(piece.data(), 1, want, spill_);
      if (got != want) throw FileError{kScratchName, Why(errno)};
      take(std::string_view(piece.data(), got));
      left -= got;
    }
    std::fclose(spill_);
    spill_ = nullptr;
    spilled_ = 0;
  }
  if (!held_.empty()) take(held_);
  held_.clear();
}

}  // namespace kv::platform
