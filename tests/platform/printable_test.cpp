#include <gtest/gtest.h>

#include "platform/errors.h"

namespace kv {
namespace {

// A report stays one plain line whatever a name holds: no byte of it may act on the terminal
// that shows the line or the log that keeps it.
TEST(Printable, ControlsOfBothRangesAreShownNotSent) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"RANK.TXT", "RANK.TXT"},
      {"a\nb\x1b[2J\x7F", "a^Jb^[[2J^?"},
      {"K\xC3\xB6nig \xE2\x82\xAC \xF0\x9F\x98\x80", "K\xC3\xB6nig \xE2\x82\xAC \xF0\x9F\x98\x80"},
      // C1 controls in UTF-8: NEL and CSI, and the ends of the range.
      {"a\xC2\x85"
       "b\xC2\x9B"
       "2J",
       "a<U+0085>b<U+009B>2J"},
      {"\xC2\x80\xC2\x9F\xC2\xA0", "<U+0080><U+009F>\xC2\xA0"},
      // The same codes as lone bytes, which an 8-bit terminal takes for controls; bytes of a
      // character that holds them (0x82 in the euro sign) stay.
      {"x\x9B"
       "2J\x85",
       "x<0x9B>2J<0x85>"},
      {"\xE2\x82\xAC\x82", "\xE2\x82\xAC<0x82>"},
      {"\xC2", "\xC2"},
      {"\xFF\xA0", "\xFF\xA0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace kv
