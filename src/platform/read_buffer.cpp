/*
 * Serves an InputFile's bytes from a read-ahead buffer. Peek and Buffered go through Fill, which
 * reads again only once position has reached limit; Skip and Get then move position on. A view
 * from Buffered points into that buffer, so the next refill overwrites it.
 */
#include "platform/read_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"

namespace kv::platform {

std::size_t LineRun(std::string_view bytes, bool lfEnds) {
  std::size_t run = bytes.size();
  for (char end : {'\r', '\n'}) {
    if (end == '\n' && !lfEnds) break;
    // The LF search covers only the run before the CR, so the earlier end wins: "a\nb\r" gives 3,
    // then 1.
    const void* at = std::memchr(bytes.data(), end, run);
    if (at != nullptr) run = static_cast<std::size_t>(static_cast<const char*>(at) - bytes.data());
  }
  return run;
}

bool ReadBuffer::Fill() {
  if (ended) return false;
  if (position < limit) return true;
  if (limit < length) {  // a Ctrl-Z ends the data
    ended = true;
    return false;
  }
  std::size_t got = 0;
  if (!ReadsHost()) {
    // Thrown only after the held bytes are used up; ended stays false, so another call throws
    // again.
    if (bytesTaken == bytes.size() && failure) std::rethrow_exception(failure);
    // In the same steps as a read of a file, so readers meet the same buffer ends.
    got = std::min(kReadBuffer, bytes.size() - bytesTaken);
    std::memcpy(buffer.get(), bytes.data() + bytesTaken, got);
    bytesTaken += got;
  } else {
    got = ReadHost(buffer.get(), kReadBuffer);
  }
  position = 0;
  length = got;
  const void* ctrlZ = std::memchr(buffer.get(), 26, length);
  // For "ab", Ctrl-Z, "cd" the length is 5 and the limit 2; the next Fill sees limit < length and
  // ends.
  limit = ctrlZ ? static_cast<std::size_t>(static_cast<const unsigned char*>(ctrlZ) - buffer.get())
                : length;
  if (limit == 0) ended = true;
  return limit > 0;
}

int InputFile::Peek() {
  if (!state_ || !BufferOf(*state_).Fill()) return -1;
  const ReadBuffer& read = BufferOf(*state_);
  return read.buffer[read.position];
}

std::string_view InputFile::Buffered() {
  if (!state_ || !BufferOf(*state_).Fill()) return {};
  const ReadBuffer& read = BufferOf(*state_);
  return {reinterpret_cast<const char*>(read.buffer.get()) + read.position,
          read.limit - read.position};
}

// Unchecked: count must not exceed what Buffered last gave.
void InputFile::Skip(std::size_t count) {
  BufferOf(*state_).position += count;
}

int InputFile::Get() {
  const int c = Peek();
  if (c >= 0) ++BufferOf(*state_).position;
  return c;
}

bool InputFile::ReadLine(std::string& line, LineEnds ends) {
  line.clear();
  if (AtEnd()) return false;
  // A buffered run at a time: the lines of a game file may be long.
  for (std::string_view ahead = Buffered(); !ahead.empty(); ahead = Buffered()) {
    const std::size_t run = LineRun(ahead, ends == LineEnds::CrOrLf);
    if (line.size() + run > kMaxLineLength) {
      throw DataError{BufferOf(*state_).name,
                      "a line longer than " + std::to_string(kMaxLineLength) + " bytes"};
    }
    line.append(ahead.data(), run);
    // No line end in this run, so the line goes on in the next buffer; the end of the data also
    // closes it.
    if (run == ahead.size()) {
      Skip(run);
      continue;
    }
    Skip(run + 1);
    // ahead[run] is read before Peek, which may refill the buffer under the view. Peek also finds
    // an LF parted from its CR by a buffer's end.
    if (ahead[run] == '\r' && Peek() == '\n') Get();
    break;
  }
  return true;
}

const std::string& InputFile::Name() const {
  static const std::string none;
  return state_ ? BufferOf(*state_).name : none;
}

}  // namespace kv::platform
