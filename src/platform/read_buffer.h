// The reading side of an InputFile that both back ends share: bytes read ahead from the host's
// file (or held in memory), the data ending at the first Ctrl-Z, lines cut at CR or LF. Each
// back end's InputFile::State is a ReadBuffer with the host's file and its read.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace kv::platform {

inline constexpr std::size_t kReadBuffer = 64 * 1024;

// The length of the line that starts `bytes`: up to its CR, or (lfEnds) a lone LF.
std::size_t LineRun(std::string_view bytes, bool lfEnds);

struct ReadBuffer {
  std::string name;  // the host path, for messages
  // Bytes read as a file's (ReadingBytes) instead of from the host's file, and how far they are
  // taken.
  std::string bytes;
  std::size_t bytesTaken = 0;
  std::exception_ptr failure;  // thrown once `bytes` are taken: what the file's read met there
  // kReadBuffer bytes, left uninitialised: every read fills what it uses.
  std::unique_ptr<unsigned char[]> buffer =
      std::make_unique_for_overwrite<unsigned char[]>(kReadBuffer);
  std::size_t position = 0;
  std::size_t length = 0;
  std::size_t limit = 0;  // the first Ctrl-Z in the buffer, or its length
  bool ended = false;     // end of file or Ctrl-Z seen

  ReadBuffer() = default;
  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;
  virtual ~ReadBuffer() = default;

  // True when the bytes come from the host's file, not from `bytes`.
  virtual bool ReadsHost() const = 0;
  // Reads the next bytes of the host's file into `into` (room for `room`): how many, 0 at its
  // end; a failure throws FileError naming the file.
  virtual std::size_t ReadHost(unsigned char* into, std::size_t room) = 0;

  // Reads ahead when what was read is used up; false at the end of the data.
  bool Fill();
};

// The back end's state of an open InputFile, as the reading side sees it.
ReadBuffer& BufferOf(InputFile::State& state);

}  // namespace kv::platform
