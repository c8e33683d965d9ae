#include "ranking/values.h"

#include "platform/errors.h"

namespace kv::ranking {
namespace {

constexpr int kCr = '\r', kLf = '\n', kTab = '\t';

void Append(platform::InputFile& file, std::string& value, int c) {
  if (value.size() >= kMaxValueLength) {
    throw DataError{file.Name(),
                    "a value longer than " + std::to_string(kMaxValueLength) + " bytes"};
  }
  value += static_cast<char>(c);
}

// After a value's delimiter: a CR takes a following LF with it.
void PassLineEnd(platform::InputFile& file) {
  if (file.Peek() == kLf) file.Get();
}

}  // namespace

bool ReadValue(platform::InputFile& file, std::string& value) {
  value.clear();
  while (file.Peek() == ' ') file.Get();
  if (file.AtEnd()) return false;

  if (file.Peek() == '"') {
    file.Get();
    for (int c = file.Get(); c >= 0 && c != '"'; c = file.Get()) Append(file, value, c);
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

  for (int c = file.Get(); c >= 0; c = file.Get()) {
    if (c == ',') break;
    if (c == kCr) {
      PassLineEnd(file);
      break;
    }
    if (c == kLf || c == kTab) continue;
    Append(file, value, c);
  }
  return true;
}

}  // namespace kv::ranking
