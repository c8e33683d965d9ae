#include "ranking/winners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/values.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "shell/conventions.h"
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

// A record handed over, as "number:points:name".
std::string Record(const WinnerRecord& r) {
  return std::to_string(r.rankingNumber) + ":" + std::to_string(r.points) + ":" +
         std::string(r.name);
}

// The records handed over of a winners file of these bytes.
std::vector<std::string> Listed(const std::string& winners, float threshold) {
  platform::InputFile file = platform::ReadingBytes(winners, "WINNERS.VRN");
  std::vector<std::string> listed;
  ReadWinners(file, threshold, [&](const WinnerRecord& r) { listed.push_back(Record(r)); });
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
  struct Case {
    const char* winners;
    const char* message;
  };
  const Case cases[] = {
      {"", "no winner record in the file"},
      {"  ", "no winner record in the file"},
      {"\x1a", "no winner record in the file"},
      {"500", "the file ends inside record 1 (no name)"},
      {"500,A\r\n50", "the file ends inside record 2 (no name)"},
      {"500,A\r\n\r\n", "the file ends inside record 2 (no name)"},
      {"500,A\r\n   ", "the file ends inside record 2"},
  };
  for (const Case& c : cases) {
    try {
      Listed(c.winners, 0);
      ADD_FAILURE() << "no error for: " << c.winners;
    } catch (const DataError& error) {
      EXPECT_EQ(error.file, "WINNERS.VRN") << c.winners;
      EXPECT_EQ(error.message, c.message) << c.winners;
    }
  }
}

// By name: WINNERS.VRN in the game directory, found in any case, and named as found.
// The records of a winners file read value by value, the way every form of it is read.
std::vector<std::string> ListedByValues(const std::string& winners, float threshold) {
  platform::InputFile file = platform::ReadingBytes(winners, "WINNERS.VRN");
  std::vector<std::string> listed;
  std::string points, name;
  long long number = 0;
  do {
    ++number;
    if (!bulletin::ReadValue(file, points) || !bulletin::ReadValue(file, name)) {
      listed.emplace_back("broken");
      break;
    }
    const auto value = static_cast<float>(shell::LenientNumber(points));
    if (value >= threshold) listed.push_back(Record(WinnerRecord{number, name, value}));
  } while (!file.AtEnd());
  return listed;
}

// The same through ReadWinners, a broken file's end as the reference notes it.
std::vector<std::string> ListedOrBroken(const std::string& winners, float threshold) {
  platform::InputFile file = platform::ReadingBytes(winners, "WINNERS.VRN");
  std::vector<std::string> listed;
  try {
    ReadWinners(file, threshold, [&](const WinnerRecord& r) { listed.push_back(Record(r)); });
  } catch (const DataError&) {
    listed.emplace_back("broken");
  }
  return listed;
}

// Records as the game writes them are read in place; every other form goes through the value
// reader. Either way each record is the same, also where a record crosses the end of what is
// read ahead.
TEST(ReadWinners, RecordsOfEveryFormReadAsValueByValue) {
  const std::vector<std::string> records = {
      "500,PAT MORGAN\r\n",
      "500,\"MORGAN, PAT\"\r\n",
      "+12,A\r\n",
      "-3,B\r\n",
      "2.5,C\r\n",
      "1234567890123456,D\r\n",
      "7 points,E\r\n",
      " 40,F\r\n",
      "\"60\",G\r\n",
      "70, H\r\n",
      "80,\"I\" x\r\n",
      "90,J\r\n\n",
      "91,K\r",
      "92,L\n",
      "93,M\tN\r\n",
      "94,\"O\r\nP\"\r\n",
      "95,Q,96,R\r\n",
      ",S\r\n",
      "97,\r\n",
      "98,\"\"\r\n",
      "abc,T\r\n",
      "99,\x8E\x99\x9A\r\n",
      "100,\"U\",\r\n",
      "101,V W X Y Z\r\n",
  };
  for (const std::string& record : records) {
    SCOPED_TRACE(record);
    const std::string file = "1,FIRST\r\n" + record + "1,LAST\r\n";
    EXPECT_EQ(ListedOrBroken(file, -100), ListedByValues(file, -100));
  }
  // All of them again and again, so that each meets the end of the read-ahead somewhere.
  std::string many;
  for (int i = 0; i < 24000; ++i) many += records[static_cast<std::size_t>(i * 7) % records.size()];
  ASSERT_GT(many.size(), 3u * 64 * 1024);
  const std::vector<std::string> listed = ListedOrBroken(many, -100);
  EXPECT_GT(listed.size(), 24000u);
  EXPECT_TRUE(listed == ListedByValues(many, -100));
}

TEST(ReadWinners, OpensTheWinnersFileOfTheGameDirectory) {
  testing::ScratchDir dir;
  testing::WriteBytes(dir.File("Winners.Vrn"), "500,A\r\n50,B\r\n");
  std::vector<std::string> listed;
  platform::InputFile file = bulletin::WinnersLook({}, dir.Path(), false).Open();
  ReadWinners(file, 100, [&](const WinnerRecord& r) { listed.push_back(Record(r)); });
  EXPECT_EQ(listed, std::vector<std::string>{"1:500.000000:A"});

  testing::WriteBytes(dir.File("Winners.Vrn"), "500");
  try {
    platform::InputFile broken = bulletin::WinnersLook({}, dir.Path(), false).Open();
    ReadWinners(broken, 100, [](const WinnerRecord&) {});
    ADD_FAILURE() << "no error for a broken file";
  } catch (const DataError& error) {
    EXPECT_EQ(error.file, dir.File("Winners.Vrn"));
  }
}

}  // namespace
}  // namespace kv::ranking

namespace kv::ranking {
namespace {

TEST(ReadWinners, ALimitEndsTheReadingAfterThatManyListed) {
  // Records below the threshold are not counted; the broken record after the limit is never
  // read.
  const std::string file = "500,A\r\n50,B\r\n300,C\r\n400,D\r\n7";
  std::vector<long long> numbers;
  platform::InputFile winners = platform::ReadingBytes(file, "WINNERS.VRN");
  ReadWinners(
      winners, 100, [&](const WinnerRecord& record) { numbers.push_back(record.rankingNumber); },
      3);
  EXPECT_EQ(numbers, (std::vector<long long>{1, 3, 4}));
  numbers.clear();
  platform::InputFile again = platform::ReadingBytes(file, "WINNERS.VRN");
  EXPECT_THROW(ReadWinners(
                   again, 100,
                   [&](const WinnerRecord& record) { numbers.push_back(record.rankingNumber); }, 0),
               DataError);
}

}  // namespace
}  // namespace kv::ranking
