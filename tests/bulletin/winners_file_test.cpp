#include "bulletin/winners_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "support/process.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kv::bulletin {
namespace {

// A break as "kind@record", so that a case shows which break the reader found where.
std::string Named(WinnersBreak kind, long long record) {
  const char* names[] = {"no record", "no points", "no name"};
  return std::string(names[static_cast<int>(kind)]) + "@" + std::to_string(record);
}

// The records of the bytes as "number:points text:name", or the break's message last.
std::vector<std::string> Read(const std::string& bytes, bool blanksEndTheFile) {
  platform::InputFile file = platform::ReadingBytes(bytes, "WINNERS.VRN");
  std::vector<std::string> read;
  try {
    ReadWinnerRecords(file, {Named, blanksEndTheFile}, [&](const WinnerRecord& r) {
      read.push_back(std::to_string(r.rankingNumber) + ":" + std::string(r.pointsText) + ":" +
                     std::string(r.name));
      return true;
    });
  } catch (const DataError& error) {
    EXPECT_EQ(error.file, "WINNERS.VRN");
    read.push_back(error.message);
  }
  return read;
}

using Read_ = std::vector<std::string>;

// Each job's reading of the same bytes: the ranking takes blanks after the last record for a
// record cut short, the information job for the file's end; every other break is the same break.
TEST(ReadWinnerRecords, EachBreakFoundWhereItIsForBothReadings) {
  struct Case {
    std::string bytes;
    Read_ ranking;  // blanks are a record cut short
    Read_ info;     // blanks end the file
  };
  const Case cases[] = {
      {"", {"no record@1"}, {"no record@1"}},
      {"   ", {"no record@1"}, {"no record@1"}},
      {"\x1a", {"no record@1"}, {"no record@1"}},
      {"500", {"no name@1"}, {"no name@1"}},
      {"500,A\r\n300", {"1:500:A", "no name@2"}, {"1:500:A", "no name@2"}},
      {"500,A\r\n\r\n", {"1:500:A", "no name@2"}, {"1:500:A", "no name@2"}},
      {"500,A\r\n   ", {"1:500:A", "no points@2"}, {"1:500:A"}},
      {"500,A\r\n\x1a junk", {"1:500:A"}, {"1:500:A"}},
      {"500,A", {"1:500:A"}, {"1:500:A"}},
      // Records the game does not write go through the value reader: the same values.
      {"7,\"B, C\"\r\n 8 , D\r\nx,E\tF\r\n\"9\",G",
       {"1:7:B, C", "2:8 :D", "3:x:EF", "4:9:G"},
       {"1:7:B, C", "2:8 :D", "3:x:EF", "4:9:G"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.bytes, false), c.ranking) << c.bytes;
    EXPECT_EQ(Read(c.bytes, true), c.info) << c.bytes;
  }
}

// A reader of the names alone meets the same records, texts and breaks, every record in place
// or not, across the ends of the read buffer; only the points are left at 0.
TEST(ReadWinnerRecords, NamesAloneReadTheSameRecords) {
  std::string bytes;
  for (int i = 0; i < 9000; ++i) {
    bytes += i % 7 == 3 ? " " + std::to_string(i) + " ,\"N" + std::to_string(i) + "\"\r\n"
                        : std::to_string(i) + ",NAME NUMBER " + std::to_string(i) + "\r\n";
  }
  for (const std::string& tail : {std::string(), std::string("5"), std::string("   ")}) {
    for (bool blanksEnd : {false, true}) {
      std::vector<std::string> withPoints, namesAlone;
      const auto read = [&](auto reader, std::vector<std::string>& into) {
        platform::InputFile file = platform::ReadingBytes(bytes + tail, "WINNERS.VRN");
        try {
          reader(file, [&](const WinnerRecord& r) {
            into.push_back(std::to_string(r.rankingNumber) + ":" + std::string(r.pointsText) + ":" +
                           std::string(r.name) + ":" + std::to_string(r.points));
            return true;
          });
        } catch (const DataError& error) {
          into.push_back(error.message);
        }
      };
      read(
          [&](platform::InputFile& f, auto take) {
            ReadWinnerRecords(f, {Named, blanksEnd}, take);
          },
          withPoints);
      read(
          [&](platform::InputFile& f, auto take) {
            ReadWinnerRecords<false>(f, {Named, blanksEnd}, take);
          },
          namesAlone);
      ASSERT_EQ(withPoints.size(), namesAlone.size()) << tail;
      for (std::size_t i = 0; i < withPoints.size(); ++i) {
        std::string expected = withPoints[i];
        if (i < 9000) expected = expected.substr(0, expected.rfind(':')) + ":0.000000";
        ASSERT_EQ(namesAlone[i], expected) << i;
      }
      EXPECT_EQ(withPoints[8999].substr(0, 5), "9000:");
      EXPECT_NE(withPoints[8999], namesAlone[8999]);  // the points were read by the one
    }
  }
}

TEST(ReadWinnerRecords, TheTakerEndsTheReadingBeforeABreakAfterIt) {
  platform::InputFile file = platform::ReadingBytes("1,A\r\n2,B\r\n3", "WINNERS.VRN");
  std::vector<long long> numbers;
  ReadWinnerRecords(file, {Named, false}, [&](const WinnerRecord& r) {
    numbers.push_back(r.rankingNumber);
    return r.rankingNumber < 2;
  });
  EXPECT_EQ(numbers, (std::vector<long long>{1, 2}));
}

TEST(WinnersLook, FindsTheFileOfTheGameDirectoryInAnyCase) {
  testing::ScratchDir dir;
  testing::WriteBytes(dir.File("Winners.Vrn"), "500,A\r\n");
  const WinnersLook look({}, dir.Path(), false);
  EXPECT_TRUE(look.Present());
  EXPECT_EQ(look.Size(), 7u);
  EXPECT_EQ(look.HostPath(), dir.File("Winners.Vrn"));
  EXPECT_EQ(look.Open().Name(), dir.File("Winners.Vrn"));
  EXPECT_EQ(WinnersPath("C:\\GAME"), "C:\\GAME\\WINNERS.VRN");
}

// What the look found holds for the run: a file that goes after it is an error where a step
// opens it, not a bulletin quietly left out; one that comes after it is not read.
TEST(WinnersLook, EveryStepGoesByTheOneLook) {
  testing::ScratchDir dir;
  testing::WriteBytes(dir.File("WINNERS.VRN"), "500,A\r\n");
  const WinnersLook found({}, dir.Path(), false);
  std::filesystem::remove(dir.File("WINNERS.VRN"));
  EXPECT_TRUE(found.Present());
  EXPECT_THROW(found.Open(), FileError);

  const WinnersLook none({}, dir.Path(), false);
  testing::WriteBytes(dir.File("WINNERS.VRN"), "500,A\r\n");
  std::string what = "x";
  EXPECT_FALSE(none.Present());
  EXPECT_TRUE(none.Absent(what));
  EXPECT_EQ(what, "");
}

// What stands at the name instead of a file: a directory is no file, told; a FIFO is an error
// where a step would read, never while the look is taken.
TEST(WinnersLook, WhatStandsThereInstead) {
  testing::ScratchDir dir;
  std::filesystem::create_directory(dir.File("WINNERS.VRN"));
  const WinnersLook directory({}, dir.Path(), false);
  std::string what;
  EXPECT_FALSE(directory.Present());
  EXPECT_TRUE(directory.Absent(what));
  EXPECT_EQ(what, "is a directory");

#ifndef _WIN32
  testing::ScratchDir other;
  ASSERT_EQ(mkfifo(other.File("WINNERS.VRN").c_str(), 0600), 0);
  const WinnersLook fifo({}, other.Path(), false);
  EXPECT_FALSE(fifo.Absent(what));
  EXPECT_THROW(fifo.Present(), FileError);

  // A FIFO put in the file's place after the look is named where a step opens it, not waited on.
  testing::ScratchDir later;
  testing::WriteBytes(later.File("WINNERS.VRN"), "500,A\r\n");
  const WinnersLook found({}, later.Path(), false);
  std::filesystem::remove(later.File("WINNERS.VRN"));
  ASSERT_EQ(mkfifo(later.File("WINNERS.VRN").c_str(), 0600), 0);
  try {
    found.Open();
    ADD_FAILURE() << "a FIFO was opened";
  } catch (const FileError& error) {
    EXPECT_EQ(error.message, "is a FIFO, not a regular file");
  }
#endif
}

}  // namespace
}  // namespace kv::bulletin
