// The delimited value reader of WINNERS.VRN and the game files: any bytes must read as the
// values the game's format rules give, and every call must make progress.
#include <optional>
#include <string>
#include <vector>

#include "bulletin/values.h"
#include "check.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace {

// The format rules, over the whole input at once (the data ends at the first Ctrl-Z). A lone LF
// ends a value as CR LF does.
std::vector<std::string> ExpectedValues(const std::string& bytes) {
  const std::string data = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> values;
  std::size_t pos = 0;
  auto passLineEnd = [&] {
    if (pos < data.size() && data[pos] == '\n') ++pos;
  };
  for (;;) {
    while (pos < data.size() && data[pos] == ' ') ++pos;
    if (pos == data.size()) return values;
    std::string value;
    if (data[pos] == '"') {
      std::size_t close = data.find('"', pos + 1);
      if (close == std::string::npos) close = data.size();
      value = data.substr(pos + 1, close - pos - 1);
      pos = close == data.size() ? close : close + 1;
      while (pos < data.size()) {
        char c = data[pos++];
        if (c == ',' || c == '\n') break;
        if (c == '\r') {
          passLineEnd();
          break;
        }
      }
    } else {
      while (pos < data.size()) {
        char c = data[pos++];
        if (c == ',' || c == '\n') break;
        if (c == '\r') {
          passLineEnd();
          break;
        }
        if (c != '\t') value += c;
      }
    }
    values.push_back(value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> expected = ExpectedValues(bytes);
  bool tooLong = false;
  for (const std::string& value : expected) tooLong |= value.size() > bulletin::kMaxValueLength;

  try {
    platform::InputFile file = platform::ReadingBytes(bytes, "WINNERS.VRN");
    std::vector<std::string> values;
    std::string value;
    // Each value takes at least one byte, so there can never be more values than bytes.
    while (bulletin::ReadValue(file, value)) {
      values.push_back(value);
      fuzz::Check(values.size() <= size, "a value was read without consuming input");
    }
    fuzz::Check(value.empty(), "the value after the end is not empty");
    fuzz::Check(!tooLong, "an overlong value was accepted");
    fuzz::Check(values == expected, "values differ from the format rules");
  } catch (const DataError&) {
    fuzz::Check(tooLong, "DataError without an overlong value");
  }
  return 0;
}
