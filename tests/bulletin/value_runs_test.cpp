// The value reader takes buffered runs of bytes at a time; values that straddle a read-ahead
// boundary, and a Ctrl-Z right at one, must read exactly as they do byte by byte.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bulletin/values.h"
#include "platform/files.h"
#include "support/process.h"

namespace kv::bulletin {
namespace {

// The format, byte by byte over a text in memory: the reference for the buffered reader. A lone
// LF ends a value as CR LF does.
std::vector<std::string> ReferenceValues(const std::string& bytes) {
  const std::size_t ctrlZ = bytes.find('\x1a');
  const std::string data = bytes.substr(0, ctrlZ);
  std::vector<std::string> values;
  std::size_t i = 0;
  auto lineEnd = [&] {
    if (i < data.size() && data[i] == '\n') ++i;
  };
  for (;;) {
    while (i < data.size() && data[i] == ' ') ++i;
    if (i >= data.size()) break;
    std::string value;
    if (data[i] == '"') {
      ++i;
      while (i < data.size() && data[i] != '"') value += data[i++];
      if (i < data.size()) ++i;
      while (i < data.size()) {
        const char c = data[i++];
        if (c == ',' || c == '\n') break;
        if (c == '\r') {
          lineEnd();
          break;
        }
      }
    } else {
      while (i < data.size()) {
        const char c = data[i++];
        if (c == ',' || c == '\n') break;
        if (c == '\r') {
          lineEnd();
          break;
        }
        if (c == '\t') continue;
        value += c;
      }
    }
    values.push_back(value);
  }
  return values;
}

std::vector<std::string> ReadAll(const std::string& bytes) {
  kv::testing::ScratchDir dir;
  kv::testing::WriteBytes(dir.File("v.txt"), bytes);
  platform::InputFile file = platform::OpenForReading(platform::Drives{}, dir.File("v.txt"), false);
  std::vector<std::string> values;
  std::string value;
  while (ReadValue(file, value)) values.push_back(value);
  return values;
}

TEST(ReadValueRuns, ValuesAcrossReadAheadBoundariesReadAsByteByByte) {
  // Random texts of the format's special bytes and letters, long enough to cross several
  // boundaries of the 64 KiB read-ahead.
  const std::string alphabet = "ab ,,\r\n\t\"\"xyz01";
  std::mt19937 random(20261220);
  for (int round = 0; round < 12; ++round) {
    std::string bytes;
    const std::size_t size = 64 * 1024 * 3 + random() % 4096;
    while (bytes.size() < size) {
      // Long runs of one kind now and then, so values and quotes straddle boundaries.
      if (random() % 50 == 0) {
        bytes.append(1 + random() % 70000, alphabet[random() % alphabet.size()]);
      } else {
        bytes += alphabet[random() % alphabet.size()];
      }
    }
    if (round % 3 == 0) bytes[64 * 1024 * 2] = '\x1a';      // the first byte of a read-ahead
    if (round % 3 == 1) bytes[64 * 1024 * 2 - 7] = '\x1a';  // inside one
    EXPECT_EQ(ReadAll(bytes), ReferenceValues(bytes)) << "round " << round;
  }
}

TEST(ReadValueRuns, SpecialBytesRightAtTheBoundary) {
  constexpr std::size_t kBoundary = 64 * 1024;
  // Each text is placed so that it starts at, or just before, the second read-ahead.
  for (const std::string at :
       {"\x1a"
        "b,c",
        ",next", "\r\nnext", "\nnext", "\"quoted, x\",y", "\"\",z", " \"q\" ,w"}) {
    for (std::size_t shift = 0; shift < 3; ++shift) {
      std::string bytes(kBoundary - shift, 'a');
      bytes += at;
      bytes += ",tail\r\n";
      EXPECT_EQ(ReadAll(bytes), ReferenceValues(bytes)) << at << " shift " << shift;
    }
  }
}

}  // namespace
}  // namespace kv::bulletin
