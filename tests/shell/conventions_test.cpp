/*
 * Checks the text and number conventions of shell/conventions.h against tables of inputs and exact
 * results. Numbers are read leniently from the start of a text, halves round to the even
 * neighbour, and values become fixed-width fields that a long number may outgrow. The loops use
 * EXPECT and print the input, so one failing row does not hide the later ones.
 */
#include "shell/conventions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace kv::shell {
namespace {

TEST(LenientNumber, TakesTheLongestLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"22", 22},
               {" 22", 22},
               {"\t\n 9", 9},
               {"-3", -3},
               {"+4", 4},
               {"2.5", 2.5},
               {"12abc", 12},
               {"abc", 0},
               {"", 0},
               {"-", 0},
               {" 1 2", 1},
               {"5.", 5},
               {".5", 0.5},
               {"1e5", 1},
               {"0022", 22},
               {"- 3", 0},
               {"\r5", 0},
               // whole numbers of 15 digits and more: exact, then correctly rounded
               {"999999999999999", 999999999999999.0},
               {"-0009007199254740993", -9007199254740993.0},
               {"12345678901234567890", 12345678901234567890.0}};
  for (const Case& c : cases) EXPECT_EQ(LenientNumber(c.text), c.value) << c.text;
  // For doubles -0.0 == 0.0 holds, so only the sign bit shows that the minus was kept.
  EXPECT_TRUE(std::signbit(LenientNumber("-0")));
}

TEST(LenientNumber, HugeAndTinyNumbersStayFinite) {
  // 400 nines exceed the largest double, about 1.8e308, and give infinity with the sign kept; the
  // last check reads 1e-401, below the smallest positive double, as zero.
  std::string huge(400, '9');
  EXPECT_EQ(LenientNumber(huge), std::numeric_limits<double>::infinity());
  EXPECT_EQ(LenientNumber("-" + huge), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(LenientNumber("0." + std::string(400, '0') + "1"), 0.0);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    std::int64_t rounded;
  } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4}, {-0.5, 0}, {-1.5, -2},
               {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {7, 7},   {-7.6, -8}};
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
  EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
  // Values outside the 64-bit range clamp to its nearer end; a plain cast from double would be
  // undefined there.
  EXPECT_EQ(RoundHalfEven(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(RoundHalfEven(-1e300), std::numeric_limits<std::int64_t>::min());
}

TEST(Fields, NumbersAndTexts) {
  EXPECT_EQ(NumberText(22), " 22");
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(-3), "-3");
  EXPECT_EQ(FitText("abc", 5), "abc  ");
  EXPECT_EQ(FitText("abcdef", 3), "abc");
  EXPECT_EQ(FitText("", 2), "  ");
  EXPECT_EQ(RightAligned(42, 5), "   42");
  EXPECT_EQ(RightAligned(12345, 5), "12345");
  // A number too wide for its field keeps all its digits behind a '%': 123456 needs six places and
  // has five.
  EXPECT_EQ(RightAligned(123456, 5), "%123456");
  EXPECT_EQ(RightAligned(-1234, 4), "%-1234");
  EXPECT_EQ(RightAligned(0, 0), "%0");
  EXPECT_EQ(RightAligned(INT64_MIN, 20), "-9223372036854775808");
  EXPECT_EQ(RightAligned(INT64_MIN, 19), "%-9223372036854775808");
  EXPECT_EQ(RightAligned(7, 30), std::string(29, ' ') + "7");
  std::string line = "rank";
  AppendRightAligned(line, 12, FieldWidth{3});
  AppendRightAligned(line, 1000, FieldWidth{3});
  EXPECT_EQ(line, "rank 12%1000");
}

}  // namespace
}  // namespace kv::shell
