/*
 * Checks the conversions between code page 437 bytes, Unicode characters and UTF-8 text, and the
 * upper and lower case pairs among those bytes. The two directions are not mirror images: a
 * control code decodes to a picture character, but that picture does not encode back to the
 * control code. Text that cannot be converted yields -1 or a substitute character, depending on
 * the function.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace kv::platform {
namespace {

TEST(Cp437, GlyphsOfControlCodesAndGraphics) {
  struct Case {
    unsigned char code;
    char32_t glyph;
  } cases[] = {{0, U' '},        {1, U'\u263A'},   {17, U'\u25C4'},  {26, U'\u2192'},
               {31, U'\u25BC'},  {65, U'A'},       {127, U'\u2302'}, {128, U'\u00C7'},
               {166, U'\u00AA'}, {176, U'\u2591'}, {196, U'\u2500'}, {201, U'\u2554'},
               {219, U'\u2588'}, {225, U'\u00DF'}, {254, U'\u25A0'}, {255, U'\u00A0'}};
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode(c.code), c.glyph) << int(c.code);
}

TEST(Cp437, EveryPrintableCodeSurvivesTheRoundTrip) {
  for (int code = 32; code < 256; ++code) {
    // 127 decodes to a picture, the house U+2302, and is left out like the codes below 32.
    if (code == 127) continue;
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<unsigned char>(code))), code) << code;
  }
}

TEST(Cp437, PicturesOfControlCodesDoNotBecomeControlCodes) {
  EXPECT_EQ(UnicodeToCp437(U'\u263A'), -1);
  EXPECT_EQ(UnicodeToCp437(U'\u25C4'), -1);
  // The control character itself keeps its code; only its picture is refused.
  EXPECT_EQ(UnicodeToCp437(U'\x1b'), 27);
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);  // the euro sign is not in code page 437
}

TEST(Cp437, Utf8Conversions) {
  EXPECT_EQ(Utf8ToCp437("K\xC3\xB6nig \xC3\x84"), "K\x94nig \x8E");
  EXPECT_EQ(Utf8ToCp437("\xE2\x82\xAC"), "?");  // not in the code page
  // Each malformed byte becomes one substitute, here # instead of the default question mark. The
  // literal is split because the b would otherwise be read as a further hex digit.
  EXPECT_EQ(Utf8ToCp437("a\xFF"
                        "b\xC3",
                        '#'),
            "a#b#");                         // malformed bytes
  EXPECT_EQ(Utf8ToCp437("\xC0\x80"), "??");  // overlong NUL
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB"), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");
  // With true, control codes pass through unchanged; without it, as in the next check, they turn
  // into their pictures.
  EXPECT_EQ(Cp437ToUtf8("a\x1b"
                        "b",
                        true),
            "a\x1b"
            "b");
  EXPECT_EQ(Cp437ToUtf8("\x11"), "\xE2\x97\x84");
}

// A code of -1 has two meanings, told apart by bytes: empty when nothing is lacking, the offending
// byte when the UTF-8 is malformed.
TEST(Cp437, FirstCharacterTheCodePageLacks) {
  struct Case {
    const char* text;
    const char* bytes;
    long code;
  } cases[] = {
      {"-Ar\xC3\xA4nk.txt", "", -1},  // all in the code page
      {"", "", -1},
      {"new-\xE2\x82\xAC.txt \xF0\x9F\x98\x80", "\xE2\x82\xAC", 0x20AC},  // the first one
      {"x\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", 0x1F600},
      {"a\xC2\x85", "\xC2\x85", 0x85},    // a C1 control
      {"a\xFF\xE2\x82\xAC", "\xFF", -1},  // a malformed byte comes first
      {"\xE2\x82", "\xE2", -1},           // cut short
      {"\xC0\x80", "\xC0", -1},           // overlong
  };
  for (const Case& c : cases) {
    const LackedCharacter lacked = FirstCharacterCp437Lacks(c.text);
    EXPECT_EQ(lacked.bytes, c.bytes) << c.text;
    EXPECT_EQ(lacked.code, c.code) << c.text;
  }
}

TEST(Cp437, CasePairs) {
  EXPECT_EQ(UpperCaseText("abc xyz \x84\x94\x81\x82\xA4\x86\x87 \xA0"),
            "ABC XYZ \x8E\x99\x9A\x90\xA5\x8F\x80 \xA0");  // a-acute has no pair here
  EXPECT_EQ(LowerCase(0x8E), 0x84);
  EXPECT_EQ(LowerCase('Q'), 'q');
  EXPECT_EQ(UpperCase('1'), '1');
  EXPECT_TRUE(EqualIgnoringCase("vrn01.dat", "VRN01.DAT"));
  EXPECT_TRUE(EqualIgnoringCase("\x84rger", "\x8ERGER"));
  EXPECT_FALSE(EqualIgnoringCase("vrn01.dat", "vrn01.da"));
  EXPECT_FALSE(EqualIgnoringCase("a", "b"));
}

}  // namespace
}  // namespace kv::platform
