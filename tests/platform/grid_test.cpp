#include "platform/grid.h"

#include <curses.h>
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/keyboard.h"
#include "support/grid_fixture.h"
#include "support/key_script.h"

namespace kv::platform {
namespace {

using kv::testing::GridAttr;
using kv::testing::GridText;
using ConsoleTest = kv::testing::GridTest;
using KeyboardTest = kv::testing::GridTest;

TEST_F(ConsoleTest, ResetGivesBlankGreyScreenAndCursorHome) {
  ScreenGrid[500] = Cell{'x', 0x1F};
  ConsoleGoto(7, 9);
  ResetScreen();
  EXPECT_EQ(CellAt(7, 21).ch, ' ');
  EXPECT_EQ(CellAt(7, 21).attr, 0x07);
  EXPECT_EQ(Console.row, 1);
  EXPECT_EQ(Console.column, 1);
  EXPECT_EQ(Console.attr, 0x07);
}

TEST_F(ConsoleTest, CellsFollowOneAnotherRowAfterRow) {
  EXPECT_EQ(&CellAt(1, 1), &ScreenGrid[0]);
  EXPECT_EQ(&CellAt(2, 1), &ScreenGrid[80]);
  EXPECT_EQ(&CellAt(25, 80), &ScreenGrid[1999]);
}

TEST_F(ConsoleTest, ColoursCombineLikeTextAttr) {
  struct Case {
    int foreground, background, attr;
  } cases[] = {{15, 1, 0x1F}, {0, 7, 0x70}, {14, 3, 0x3E}, {30, 1, 0x9E}, {16, 0, 0x80}};
  for (const Case& c : cases) {
    ConsoleSetColour(c.foreground, c.background);
    EXPECT_EQ(Console.attr, c.attr) << c.foreground << " on " << c.background;
  }
}

TEST_F(ConsoleTest, WriteUsesCursorAndColourAndMovesOn) {
  ConsoleGoto(3, 10);
  ConsoleSetColour(14, 1);
  ConsoleWrite("abc");
  EXPECT_EQ(GridText(3, 9, 5), " abc ");
  EXPECT_EQ(GridAttr(3, 10), 0x1E);
  EXPECT_EQ(GridAttr(3, 13), 0x07);
  EXPECT_EQ(Console.row, 3);
  EXPECT_EQ(Console.column, 13);
}

TEST_F(ConsoleTest, WritePastColumn80CarriesOnAtNextRowAndStopsAtTheBottom) {
  ConsoleGoto(1, 78);
  ConsoleWrite("12345");
  EXPECT_EQ(GridText(1, 78, 3), "123");
  EXPECT_EQ(GridText(2, 1, 3), "45 ");

  ConsoleGoto(25, 79);
  ConsoleWrite("xyz");
  EXPECT_EQ(GridText(25, 79, 2), "xy");
  EXPECT_EQ(GridText(1, 1, 1), " ");  // nothing wrapped round to the top
}

TEST_F(ConsoleTest, NewLineGoesToColumnOneOfTheNextRowWithoutScrolling) {
  ConsoleGoto(4, 30);
  ConsoleNewLine();
  EXPECT_EQ(Console.row, 5);
  EXPECT_EQ(Console.column, 1);
  ConsoleGoto(25, 30);
  CellAt(1, 1).ch = 'T';
  ConsoleNewLine();
  EXPECT_EQ(Console.row, 25);
  EXPECT_EQ(CellAt(1, 1).ch, 'T');
}

TEST_F(ConsoleTest, ClearFillsWithCurrentColourAndHomesCursor) {
  ConsoleSetColour(15, 4);
  ConsoleGoto(10, 10);
  ConsoleWrite("zz");
  ConsoleClear();
  EXPECT_EQ(GridText(10, 10, 2), "  ");
  EXPECT_EQ(GridAttr(10, 10), 0x4F);
  EXPECT_EQ(GridAttr(25, 80), 0x4F);
  EXPECT_EQ(Console.row, 1);
  EXPECT_EQ(Console.column, 1);
}

TEST_F(ConsoleTest, CursorVisibilityAndShape) {
  ConsoleCursor(true, CursorShape::Block);
  EXPECT_TRUE(Console.cursorVisible);
  EXPECT_EQ(Console.cursorShape, CursorShape::Block);
  ConsoleCursor(false, CursorShape::LowBar);
  EXPECT_FALSE(Console.cursorVisible);
  EXPECT_EQ(Console.cursorShape, CursorShape::LowBar);
}

TEST_F(KeyboardTest, ScriptSplitsIntoKeyTextsInOrder) {
  testing::QueueKeys(std::string("a") + ExtendedKey(kScanUp) + "\r" + ExtendedKey(kScanShiftTab) +
                     "\x1B");
  EXPECT_EQ(ReadKey(), "a");
  EXPECT_EQ(ReadKey(), std::string("\0H", 2));
  EXPECT_EQ(ReadKey(), "\r");
  EXPECT_EQ(ReadKey(), std::string("\0\x0F", 2));
  EXPECT_EQ(ReadKey(), "\x1B");
}

TEST_F(KeyboardTest, ExtendedKeysAreNulAndScanCode) {
  struct Case {
    char scan;
    int code;
  } cases[] = {{kScanUp, 72},     {kScanDown, 80},   {kScanLeft, 75},
               {kScanRight, 77},  {kScanHome, 71},   {kScanEnd, 79},
               {kScanInsert, 82}, {kScanDelete, 83}, {kScanShiftTab, 15}};
  for (const Case& c : cases) {
    std::string key = ExtendedKey(c.scan);
    ASSERT_EQ(key.size(), 2u);
    EXPECT_EQ(key[0], '\0');
    EXPECT_EQ(key[1], static_cast<char>(c.code));
  }
}

TEST_F(KeyboardTest, KeyWaitingDoesNotConsume) {
  EXPECT_FALSE(KeyWaiting());
  testing::QueueKeys("q");
  EXPECT_TRUE(KeyWaiting());
  EXPECT_TRUE(KeyWaiting());
  EXPECT_TRUE(WaitForKey(1000));
  EXPECT_EQ(ReadKey(), "q");
  EXPECT_FALSE(KeyWaiting());
  EXPECT_FALSE(WaitForKey(1000));  // no terminal: it does not wait
}

TEST_F(KeyboardTest, ReadingPastTheScriptEndsTheProgram) {
  testing::QueueKeys("x");
  EXPECT_EQ(ReadKey(), "x");
  EXPECT_THROW(ReadKey(), ProgramEnd);
  testing::ClearKeys();
  // No script and no terminal: still an ending, never a wait.
  EXPECT_THROW(ReadKey(), ProgramEnd);
}

TEST_F(KeyboardTest, ClearDropsWhatIsLeft) {
  testing::QueueKeys("abc");
  testing::ClearKeys();
  EXPECT_FALSE(KeyWaiting());
}

TEST(TerminalKeys, FunctionKeysBecomeDosKeyTexts) {
  struct Case {
    int curses;
    std::string text;
  } cases[] = {
      {KEY_UP, ExtendedKey(kScanUp)},
      {KEY_DOWN, ExtendedKey(kScanDown)},
      {KEY_LEFT, ExtendedKey(kScanLeft)},
      {KEY_RIGHT, ExtendedKey(kScanRight)},
      {KEY_HOME, ExtendedKey(kScanHome)},
      {KEY_END, ExtendedKey(kScanEnd)},
      {KEY_IC, ExtendedKey(kScanInsert)},
      {KEY_DC, ExtendedKey(kScanDelete)},
      {KEY_BTAB, ExtendedKey(kScanShiftTab)},
      {KEY_ENTER, "\r"},
      {KEY_BACKSPACE, "\b"},
      {KEY_F(1), ExtendedKey(59)},
      {KEY_MOUSE, ""},
      {KEY_RESIZE, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyTextOfTerminalKey(true, c.curses), c.text) << c.curses;
  }
}

TEST(TerminalKeys, TypedCharactersBecomeCp437Codes) {
  struct Case {
    unsigned ch;
    std::string text;
  } cases[] = {
      {'a', "a"},       {'\r', "\r"}, {'\n', "\r"},  {'\t', "\t"},
      {27, "\x1B"},     {8, "\b"},    {127, "\b"},   {0xE4, "\x84"},  // a-umlaut
      {0x2591, "\xB0"}, {0x20AC, ""}, {0x1F600, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyTextOfTerminalKey(false, c.ch), c.text) << c.ch;
  }
}

}  // namespace
}  // namespace kv::platform
