#include "bulletin/common_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv::bulletin {
namespace {

TEST(UpdateTexts, TimeOnTheTwelveHourClockAndTheDate) {
  const std::vector<std::pair<int, std::string>> hours = {
      {0, "12:07 AM"},  {1, "1:07 AM "},  {9, "9:07 AM "},  {11, "11:07 AM"},
      {12, "12:07 PM"}, {13, "1:07 PM "}, {22, "10:07 PM"}, {23, "11:07 PM"},
  };
  for (const auto& [hour, text] : hours) EXPECT_EQ(UpdateTimeText(hour, 7), text) << hour;
  EXPECT_EQ(UpdateTimeText(12, 0), "12:00 PM");
  EXPECT_EQ(UpdateDateText({1992, 6, 21, 0, 0, 0}), "06-21-1992");
  EXPECT_EQ(UpdateDateText({2026, 12, 3, 0, 0, 0}), "12-03-2026");
}

}  // namespace
}  // namespace kv::bulletin
