// The text-file reader: any bytes, read line by line and byte by byte, must give what the
// rules say (a line ends at CR, an LF right after it is passed over, Ctrl-Z ends the file; a
// lone LF ends a line too, except for a bulletin shown by the viewer).
#include <string>
#include <vector>

#include "check.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace {

// The same rules, written out plainly over the whole input.
std::vector<std::string> ExpectedLines(const std::string& bytes, bool lfEnds) {
  std::string data = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t cr = data.find_first_of(lfEnds ? "\r\n" : "\r", pos);
    if (cr == std::string::npos) {
      lines.push_back(data.substr(pos));
      break;
    }
    lines.push_back(data.substr(pos, cr - pos));
    pos = cr + 1;
    if (data[cr] == '\r' && pos < data.size() && data[pos] == '\n') ++pos;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  using Ends = platform::InputFile::LineEnds;
  for (const Ends ends : {Ends::CrOrLf, Ends::Cr}) {
    const std::vector<std::string> expected = ExpectedLines(bytes, ends == Ends::CrOrLf);
    bool tooLong = false;
    for (const std::string& line : expected) tooLong |= line.size() > platform::kMaxLineLength;
    try {
      platform::InputFile file = platform::ReadingBytes(bytes, "INPUT.TXT");
      std::vector<std::string> lines;
      std::string line;
      while (file.ReadLine(line, ends)) lines.push_back(line);
      fuzz::Check(!tooLong, "an overlong line was accepted");
      fuzz::Check(lines == expected, "lines differ from the rules");
      fuzz::Check(file.AtEnd() && file.Get() == -1, "data after the last line");
    } catch (const DataError&) {
      fuzz::Check(tooLong, "DataError without an overlong line");
    }
  }

  // Byte by byte: everything before the first Ctrl-Z, then the end for good.
  platform::InputFile file = platform::ReadingBytes(bytes, "INPUT.TXT");
  std::string seen;
  for (int c = file.Get(); c >= 0; c = file.Get()) seen += static_cast<char>(c);
  fuzz::Check(seen == bytes.substr(0, bytes.find('\x1a')), "Get differs from the bytes");
  fuzz::Check(file.Peek() == -1 && file.Get() == -1, "Get went on after the end");
  return 0;
}
