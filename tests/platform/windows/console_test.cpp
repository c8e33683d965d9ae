// The Windows console back end through a fake console: what the screen writes with the Win32
// calls, and the keys it makes of console input records.
#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "platform/windows/console.h"
#include "platform/windows/host.h"

namespace kv::platform::windows {
namespace {

// Records what the screen hands the console and plays back input records. A window of 80 x 25
// unless a test sets another.
class FakeConsole final : public ConsoleCalls {
 public:
  bool attached = true;
  int columns = 80;
  int rows = 25;
  // True between Begin and End, which lets a test see whether the console is held at the moment.
  bool begun = false;
  int ends = 0;
  // Each entry is a full grid of 25 x 80 cells, the newest last.
  std::vector<std::vector<CHAR_INFO>> frames;
  // Zero-based, column in X and row in Y; -1 stands until the first SetCursor.
  COORD cursor{-1, -1};
  DWORD cursorSize = 0;
  bool cursorVisible = false;
  std::deque<INPUT_RECORD> input;
  int waits = 0;  // waits that found no input

  bool Attached() override { return attached; }
  bool WindowSize(int& c, int& r) override {
    c = columns;
    r = rows;
    return true;
  }
  bool Begin() override {
    begun = true;
    return true;
  }
  void End() override {
    // An End with no Begin before it, such as a second one in a row, is not counted.
    if (begun) ++ends;
    begun = false;
  }
  bool WriteOutput(const CHAR_INFO* cells) override {
    // The cells are copied, so a frame stays as it was written whatever the caller does with its
    // buffer afterwards.
    frames.emplace_back(cells, cells + kScreenRows * kScreenColumns);
    return true;
  }
  void SetCursor(COORD position, DWORD size, bool visible) override {
    cursor = position;
    cursorSize = size;
    cursorVisible = visible;
  }
  // Answers at once instead of waiting out the time, so an empty queue cannot hold up a test.
  bool WaitForInput(DWORD /*milliseconds*/) override {
    if (input.empty()) ++waits;
    return !input.empty();
  }
  bool ReadInput(INPUT_RECORD& record) override {
    if (input.empty()) return false;  // as a console that went away
    record = input.front();
    input.pop_front();
    return true;
  }
  // Hands out a copy; the records stay queued for ReadInput.
  std::vector<INPUT_RECORD> PeekInput() override { return {input.begin(), input.end()}; }

  // Row and column count from 1 as on the grid, so (25, 80) is element 1999. At least one frame
  // must have been written, since back() of an empty vector is undefined.
  const CHAR_INFO& Shown(int row, int column) const {
    return frames.back()[(row - 1) * kScreenColumns + (column - 1)];
  }
};

// The DOS key text of a console key event, through the Windows host and the key table.
std::string KeyTextOfKeyEvent(const KEY_EVENT_RECORD& key) {
  return KeyOfHostKey(HostKeyOfKeyEvent(key)).Text();
}

// The defaults make a single press with no modifier. A test names the virtual key where the
// character and scan code alone do not describe the event.
INPUT_RECORD Key(wchar_t ch, WORD scan, DWORD state = 0, WORD virtualKey = 0, WORD repeat = 1,
                 BOOL down = TRUE) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down;
  record.Event.KeyEvent.wRepeatCount = repeat;
  record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
  record.Event.KeyEvent.wVirtualScanCode = scan;
  record.Event.KeyEvent.uChar.UnicodeChar = ch;
  record.Event.KeyEvent.dwControlKeyState = state;
  return record;
}

// Only the event carries the new size; the fake's window keeps its own columns and rows, so a
// repaint comes from the event itself.
INPUT_RECORD Resize(SHORT columns, SHORT rows) {
  INPUT_RECORD record{};
  record.EventType = WINDOW_BUFFER_SIZE_EVENT;
  record.Event.WindowBufferSizeEvent.dwSize = COORD{columns, rows};
  return record;
}

class WindowsConsole : public ::testing::Test {
 protected:
  // Put in place before the test body runs, because the tests make their Terminal without naming a
  // host and it reaches the console through these calls.
  void SetUp() override { UseConsoleCalls(&console_); }
  // Runs before console_ is destroyed with the fixture, so the pointer given in SetUp is replaced
  // while it is still good.
  void TearDown() override { UseConsoleCalls(nullptr); }

  FakeConsole console_;
  Grid grid_;
};

TEST_F(WindowsConsole, TheGridGoesWholeAsCp437GlyphsWithItsAttributeBytes) {
  ConsoleSetColour(grid_, 14, 1);  // yellow on blue: 0x1E
  ConsoleGoto(grid_, 1, 1);
  // Code page 437 bytes for a double-line top left corner, a horizontal line and a top right
  // corner.
  ConsoleWrite(grid_, "\xC9\xCD\xBB");
  ConsoleGoto(grid_, 25, 80);
  ConsoleSetColour(grid_, 15, 4);
  ConsoleWrite(grid_, "\x01");
  // Moved after the last write, because the cursor of the first frame is taken from where the
  // grid's cursor stands at Start.
  ConsoleGoto(grid_, 3, 5);
  ConsoleCursor(grid_, true, CursorShape::Block);
  Terminal terminal;
  ASSERT_TRUE(terminal.Start(grid_)) << terminal.WhyNoScreen();
  ASSERT_EQ(console_.frames.size(), 1u);
  EXPECT_EQ(console_.Shown(1, 1).Char.UnicodeChar, L'\u2554');
  EXPECT_EQ(console_.Shown(1, 2).Char.UnicodeChar, L'\u2550');
  EXPECT_EQ(console_.Shown(1, 3).Char.UnicodeChar, L'\u2557');
  // Background in the high four bits, foreground in the low: 1 * 16 + 14 = 0x1E. The cell at the
  // far corner is 4 * 16 + 15 = 0x4F.
  EXPECT_EQ(console_.Shown(1, 1).Attributes, 0x1E);
  EXPECT_EQ(console_.Shown(25, 80).Char.UnicodeChar, L'\u263A');  // code 1, the smiling face
  EXPECT_EQ(console_.Shown(25, 80).Attributes, 0x4F);
  EXPECT_EQ(console_.Shown(2, 1).Char.UnicodeChar, L' ');
  // An untouched cell is a blank in light grey on black.
  EXPECT_EQ(console_.Shown(2, 1).Attributes, 0x07);
  // Row 3, column 5 of the grid becomes X 4, Y 2, as the console counts from zero.
  EXPECT_EQ(console_.cursor.X, 4);
  EXPECT_EQ(console_.cursor.Y, 2);
  // Win32 gives the cursor's height as a percentage of the cell, so a block is 100.
  EXPECT_EQ(console_.cursorSize, 100u);
  EXPECT_TRUE(console_.cursorVisible);

  // Nothing changed, nothing sent; a change sends the grid again.
  terminal.Present(grid_);
  // Here an unchanged grid makes no WriteOutput call at all, and a single changed cell makes one
  // with all 2000 cells.
  EXPECT_EQ(console_.frames.size(), 1u);
  ConsoleGoto(grid_, 2, 1);
  // 0x84 is a-umlaut in code page 437.
  ConsoleWrite(grid_, "\x84");
  terminal.Present(grid_);
  ASSERT_EQ(console_.frames.size(), 2u);
  EXPECT_EQ(console_.Shown(2, 1).Char.UnicodeChar, L'\u00E4');
  terminal.Stop();
  EXPECT_EQ(console_.ends, 1);
}

TEST_F(WindowsConsole, BlinkingCellsBlinkInTheirBackgroundAndTheBlinkBitIsNoBrightBackground) {
  // Adding 16 to the foreground asks for blinking and sets bit 0x80: 0x80 + 2 * 16 + 12 = 0xAC.
  ConsoleSetColour(grid_, 16 + 12, 2);  // blinking light red on green: 0xAC
  ConsoleWrite(grid_, "X");
  // The console would read bit 0x80 as a bright background, so it is taken off: 0xAC becomes 0x2C,
  // light red on plain green.
  EXPECT_EQ(ConsoleCell(CellAt(grid_, 1, 1), false).Attributes, 0x2C);
  EXPECT_EQ(ConsoleCell(CellAt(grid_, 1, 1), false).Char.UnicodeChar, L'X');
  // With true the cell is in its blanked phase: a space that keeps the green background.
  EXPECT_EQ(ConsoleCell(CellAt(grid_, 1, 1), true).Char.UnicodeChar, L' ');
  // Only the background half is compared, since a space shows no foreground.
  EXPECT_EQ(ConsoleCell(CellAt(grid_, 1, 1), true).Attributes & 0xF0, 0x20);
}

TEST_F(WindowsConsole, HeadlessWithTheReasonWhenNoConsoleOrTooSmall) {
  struct Case {
    bool attached;
    int columns;
    int rows;
    std::string why;
  } cases[] = {
      {false, 80, 25, "standard input and output are not a console"},
      {true, 79, 25, "the console window is 79 x 25, smaller than 80 x 25"},
      {true, 120, 24, "the console window is 120 x 24, smaller than 80 x 25"},
  };
  // The fixture is set up once for the whole test, so each case sets all three values anew.
  for (const Case& c : cases) {
    console_.attached = c.attached;
    console_.columns = c.columns;
    console_.rows = c.rows;
    Terminal terminal;
    EXPECT_FALSE(terminal.Start(grid_));
    EXPECT_FALSE(terminal.Shown());
    EXPECT_EQ(terminal.WhyNoScreen(), c.why);
    // The checks come before the console is taken over, so a refused start leaves it untouched.
    EXPECT_FALSE(console_.begun);
    EXPECT_TRUE(console_.frames.empty());
  }
  // The console is made good again below, which leaves the headless use as the only reason not to
  // show a screen.
  Terminal headless(TerminalUse::Headless);
  console_.attached = true;
  console_.columns = 80;
  console_.rows = 25;
  EXPECT_FALSE(headless.Start(grid_));
  EXPECT_EQ(headless.WhyNoScreen(), "this run keeps its screen headless");
}

TEST_F(WindowsConsole, KeysFromInputRecordsWithTheirScanCodes) {
  Terminal terminal;
  ASSERT_TRUE(terminal.Start(grid_));
  Keyboard keyboard;
  console_.input = {
      Key(0, 72, ENHANCED_KEY, VK_UP),        // the Up arrow
      Key(0, 42, SHIFT_PRESSED, VK_SHIFT),    // a lone shift: no key
      Key(L'a', 30, 0, 'A', 1, FALSE),        // a key let go: no key
      Key(L'\u00E9', 18),                     // e-acute, typed
      Key(L'\t', 15, SHIFT_PRESSED, VK_TAB),  // Shift-Tab
      Resize(100, 40),
      Key(0, 59, 0, VK_F1),  // F1
      Key(L'\r', 28, 0, VK_RETURN),
      Key(L'\u20AC', 18),        // the euro sign: not in code page 437
      Key(L'x', 45, 0, 'X', 3),  // held down: three of it
  };
  EXPECT_TRUE(keyboard.KeyWaiting(terminal));
  // An extended key's text is a zero byte followed by the scan code, here 72 for Up.
  EXPECT_EQ(keyboard.ReadKey(terminal, grid_).Text(), ExtendedKey(kScanUp));
  // This read passes over the lone shift and the released A to reach e-acute, 0x82 in code page
  // 437.
  EXPECT_EQ(keyboard.ReadKey(terminal, grid_).Text(), "\x82");
  EXPECT_EQ(keyboard.ReadKey(terminal, grid_).Text(), ExtendedKey(kScanShiftTab));
  // Counted just before the read that meets the resize record on its way to F1. The grid has not
  // changed, so any new frame is due to the resize.
  const std::size_t framesBeforeResize = console_.frames.size();
  EXPECT_EQ(keyboard.ReadKey(terminal, grid_).Text(), ExtendedKey(59));
  EXPECT_GT(console_.frames.size(), framesBeforeResize) << "a resize repaints the whole grid";
  EXPECT_EQ(keyboard.ReadKey(terminal, grid_).Text(), "\r");
  // The euro sign has no code and is passed over without an empty key being returned.
  EXPECT_EQ(keyboard.ReadKey(terminal, grid_).Text(), "x");
  // One record with a repeat count of 3 gives three keys. After the first, the other two must
  // still count as waiting, and only after the third is nothing left.
  EXPECT_TRUE(keyboard.KeyWaiting(terminal));
  EXPECT_EQ(keyboard.ReadKey(terminal, grid_).Text(), "x");
  EXPECT_EQ(keyboard.ReadKey(terminal, grid_).Text(), "x");
  EXPECT_FALSE(keyboard.KeyWaiting(terminal));
}

TEST_F(WindowsConsole, KeyTextsOfKeyEvents) {
  struct Case {
    INPUT_RECORD record;
    // Empty where the event gives no key: Ctrl or Caps Lock alone, or a character such as U+4E00
    // that code page 437 lacks.
    std::string text;
  } cases[] = {
      {Key(0, 80, ENHANCED_KEY, VK_DOWN), ExtendedKey(kScanDown)},
      {Key(0, 71, ENHANCED_KEY, VK_HOME), ExtendedKey(kScanHome)},
      {Key(0, 83, ENHANCED_KEY, VK_DELETE), ExtendedKey(kScanDelete)},
      {Key(0, 68, 0, VK_F10), ExtendedKey(68)},
      {Key(L'\b', 14, 0, VK_BACK), "\b"},
      {Key(L'\x1B', 1, 0, VK_ESCAPE), "\x1B"},
      {Key(L'\t', 15, 0, VK_TAB), "\t"},
      {Key(L'x', 45, LEFT_ALT_PRESSED, 'X'), ExtendedKey(45)},           // Alt-X, as DOS has it
      {Key(L'@', 16, RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED, 'Q'), "@"},  // AltGr types
      {Key(L'\u00DC', 22), "\x9A"},                                      // U-umlaut
      {Key(0, 1, 0, VK_ESCAPE), "\x1B"},  // the keys a console may give without their character
      {Key(0, 28, 0, VK_RETURN), "\r"},
      {Key(0, 14, 0, VK_BACK), "\b"},
      {Key(0, 15, SHIFT_PRESSED, VK_TAB), ExtendedKey(kScanShiftTab)},
      {Key(0, 29, LEFT_CTRL_PRESSED, VK_CONTROL), ""},
      {Key(0, 58, 0, VK_CAPITAL), ""},
      {Key(L'\u4E00', 0), ""},
  };
  for (const Case& c : cases) {
    // AltGr reaches a program as right Alt with left Ctrl, so that pair must give the typed
    // character, while left Alt with X gives the extended key with X's scan code, 45.
    EXPECT_EQ(KeyTextOfKeyEvent(c.record.Event.KeyEvent), c.text)
        << "scan " << c.record.Event.KeyEvent.wVirtualScanCode;
  }
}

TEST_F(WindowsConsole, AConsoleThatGoesAwayEndsTheReadAsAHangUp) {
  Terminal terminal;
  // Started on the working console, so that the loss comes while the screen is shown.
  ASSERT_TRUE(terminal.Start(grid_));
  Keyboard keyboard;
  // WaitForInput says a record is there; reading it fails.
  class Gone final : public ConsoleCalls {
   public:
    explicit Gone(FakeConsole& base) : base_(base) {}
    bool Attached() override { return true; }
    bool WindowSize(int& c, int& r) override { return base_.WindowSize(c, r); }
    // Begin and End do nothing here, which keeps the fixture's own counts out of it.
    bool Begin() override { return true; }
    void End() override {}
    bool WriteOutput(const CHAR_INFO* cells) override { return base_.WriteOutput(cells); }
    void SetCursor(COORD p, DWORD s, bool v) override { base_.SetCursor(p, s, v); }
    bool WaitForInput(DWORD /*milliseconds*/) override { return true; }
    bool ReadInput(INPUT_RECORD& /*record*/) override { return false; }
    std::vector<INPUT_RECORD> PeekInput() override { return {}; }

   private:
    FakeConsole& base_;
  } gone_console(console_);
  UseConsoleCalls(&gone_console);
  try {
    keyboard.ReadKey(terminal, grid_);
    // Reached only if ReadKey returns, which must not happen: the failed read has to leave it as a
    // ProgramEnd.
    ADD_FAILURE() << "no key could be read, yet one came";
  } catch (const ProgramEnd& end) {
    // 128 + 1, the status a shell gives a program ended by SIGHUP.
    EXPECT_EQ(end.status, 129);
  }
  // gone_console is declared after the terminal and so is destroyed before it. The terminal's
  // destructor gives the console back through the current calls, which must be the fixture's by
  // then.
  UseConsoleCalls(&console_);
}

TEST(ConsoleEvents, EachEndsWithTheStatusOfTheSignalItStandsFor) {
  struct Case {
    DWORD event;
    int status;
  };
  // The statuses are 128 plus a signal number: 2 for interrupt, 3 for quit, 1 for hang-up, 15 for
  // terminate. Events 7 and 100 are not among the five that end the program and give 0.
  for (const Case& c :
       {Case{CTRL_C_EVENT, 130}, Case{CTRL_BREAK_EVENT, 131}, Case{CTRL_CLOSE_EVENT, 129},
        Case{CTRL_LOGOFF_EVENT, 143}, Case{CTRL_SHUTDOWN_EVENT, 143}, Case{7, 0}, Case{100, 0}}) {
    EXPECT_EQ(ConsoleEventStatus(c.event), c.status) << "event " << c.event;
  }
}

// What the handler does before the process ends, as a signal's handler does on Linux: the
// console as it was before the screen, and no temporary file of a bulletin left.
TEST_F(WindowsConsole, AnEndingEventGivesTheConsoleBackAndLeavesNoTemporary) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("kv-event-" + std::to_string(GetCurrentProcessId()));
  // The process id keeps runs at the same time apart; a directory left by an earlier process with
  // the same id is emptied first, as the counts below need an empty one.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string target = dir.string() + "\\RANK.ANS";
  Terminal terminal;
  ASSERT_TRUE(terminal.Start(grid_));
  {
    // Kept open in its own block, so the event finds a bulletin half written and the file object
    // is destroyed before the directory is checked.
    OutputFile pending(Drives{}, target);
    pending.Write("half a bulletin");
    std::vector<fs::path> temporaries;
    for (const auto& entry : fs::directory_iterator(dir)) temporaries.push_back(entry.path());
    ASSERT_EQ(temporaries.size(), 1u);

    // Called directly, as no real console event can be raised on the fake.
    CleanUpForConsoleEvent();
    EXPECT_EQ(console_.ends, 1);
    EXPECT_FALSE(console_.begun);
    // Gone, or going as the process ends: it opens no more.
    const HANDLE reopened = CreateFileW(temporaries[0].c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    // The open grants every kind of sharing, so it is not refused for want of that on this side.
    EXPECT_EQ(reopened, INVALID_HANDLE_VALUE);
    // If the file did open, the test has failed already; closing the handle keeps it from
    // hindering the removal of the directory.
    if (reopened != INVALID_HANDLE_VALUE) CloseHandle(reopened);
  }
  // The console is given back once, however the program goes on to end.
  terminal.Stop();
  EXPECT_EQ(console_.ends, 1);
  // Checked after the unfinished OutputFile is gone: destroying it must neither leave a temporary
  // nor put half a bulletin under the target's name.
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_FALSE(fs::exists(target));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kv::platform::windows
