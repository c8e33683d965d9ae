#include "ranking/winners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "support/process.h"

namespace kv::ranking {
namespace {

TEST(ResetPointsText, NumericValueWithALeadingBlankWhenNotNegative) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"5000", " 5000"}, {" 5000", " 5000"}, {"7500 points", " 7500"},  {"-100", "-100"},
      {"abc", " 0"},     {"", " 0"},         {"2.5", " 2.5"},           {"0.25", " 0.25"},
      {"1e5", " 1"},     {"+12", " 12"},     {"10000000", " 10000000"},
  };
  for (const auto& [line, text] : cases) EXPECT_EQ(ResetPointsText(line), text) << line;
}

// The records handed over, as "number:points:name".
std::vector<std::string> Listed(const std::string& winners, float threshold) {
  testing::ScratchDir dir;
  testing::WriteBytes(dir.File("WINNERS.VRN"), winners);
  RankingJobValues job;
  job.gameDirectory = dir.Path();
  job.pointsThreshold = threshold;
  std::vector<std::string> listed;
  ReadWinners(job, [&](const WinnerRecord& r) {
    listed.push_back(std::to_string(r.rankingNumber) + ":" + std::to_string(r.points) + ":" +
                     std::string(r.name));
  });
  return listed;
}

TEST(ReadWinners, HandsOverListedRecordsInFileOrderWithTheirNumbers) {
  EXPECT_EQ(Listed("500,A\r\n50,B\r\n300,C\r\n100,D\r\n100,E", 100),
            (std::vector<std::string>{"1:500.000000:A", "3:300.000000:C", "4:100.000000:D",
                                      "5:100.000000:E"}));
  EXPECT_EQ(Listed("x,NOT A NUMBER\r\n-1,NEG\r\n", 0),
            (std::vector<std::string>{"1:0.000000:NOT A NUMBER"}));
  EXPECT_EQ(Listed("99.5,HALF\r\n", 99.5f), (std::vector<std::string>{"1:99.500000:HALF"}));
  EXPECT_TRUE(Listed("5,A\r\n", 6).empty());
}

TEST(ReadWinners, BrokenFilesAreDataErrors) {
  for (const char* winners :
       {"", "  ", "\x1a", "500", "500,A\r\n50", "500,A\r\n\r\n", "500,A\r\n   "}) {
    EXPECT_THROW(Listed(winners, 0), DataError) << winners;
  }
}

}  // namespace
}  // namespace kv::ranking
