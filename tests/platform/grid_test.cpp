/*
 * Checks the 80 by 25 text grid and its console calls, the keyboard fed from a script, and, off
 * Windows, the path from ncurses key codes to DOS key texts. The console calls share the cursor
 * and colour kept in the grid, so a test sets these first, writes, then reads cells back. The
 * keyboard tests queue keys into a script the keyboard holds on to, and take them back through a
 * headless terminal. GoogleTest builds a new fixture for each test, so no cell, cursor position or
 * queued key carries over.
 */
#include "platform/grid.h"

#ifndef _WIN32
#include <curses.h>
#endif
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/keyboard.h"
#ifndef _WIN32
#include "platform/posix/terminal_host.h"
#endif
#include "platform/terminal.h"
#include "support/grid_reading.h"
#include "support/key_script.h"

namespace kv::platform {
namespace {

using kv::testing::GridAttr;
using kv::testing::GridText;

class ConsoleTest : public ::testing::Test {
 protected:
  Grid grid_;
};

// The keyboard is built from keys_, so keys_ must stay declared before it: members are initialised
// in declaration order.
class KeyboardTest : public ::testing::Test {
 protected:
  KeyScript keys_;
  Keyboard keyboard_{keys_};
  Terminal terminal_{TerminalUse::Headless};
  Grid grid_;
};

TEST_F(ConsoleTest, AFreshGridIsBlankGreyWithTheCursorHome) {
  // Cell 500 is row 7, column 21, since (7 - 1) * 80 + (21 - 1) = 500. It and the cursor are
  // changed first so that the assignment has something to reset.
  grid_.cells[500] = Cell{'x', 0x1F};
  ConsoleGoto(grid_, 7, 9);
  grid_ = Grid{};
  EXPECT_EQ(CellAt(grid_, 7, 21).ch, ' ');
  EXPECT_EQ(CellAt(grid_, 7, 21).attr, 0x07);
  for (const Cell& cell : grid_.cells) {
    EXPECT_EQ(cell.ch, ' ');
    EXPECT_EQ(cell.attr, 0x07);
  }
  EXPECT_EQ(grid_.console.row, 1);
  EXPECT_EQ(grid_.console.column, 1);
  EXPECT_EQ(grid_.console.attr, 0x07);
}

// Rows and columns count from 1 while the array counts from 0, so the last cell is (25 - 1) * 80 +
// 79 = 1999. Comparing addresses shows that CellAt refers to the stored cell, not a copy.
TEST_F(ConsoleTest, CellsFollowOneAnotherRowAfterRow) {
  EXPECT_EQ(&CellAt(grid_, 1, 1), &grid_.cells[0]);
  EXPECT_EQ(&CellAt(grid_, 2, 1), &grid_.cells[80]);
  EXPECT_EQ(&CellAt(grid_, 25, 80), &grid_.cells[1999]);
}

TEST_F(ConsoleTest, ColoursCombineLikeTextAttr) {
  struct Case {
    // The background goes in the high four bits and the foreground in the low four. A foreground
    // of 16 or more sets the top bit: 30 is 16 + 14, so on background 1 it gives 0x80 + 0x10 +
    // 0x0E = 0x9E.
    int foreground, background, attr;
  } cases[] = {{15, 1, 0x1F}, {0, 7, 0x70}, {14, 3, 0x3E}, {30, 1, 0x9E}, {16, 0, 0x80}};
  for (const Case& c : cases) {
    ConsoleSetColour(grid_, c.foreground, c.background);
    EXPECT_EQ(grid_.console.attr, c.attr) << c.foreground << " on " << c.background;
  }
}

TEST_F(ConsoleTest, WriteUsesCursorAndColourAndMovesOn) {
  ConsoleGoto(grid_, 3, 10);
  ConsoleSetColour(grid_, 14, 1);
  ConsoleWrite(grid_, "abc");
  EXPECT_EQ(GridText(grid_, 3, 9, 5), " abc ");
  EXPECT_EQ(GridAttr(grid_, 3, 10), 0x1E);
  // The cursor now stands on column 13, which has not been written, so it keeps the default grey:
  // setting a colour affects later writes only.
  EXPECT_EQ(GridAttr(grid_, 3, 13), 0x07);
  EXPECT_EQ(grid_.console.row, 3);
  EXPECT_EQ(grid_.console.column, 13);
}

TEST_F(ConsoleTest, WritePastColumn80CarriesOnAtNextRowAndStopsAtTheBottom) {
  ConsoleGoto(grid_, 1, 78);
  ConsoleWrite(grid_, "12345");
  EXPECT_EQ(GridText(grid_, 1, 78, 3), "123");
  EXPECT_EQ(GridText(grid_, 2, 1, 3), "45 ");

  // Only two cells are left from here, so the z has nowhere to go and is dropped.
  ConsoleGoto(grid_, 25, 79);
  ConsoleWrite(grid_, "xyz");
  EXPECT_EQ(GridText(grid_, 25, 79, 2), "xy");
  EXPECT_EQ(GridText(grid_, 1, 1, 1), " ");  // nothing wrapped round to the top
}

TEST_F(ConsoleTest, NewLineGoesToColumnOneOfTheNextRowWithoutScrolling) {
  ConsoleGoto(grid_, 4, 30);
  ConsoleNewLine(grid_);
  EXPECT_EQ(grid_.console.row, 5);
  EXPECT_EQ(grid_.console.column, 1);
  ConsoleGoto(grid_, 25, 30);
  // A mark in the top row would move or vanish if a new line on row 25 scrolled the grid.
  CellAt(grid_, 1, 1).ch = 'T';
  ConsoleNewLine(grid_);
  EXPECT_EQ(grid_.console.row, 25);
  EXPECT_EQ(CellAt(grid_, 1, 1).ch, 'T');
}

TEST_F(ConsoleTest, ClearFillsWithCurrentColourAndHomesCursor) {
  ConsoleSetColour(grid_, 15, 4);
  ConsoleGoto(grid_, 10, 10);
  ConsoleWrite(grid_, "zz");
  ConsoleClear(grid_);
  EXPECT_EQ(GridText(grid_, 10, 10, 2), "  ");
  EXPECT_EQ(GridAttr(grid_, 10, 10), 0x4F);
  // This cell was never written to, so its colour shows that clearing fills the whole grid with
  // the current colour, not just the used part.
  EXPECT_EQ(GridAttr(grid_, 25, 80), 0x4F);
  EXPECT_EQ(grid_.console.row, 1);
  EXPECT_EQ(grid_.console.column, 1);
}

TEST_F(ConsoleTest, CursorVisibilityAndShape) {
  ConsoleCursor(grid_, true, CursorShape::Block);
  EXPECT_TRUE(grid_.console.cursorVisible);
  EXPECT_EQ(grid_.console.cursorShape, CursorShape::Block);
  // The shape is stored even when the cursor is being hidden.
  ConsoleCursor(grid_, false, CursorShape::LowBar);
  EXPECT_FALSE(grid_.console.cursorVisible);
  EXPECT_EQ(grid_.console.cursorShape, CursorShape::LowBar);
}

TEST_F(KeyboardTest, ScriptSplitsIntoKeyTextsInOrder) {
  testing::QueueKeys(
      keys_, std::string("a") + ExtendedKey(kScanUp) + "\r" + ExtendedKey(kScanShiftTab) + "\x1B");
  EXPECT_EQ(keyboard_.ReadKey(terminal_, grid_).Text(), "a");
  // The length is given because a plain literal would end at its leading NUL. H is character 72,
  // the scan code of Up.
  EXPECT_EQ(keyboard_.ReadKey(terminal_, grid_).Text(), std::string("\0H", 2));
  EXPECT_EQ(keyboard_.ReadKey(terminal_, grid_).Text(), "\r");
  EXPECT_EQ(keyboard_.ReadKey(terminal_, grid_).Text(), std::string("\0\x0F", 2));
  EXPECT_EQ(keyboard_.ReadKey(terminal_, grid_).Text(), "\x1B");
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
  EXPECT_FALSE(keyboard_.KeyWaiting(terminal_));
  testing::QueueKeys(keys_, "q");
  EXPECT_TRUE(keyboard_.KeyWaiting(terminal_));
  EXPECT_TRUE(keyboard_.KeyWaiting(terminal_));
  // A successful wait leaves the key in place as well; only the ReadKey that follows takes it.
  EXPECT_TRUE(keyboard_.WaitForKey(terminal_, 1000));
  EXPECT_EQ(keyboard_.ReadKey(terminal_, grid_).Text(), "q");
  EXPECT_FALSE(keyboard_.KeyWaiting(terminal_));
  EXPECT_FALSE(keyboard_.WaitForKey(terminal_, 1000));  // no terminal: it does not wait
}

TEST_F(KeyboardTest, ReadingPastTheScriptEndsTheProgram) {
  testing::QueueKeys(keys_, "x");
  EXPECT_EQ(keyboard_.ReadKey(terminal_, grid_).Text(), "x");
  EXPECT_THROW(keyboard_.ReadKey(terminal_, grid_), ProgramEnd);
  // No script and no terminal: still an ending, never a wait.
  Keyboard terminalKeys;
  EXPECT_THROW(terminalKeys.ReadKey(terminal_, grid_), ProgramEnd);
}

TEST_F(KeyboardTest, TheScriptIsReadAsItStands) {
  testing::QueueKeys(keys_, "abc");
  // Emptying the script after queueing leaves the keyboard with nothing, so it reads the shared
  // script and holds no copy of its own.
  keys_.keys.clear();
  EXPECT_FALSE(keyboard_.KeyWaiting(terminal_));
}

// The ncurses key codes; a Windows build has no ncurses (its console keys: tests/platform/windows).
#ifndef _WIN32
// The DOS key text of a key as ncurses decoded it, through the POSIX host and the key table.
std::string KeyTextOfTerminalKey(bool functionKey, unsigned key) {
  return KeyOfHostKey(posix::HostKeyOfCursesKey(functionKey, key)).Text();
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
    // The flag marks the number as an ncurses key code, not a character. Mouse and resize events
    // come out as an empty text, meaning no DOS key.
    EXPECT_EQ(KeyTextOfTerminalKey(true, c.curses), c.text) << c.curses;
  }
}

TEST(TerminalKeys, TypedCharactersBecomeCp437Codes) {
  struct Case {
    // These are Unicode code points. LF becomes CR, 8 and 127 both become backspace, and
    // characters that code page 437 lacks, such as the euro sign, give an empty text.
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

#endif  // _WIN32

}  // namespace
}  // namespace kv::platform
