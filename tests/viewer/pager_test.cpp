#include "viewer/pager.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "support/grid_fixture.h"
#include "support/grid_picture.h"
#include "support/key_script.h"
#include "support/process.h"

namespace kv::viewer {
namespace {

using testing::GridText;

class PagerTest : public testing::ScreenTest {
 protected:
  // A file of `rows` lines "row 1", "row 2", ... in light red, opened as a source.
  ViewSource Source(int rows) {
    std::string text = rows > 0 ? "\x1b[1;31m" : "";
    for (int i = 1; i <= rows; ++i) text += "row " + std::to_string(i) + "\r\n";
    testing::WriteBytes(dir_.File("B.ANS"), text);
    return ViewSource(platform::OpenForReading(platform::Drives{}, dir_.File("B.ANS"), false),
                      nullptr);
  }

  // Row `screenRow` of the grid holds bulletin row `number`, or is blank for 0.
  void ExpectScreenRow(int screenRow, int number) {
    const std::string text = number == 0 ? "" : "row " + std::to_string(number);
    const std::string shown = number == 0 ? "" : "[0C]" + text;
    EXPECT_TRUE(testing::GridPictureIs(screen_.grid, {screenRow, 1, screenRow, 80},
                                       {shown + "[07]" + std::string(80 - text.size(), ' ')}))
        << "screen row " << screenRow;
  }

  void ExpectPage(int first, int last) {
    for (int screenRow = 1; screenRow <= kPageRows; ++screenRow) {
      const int number = first + screenRow - 1;
      ExpectScreenRow(screenRow, number <= last ? number : 0);
    }
  }

  std::string Status() { return GridText(screen_.grid, 25, 1, 80); }

  testing::ScratchDir dir_;
};

TEST_F(PagerTest, SpacePagesEnterScrollsAndTheEndEnds) {
  ViewSource source = Source(60);
  Pager pager = StartPager(source, "B.ANS");
  DrawPager(screen_, pager);
  ExpectPage(1, 24);
  EXPECT_EQ(Status().rfind(" B.ANS  rows 1-24  Space: next page  Enter: next row  q: quit", 0), 0u);
  EXPECT_EQ(testing::GridAttr(screen_.grid, 25, 1), 0x70);
  EXPECT_EQ(testing::GridAttr(screen_.grid, 25, 80), 0x70);

  struct Step {
    const char* key;
    bool goesOn;
    int first, last;
  } steps[] = {
      {" ", true, 25, 48},
      {"\r", true, 26, 49},
      {"x", true, 26, 49},
      {" ", true, 37, 60},  // only as far as there are rows
  };
  for (const Step& step : steps) {
    EXPECT_EQ(PagerKey(pager, source, screen::KeyOfText(step.key)), step.goesOn) << step.key;
    DrawPager(screen_, pager);
    ExpectPage(step.first, step.last);
  }
  EXPECT_EQ(Status().rfind(" B.ANS  rows 37-60  (end)  Space, Enter or q: quit", 0), 0u);
  EXPECT_FALSE(PagerKey(pager, source, screen::KeyOfText(" ")));
}

TEST_F(PagerTest, QuitKeysAndShortFiles) {
  for (const char* key : {"q", "Q", "\x1b"}) {
    ViewSource source = Source(60);
    Pager pager = StartPager(source, "B.ANS");
    EXPECT_FALSE(PagerKey(pager, source, screen::KeyOfText(key))) << key;
  }
  for (const char* key : {" ", "\r"}) {
    ViewSource source = Source(3);
    Pager pager = StartPager(source, "B.ANS");
    DrawPager(screen_, pager);
    ExpectPage(1, 3);
    EXPECT_EQ(Status().rfind(" B.ANS  rows 1-3  (end)", 0), 0u);
    EXPECT_FALSE(PagerKey(pager, source, screen::KeyOfText(key))) << key;
  }
  ViewSource empty = Source(0);
  Pager pager = StartPager(empty, "B.ANS");
  DrawPager(screen_, pager);
  ExpectPage(1, 0);
  EXPECT_EQ(Status().rfind(" B.ANS  (empty)  (end)", 0), 0u);
}

TEST_F(PagerTest, LongNamesKeepTheirEnd) {
  ViewSource source = Source(1);
  const std::string name = std::string(40, 'd') + "\\RANKING.ANS";
  Pager pager = StartPager(source, name);
  DrawPager(screen_, pager);
  EXPECT_EQ(Status().rfind(" ..." + name.substr(name.size() - 27) + "  rows 1-1", 0), 0u);
}

// The keys always fit the status row: the name gives way, down to its end only.
TEST_F(PagerTest, LongNamesNeverPushTheKeysOffTheRow) {
  const std::string more = "  rows 1-24  Space: next page  Enter: next row  q: quit";
  const std::string end = "  rows 1-3  (end)  Space, Enter or q: quit";
  struct Case {
    std::size_t length;
    int rows;
    std::size_t kept;  // characters of the name's end shown after "..."; 0: the whole name
    std::string keys;
  } cases[] = {
      {24, 60, 0, more},                    // exactly the room left by the keys
      {25, 60, 21, more},                   // one more, and "..." takes the place of four
      {60, 60, 21, more}, {30, 3, 0, end},  // fewer keys: the 30 characters a name is given at most
      {60, 3, 27, end},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.length - 12, 'd') + "\\RANKING.ANS";
    ViewSource source = Source(c.rows);
    Pager pager = StartPager(source, name);
    DrawPager(screen_, pager);
    const std::string shown = c.kept == 0 ? name : "..." + name.substr(name.size() - c.kept);
    const std::string expected = " " + shown + c.keys;
    ASSERT_LE(expected.size(), 80u);
    EXPECT_EQ(Status(), expected + std::string(80 - expected.size(), ' ')) << c.length;
  }
}

TEST_F(PagerTest, RunPagerReadsKeysUntilTheEnd) {
  ViewSource source = Source(30);
  testing::QueueKeys(keys_, " q");
  RunPager(screen_, source, "B.ANS");
  ExpectPage(7, 30);
  // A script that runs out ends the program instead of waiting for a keyboard.
  ViewSource again = Source(60);
  testing::QueueKeys(keys_, " ");
  EXPECT_THROW(RunPager(screen_, again, "B.ANS"), ProgramEnd);
}

}  // namespace
}  // namespace kv::viewer
