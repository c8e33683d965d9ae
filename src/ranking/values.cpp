#include "ranking/values.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/errors.h"

namespace kv::ranking {
namespace {

constexpr int kCr = '\r', kLf = '\n';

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

// The bytes before the first comma, CR, LF or tab: the run that belongs to an unquoted value.
// Found with memchr, a delimiter at a time, in windows that double: a value may be long, and
// the cost follows its length, not that of what is buffered after it.
std::size_t UnquotedRun(std::string_view bytes) {
  std::size_t start = 0;
  for (std::size_t window = 64; start < bytes.size(); window *= 2) {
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

}  // namespace

// The values are taken a buffered run at a time: a winners file may hold millions of them.
bool ReadValue(platform::InputFile& file, std::string& value) {
  value.clear();
  while (file.Peek() == ' ') file.Get();
  if (file.AtEnd()) return false;

  if (file.Peek() == '"') {
    file.Get();
    for (std::string_view ahead = file.Buffered(); !ahead.empty(); ahead = file.Buffered()) {
      const std::size_t quote = ahead.find('"');
      Append(file, value, ahead.substr(0, quote));
      if (quote != std::string_view::npos) {
        file.Skip(quote + 1);
        break;
      }
      file.Skip(ahead.size());
    }
    // Whatever stands between the closing quote and the delimiter is passed over.
    for (int c = file.Get(); c >= 0; c = file.Get()) {
      if (c == ',') break;
      if (c == kCr) {
        PassLineEnd(file);
        break;
      }
    }
    return true;
  }

  for (std::string_view ahead = file.Buffered(); !ahead.empty(); ahead = file.Buffered()) {
    const std::size_t run = UnquotedRun(ahead);
    Append(file, value, ahead.substr(0, run));
    if (run == ahead.size()) {
      file.Skip(run);
      continue;
    }
    file.Skip(run + 1);
    if (ahead[run] == ',') break;
    if (ahead[run] == kCr) {
      PassLineEnd(file);
      break;
    }
    // LF and tab characters inside a value are dropped.
  }
  return true;
}

}  // namespace kv::ranking
