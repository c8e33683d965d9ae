#include "platform/windows/wide_names.h"

#include <gtest/gtest.h>

namespace kv::platform::windows {
namespace {

TEST(WideNames, Cp437NamesAsUtf16) {
  struct Case {
    std::string cp437;
    std::wstring wide;
  };
  const Case cases[] = {
      {"RANKING.TXT", L"RANKING.TXT"},
      {"C:\\BBS\\TVRN\\vrn01.dat", L"C:\\BBS\\TVRN\\vrn01.dat"},
      {"\x90T\x82.ANS", L"\u00c9T\u00e9.ANS"},
      {"\x9a\xe1\xdb", L"\u00dc\u00df\u2588"},
      {"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cp437);
    EXPECT_EQ(WideName(c.cp437), c.wide);
    EXPECT_EQ(Cp437Name(c.wide), c.cp437);
  }
}

TEST(WideNames, EveryByteComesBackAsItWas) {
  std::string all;
  for (int code = 1; code < 256; ++code) all.push_back(static_cast<char>(code));
  const std::wstring wide = WideName(all);
  ASSERT_EQ(wide.size(), all.size());
  EXPECT_EQ(Cp437Name(wide), all);
}

TEST(WideNames, WhatCp437CannotHoldIsAQuestionMark) {
  EXPECT_EQ(Cp437Name(L"a\u4e2db"), "a?b");
  // A pair of surrogates is one character; a lone one is one as well.
  EXPECT_EQ(Cp437Name(L"x\xd83d\xde00y"), "x?y");
  EXPECT_EQ(Cp437Name(L"x\xd83dy"), "x?y");
  // The PC's pictures of control codes are not control codes in a name.
  EXPECT_EQ(Cp437Name(L"\u263a"), "?");
}

}  // namespace
}  // namespace kv::platform::windows
