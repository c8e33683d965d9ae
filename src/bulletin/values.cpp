#include "bulletin/values.h"

#include <string_view>

#include "platform/errors.h"

namespace kv::bulletin {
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

bool EndsUnquoted(char c) {
  return c == ',' || c == '\r' || c == '\n' || c == '\t';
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
    std::size_t run = 0;
    while (run < ahead.size() && !EndsUnquoted(ahead[run])) ++run;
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

}  // namespace kv::bulletin
