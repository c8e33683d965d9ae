/*
 * Checks the military title earned by a score and a rank step, from table rows on both sides of
 * level boundaries to divisors and quotients that are not ordinary numbers.
 */
#include "ranking/military_rank.h"

#include <gtest/gtest.h>

#include <limits>

namespace kv::ranking {
namespace {

// The whole part of points / step picks the title: 3249 / 250 is 12.996, still Captain, and 3250
// makes 13, Major. From 19 up the stars are that number less 15.
TEST(MilitaryRankTitle, LevelsAndGenerals) {
  struct Case {
    float points, step;
    const char* title;
  } cases[] = {
      {0, 100, "Civilian"},
      {99, 100, "Civilian"},
      {100, 100, "Private"},
      {199.5f, 100, "Private"},
      {1850, 100, "Lieutenant General"},
      {1899, 100, "Lieutenant General"},
      {1900, 100, "4 Star General"},
      {2000, 100, "5 Star General"},
      {2500, 100, "10 Star General"},
      {10000, 100, "85 Star General"},
      {249, 250, "Civilian"},
      {250, 250, "Private"},
      {3249, 250, "Captain"},
      {3250, 250, "Major"},
      {-5, 100, "Civilian"},
      {500, -100, "Civilian"},
      {1000, 100, "Second Lieutenant"},
      {1700, 100, "Major General"},
      {300, 100, "Lance Corporal"},
      {900, 100, "Sergeant Major"},
      {1e15f, 1, "999999986991089 Star General"},  // 1e15 as a float, less 15
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MilitaryRankTitle(c.points, c.step), c.title) << c.points << " / " << c.step;
  }
}

// Dividing 500, 0 and -500 by zero as floats would give infinity, NaN and minus infinity.
TEST(MilitaryRankTitle, RankStepZeroAndHugeQuotients) {
  EXPECT_EQ(MilitaryRankTitle(500, 0), "Civilian");
  EXPECT_EQ(MilitaryRankTitle(0, 0), "Civilian");
  EXPECT_EQ(MilitaryRankTitle(-500, 0), "Civilian");
  EXPECT_EQ(MilitaryRankTitle(std::numeric_limits<float>::quiet_NaN(), 100), "Civilian");
  // Without an upper end: the number has all its digits, no exponent.
  std::string big = MilitaryRankTitle(1e30f, 1);
  // 1e30f lies just above 1e30, so 31 digits come first.
  EXPECT_EQ(big.find_first_not_of("0123456789"), 31u);
  EXPECT_EQ(big.substr(big.size() - 13), " Star General");
  EXPECT_EQ(big.size(), 31u + 13u);
}

}  // namespace
}  // namespace kv::ranking
