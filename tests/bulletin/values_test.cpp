#include "bulletin/values.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "support/process.h"

namespace kv::bulletin {
namespace {

// Every value of the file, each in brackets.
std::string AllValues(const std::string& bytes) {
  kv::testing::ScratchDir dir;
  kv::testing::WriteBytes(dir.File("v.txt"), bytes);
  platform::InputFile file = platform::OpenForReading(platform::Drives{}, dir.File("v.txt"), false);
  std::string all, value;
  while (ReadValue(file, value)) all += "[" + value + "]";
  return all;
}

TEST(ReadValue, DelimitersQuotesAndLineEnds) {
  struct Case {
    std::string bytes;
    std::string values;
  } cases[] = {
      {"500,Alice\r\n300,Bob\r\n", "[500][Alice][300][Bob]"},
      {"500,Alice\r\n300,Bob", "[500][Alice][300][Bob]"},
      {"  500,  Alice  ,x\r\n", "[500][Alice  ][x]"},   // blanks before a comma belong
      {"\"Smith, John\",7\r\n", "[Smith, John][7]"},    // comma inside quotes
      {"\"two\r\nlines\",8\r\n", "[two\r\nlines][8]"},  // line end inside quotes
      {"\"q\"  \t ,next\r\n", "[q][next]"},             // passing over after the quote
      {"\"q\"  \t\n ,next\r\n", "[q][][next]"},         // a lone LF after it ends the value
      {"\"q\" junk,next\r\n", "[q][next]"},
      {"\"q\"\r\nnext\r\n", "[q][next]"},
      {"\"open", "[open]"},             // a quote that never closes
      {"a\tb\nc,d\r\n", "[ab][c][d]"},  // tabs inside are dropped, a lone LF ends it
      // A file edited on this host: lone LFs where the game writes CR LF.
      {"500,Alice\n300,Bob\n", "[500][Alice][300][Bob]"},
      {"500,Alice\n300,Bob\r\n7,Cy", "[500][Alice][300][Bob][7][Cy]"},
      {"\"two\nlines\",8\n", "[two\nlines][8]"},  // inside quotes it belongs
      {"\"q\"\nnext\n", "[q][next]"},
      {"a\r\n\nb\n", "[a][][b]"},  // CR LF is one line end, the LF after it another
      {"a,,b\r\n", "[a][][b]"},
      {"a\r\n\r\n", "[a][]"},  // an empty line is a value
      {"a\rb\r", "[a][b]"},
      {"a,b\x1a"
       "c,d",
       "[a][b]"},  // Ctrl-Z ends the file
      {"", ""},
      {"   ", ""},
      {"x,\"\"\r\n", "[x][]"},
  };
  for (const Case& c : cases) EXPECT_EQ(AllValues(c.bytes), c.values) << c.bytes;
}

TEST(ReadValue, OverlongValueIsADataError) {
  EXPECT_THROW(AllValues(std::string(kMaxValueLength + 1, 'x')), DataError);
  EXPECT_THROW(AllValues("\"" + std::string(kMaxValueLength + 1, 'x')), DataError);
}

}  // namespace
}  // namespace kv::bulletin
