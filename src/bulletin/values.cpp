#include "bulletin/values.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/errors.h"

namespace kv::bulletin {
namespace {

constexpr int kLf = '\n';

void Append(platform::InputFile& file, std::string& value, std::string_view bytes) {
  if (value.size() + bytes.size() > kMaxValueLength) {
    throw DataError{file.Name(),
                    "a value longer than " + std::to_string(kMaxValueLength) + " bytes"};
  }
  value.append(bytes);
}

// After a value's delimiter: a CR takes a following LF with it.
void PassLineEnd(platform::InputFile& file) {
  if (file.Peek() == kLf) file.Get();
}

// After a CR that ended a value at `ahead`'s front: an LF right after it goes with it.
void PassLineEndAt(platform::InputFile& file, std::string_view rest) {
  if (rest.empty()) {
    PassLineEnd(file);
  } else if (rest.front() == kLf) {
    file.Skip(1);
  }
}

// The bytes before the first comma, CR, LF or tab: the run that belongs to an unquoted value.
// The first bytes are looked at one by one, as most values are short; a longer run is found with
// memchr, a delimiter at a time, in windows that double: a value may be long, and the cost
// follows its length, not that of what is buffered after it.
std::size_t UnquotedRun(std::string_view bytes) {
  constexpr std::size_t kShort = 64;
  const std::size_t first = std::min(kShort, bytes.size());
  std::size_t i = 0;
  // Eight bytes at a time where eight are there.
  if constexpr (std::endian::native == std::endian::little) {
    for (std::uint64_t block; first - i >= 8; i += 8) {
      std::memcpy(&block, bytes.data() + i, 8);
      const std::uint64_t found = UnquotedEndsIn(block);
      if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found)) / 8;
    }
  }
  for (; i < first; ++i) {
    if (EndsUnquoted(static_cast<unsigned char>(bytes[i]))) return i;
  }
  std::size_t start = first;
  for (std::size_t window = kShort; start < bytes.size(); window *= 2) {
    const std::size_t length = std::min(window, bytes.size() - start);
    std::size_t run = length;
    for (char delimiter : {',', '\r', '\n', '\t'}) {
      const void* at = std::memchr(bytes.data() + start, delimiter, run);
      if (at != nullptr) {
        run = static_cast<std::size_t>(static_cast<const char*>(at) - (bytes.data() + start));
      }
    }
    if (run < length) return start + run;
    start += length;
  }
  return bytes.size();
}

// The value at the front of `ahead` in the form the game writes it, no blank before it and no
// tab in it, when it and its delimiter (with the LF after a CR) are all there: its text, and
// the bytes it takes; 0 when it is any other way, and the reading below takes it.
std::size_t WholeValue(std::string_view ahead, std::string_view& text) {
  if (ahead.empty() || ahead.front() == ' ') return 0;
  std::size_t end = 0;
  if (ahead.front() == '"') {
    const std::size_t quote = ahead.find('"', 1);
    if (quote == std::string_view::npos) return 0;
    text = ahead.substr(1, quote - 1);
    end = ahead.find_first_of(",\r\n", quote + 1);
    if (end == std::string_view::npos) return 0;
  } else {
    end = UnquotedRun(ahead);
    if (end == ahead.size() || ahead[end] == '\t') return 0;
    text = ahead.substr(0, end);
  }
  if (text.size() > kMaxValueLength) return 0;
  if (ahead[end] != '\r') return end + 1;
  if (end + 1 == ahead.size()) return 0;
  return ahead[end + 1] == kLf ? end + 2 : end + 1;
}

// Passes the blanks before a value, across buffered runs; false at the file's end. `ahead`
// then starts at the value's first character.
bool PassLeadingBlanks(platform::InputFile& file, std::string_view& ahead) {
  for (;;) {
    if (ahead.empty()) return false;
    std::size_t blanks = 0;
    while (blanks < ahead.size() && ahead[blanks] == ' ') ++blanks;
    file.Skip(blanks);
    if (blanks < ahead.size()) {
      ahead.remove_prefix(blanks);
      return true;
    }
    ahead = file.Buffered();
  }
}

// A value in quotes, `ahead` at its opening quote: the text up to the closing one, and what
// follows it passed over up to the delimiter.
void ReadQuotedValue(platform::InputFile& file, std::string_view ahead, std::string& value) {
  file.Skip(1);
  ahead.remove_prefix(1);
  for (;;) {
    if (ahead.empty()) ahead = file.Buffered();
    if (ahead.empty()) return;  // the file ends inside the quotes
    const std::size_t quote = ahead.find('"');
    Append(file, value, ahead.substr(0, quote));
    if (quote != std::string_view::npos) {
      file.Skip(quote + 1);
      ahead.remove_prefix(quote + 1);
      break;
    }
    file.Skip(ahead.size());
    ahead = {};
  }
  // Whatever stands between the closing quote and the delimiter is passed over.
  for (;;) {
    if (ahead.empty()) ahead = file.Buffered();
    if (ahead.empty()) return;
    std::size_t at = 0;
    // A lone LF ends the value as CR LF does: a file edited on this host has them.
    while (at < ahead.size() && ahead[at] != ',' && ahead[at] != '\r' && ahead[at] != kLf) ++at;
    if (at == ahead.size()) {
      file.Skip(at);
      ahead = {};
      continue;
    }
    file.Skip(at + 1);
    if (ahead[at] == '\r') PassLineEndAt(file, ahead.substr(at + 1));
    return;
  }
}

// A value without quotes, `ahead` at its first character: up to its delimiter.
void ReadUnquotedValue(platform::InputFile& file, std::string_view ahead, std::string& value) {
  for (;;) {
    const std::size_t run = UnquotedRun(ahead);
    Append(file, value, ahead.substr(0, run));
    if (run == ahead.size()) {
      file.Skip(run);
      ahead = file.Buffered();
      if (ahead.empty()) return;
      continue;
    }
    file.Skip(run + 1);
    const char end = ahead[run];
    ahead.remove_prefix(run + 1);
    if (end == ',' || end == kLf) return;
    if (end == '\r') {
      PassLineEndAt(file, ahead);
      return;
    }
    // Tab characters inside a value are dropped.
    if (ahead.empty()) ahead = file.Buffered();
    if (ahead.empty()) return;
  }
}

}  // namespace

// The values are taken a buffered run at a time: a winners file may hold millions of them.
bool ReadValue(platform::InputFile& file, std::string& value) {
  std::string_view ahead = file.Buffered();
  std::string_view whole;
  if (const std::size_t taken = WholeValue(ahead, whole)) {
    value.assign(whole);
    file.Skip(taken);
    return true;
  }
  value.clear();
  if (!PassLeadingBlanks(file, ahead)) return false;
  if (ahead.front() == '"') {
    ReadQuotedValue(file, ahead, value);
  } else {
    ReadUnquotedValue(file, ahead, value);
  }
  return true;
}

}  // namespace kv::bulletin
