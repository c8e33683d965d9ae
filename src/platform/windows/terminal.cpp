// The screen on a Windows console: the grid written whole with WriteConsoleOutputW into a
// screen buffer of the program's own, or nothing when headless.
#include "platform/terminal.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/blink.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/windows/console.h"
#include "platform/windows/host.h"

namespace kv::platform {

namespace windows {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
extern SRWLOCK endingLock;

namespace {

// The Win32 side of ConsoleCalls. Begin saves the old buffer and input mode and End puts them
// back, while the input calls fetch the standard handle anew each time and so do not depend on
// Begin.
class RealConsole final : public ConsoleCalls {
 public:
  // GetConsoleMode fails on a file or a pipe, so redirecting either input or output is enough to
  // give false.
  bool Attached() override {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0 &&
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  }

  bool WindowSize(int& columns, int& rows) override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) == 0) return false;
    // The window's edges are inclusive, hence the + 1: Left 0 and Right 79 make 80 columns.
    columns = info.srWindow.Right - info.srWindow.Left + 1;
    rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    return true;
  }

  bool Begin() override {
    input_ = GetStdHandle(STD_INPUT_HANDLE);
    original_ = GetStdHandle(STD_OUTPUT_HANDLE);
    if (GetConsoleMode(input_, &inputMode_) == 0) return false;
    const HANDLE screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                    CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (screen == INVALID_HANDLE_VALUE) return false;
    // The window first, as a buffer may not be smaller than its window.
    const SMALL_RECT window{0, 0, kScreenColumns - 1, kScreenRows - 1};
    SetConsoleWindowInfo(screen, TRUE, &window);
    SetConsoleScreenBufferSize(screen, COORD{kScreenColumns, kScreenRows});
    // Asked again because the first call fails where the new buffer began smaller than the window
    // wanted; by now the buffer has grown to hold it.
    SetConsoleWindowInfo(screen, TRUE, &window);
    if (SetConsoleActiveScreenBuffer(screen) == 0) {
      CloseHandle(screen);
      return false;
    }
    // Line input and echo are left out, so keys arrive one by one. Window input puts resize
    // records in the queue for the keyboard code, and processed input keeps Ctrl-C an event for
    // OnConsoleEvent instead of a key.
    SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_PROCESSED_INPUT);
    // Stored last: whoever finds a handle here in End also finds original_ and inputMode_ filled
    // in.
    screen_.store(screen);
    return true;
  }

  void End() override {
    // The exchange gives the handle to one caller only. Stop and the console's event thread may
    // both come here, and the later one finds INVALID_HANDLE_VALUE and leaves.
    const HANDLE screen = screen_.exchange(INVALID_HANDLE_VALUE);
    if (screen == INVALID_HANDLE_VALUE) return;
    SetConsoleActiveScreenBuffer(original_);
    SetConsoleMode(input_, inputMode_);
    CloseHandle(screen);
  }

  bool WriteOutput(const CHAR_INFO* cells) override {
    SMALL_RECT region{0, 0, kScreenColumns - 1, kScreenRows - 1};
    return WriteConsoleOutputW(screen_.load(), cells, COORD{kScreenColumns, kScreenRows},
                               COORD{0, 0}, &region) != 0;
  }

  void SetCursor(COORD position, DWORD size, bool visible) override {
    const HANDLE screen = screen_.load();
    const CONSOLE_CURSOR_INFO info{size, visible ? TRUE : FALSE};
    SetConsoleCursorInfo(screen, &info);
    SetConsoleCursorPosition(screen, position);
  }

  // True means that some record is waiting, not that it is a key; a timeout and a failed wait both
  // give false.
  bool WaitForInput(DWORD milliseconds) override {
    return WaitForSingleObject(GetStdHandle(STD_INPUT_HANDLE), milliseconds) == WAIT_OBJECT_0;
  }

  bool ReadInput(INPUT_RECORD& record) override {
    DWORD read = 0;
    return ReadConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), &record, 1, &read) != 0 && read == 1;
  }

  // The records stay in the queue. A failure looks like an empty queue, and the list is cut to the
  // number really read, which may be below the count asked for.
  std::vector<INPUT_RECORD> PeekInput() override {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD count = 0;
    if (GetNumberOfConsoleInputEvents(input, &count) == 0 || count == 0) return {};
    std::vector<INPUT_RECORD> records(count);
    DWORD read = 0;
    if (PeekConsoleInputW(input, records.data(), count, &read) == 0) return {};
    records.resize(read);
    return records;
  }

 private:
  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE original_ = INVALID_HANDLE_VALUE;
  DWORD inputMode_ = 0;
  std::atomic<HANDLE> screen_{INVALID_HANDLE_VALUE};
};

// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<ConsoleCalls*> chosenCalls{nullptr};
// The console a Terminal shows, for the event handler to give back at the end.
std::atomic<ConsoleCalls*> shownConsole{nullptr};
std::atomic<bool> resizePending{false};
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

constexpr int kCells = kScreenRows * kScreenColumns;
constexpr DWORD kBlockCursor = 100;  // percent of the cell the cursor fills
constexpr DWORD kLowBarCursor = 15;

// The console's event handler: for an event that ends the program, nothing is made after the
// clean-up, and the process ends there with the event's status.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  // Status 0 marks an event that does not end the program; FALSE then passes it on to the next
  // handler.
  const int status = ConsoleEventStatus(event);
  if (status == 0) return FALSE;
  // Never let go: no temporary file is made after this, and the process ends here.
  AcquireSRWLockExclusive(&endingLock);
  CleanUpForConsoleEvent();
  ExitProcess(static_cast<UINT>(status));
}

}  // namespace

// Each with the status its POSIX counterpart gives: Ctrl-C as SIGINT, Ctrl-Break as SIGQUIT, a
// closed window as SIGHUP, a log-off or a shut-down as SIGTERM.
int ConsoleEventStatus(DWORD event) {
  // The shell's convention of 128 plus the signal's number: Ctrl-C gives 130, a closed window 129,
  // a log-off 143.
  switch (event) {
    case CTRL_C_EVENT:
      return 128 + 2;
    case CTRL_BREAK_EVENT:
      return 128 + 3;
    case CTRL_CLOSE_EVENT:
      return 128 + 1;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      return 128 + 15;
    default:
      return 0;
  }
}

// OnConsoleEvent calls this with endingLock held exclusively, so no step under EndingSignalsHeld
// is halfway while the temporary files are removed.
void CleanUpForConsoleEvent() {
  RestoreConsoleForEnding();
  RemovePendingTempFiles();
  std::fflush(stderr);
}

ConsoleCalls& Console() {
  static RealConsole real;
  ConsoleCalls* chosen = chosenCalls.load();
  return chosen != nullptr ? *chosen : real;
}

// Null brings the real console back. Only the pointer is kept, so the object must outlive its use,
// also by a Terminal already started on it, which holds its own copy.
void UseConsoleCalls(ConsoleCalls* calls) {
  chosenCalls.store(calls);
}

// Only a flag is set, as no grid is at hand here; Present takes it up and redraws.
void NoteResize() {
  resizePending.store(true);
}

void RestoreConsoleForEnding() {
  if (ConsoleCalls* shown = shownConsole.exchange(nullptr)) shown->End();
}

CHAR_INFO ConsoleCell(const Cell& cell, bool blanked) {
  CHAR_INFO shown{};
  const unsigned char ch = blanked ? ' ' : cell.ch;
  shown.Char.UnicodeChar = static_cast<wchar_t>(ch == 0 ? U' ' : Cp437ToUnicode(ch));
  // Bit 7 asks for blinking in a text-mode attribute, but the console would show it as a bright
  // background. It is dropped, so 0x9F is sent as 0x1F, and blinking is done by blanking the
  // character.
  shown.Attributes = static_cast<WORD>(cell.attr & 0x7F);
  return shown;
}

}  // namespace windows

struct TerminalState {
  bool headless = false;
  bool started = false;
  bool shown = false;
  std::string whyNoScreen;
  windows::ConsoleCalls* calls = nullptr;
  std::array<CHAR_INFO, windows::kCells> sent{};
  // While false, the next PresentGrid writes the grid even if no cell differs from `sent`.
  bool sentValid = false;
  COORD cursorSent{-1, -1};
  DWORD cursorSizeSent = 0;
  // Neither 0 nor 1, so the first frame always sends the cursor.
  int cursorVisibleSent = -1;
  BlinkPhase blink;
};

namespace {

bool SameCell(const CHAR_INFO& a, const CHAR_INFO& b) {
  return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
}

void PresentGrid(TerminalState& state, const Grid& grid) {
  std::array<CHAR_INFO, windows::kCells> cells{};
  bool changed = !state.sentValid;
  for (int i = 0; i < windows::kCells; ++i) {
    const Cell& cell = grid.cells[i];
    cells[i] = windows::ConsoleCell(cell, ShownBlanked(state.blink, cell));
    if (!SameCell(cells[i], state.sent[i])) changed = true;
  }
  // The grid goes whole: one call of 4 kB, and the console never shows half a frame.
  if (changed && state.calls->WriteOutput(cells.data())) {
    // Remembered only after a successful write; after a refused one the difference remains and the
    // next call tries again.
    state.sent = cells;
    state.sentValid = true;
  }
  const ConsoleState& console = grid.console;
  // The grid's cursor counts from 1 and COORD from 0: column 1, row 25 becomes 0, 24.
  const COORD position{static_cast<SHORT>(console.column - 1), static_cast<SHORT>(console.row - 1)};
  const DWORD size =
      console.cursorShape == CursorShape::Block ? windows::kBlockCursor : windows::kLowBarCursor;
  const int visible = console.cursorVisible ? 1 : 0;
  if (position.X != state.cursorSent.X || position.Y != state.cursorSent.Y ||
      size != state.cursorSizeSent || visible != state.cursorVisibleSent) {
    state.calls->SetCursor(position, size, console.cursorVisible);
    state.cursorSent = position;
    state.cursorSizeSent = size;
    state.cursorVisibleSent = visible;
  }
}

}  // namespace

Terminal::Terminal(TerminalUse use) : state_(std::make_unique<TerminalState>()) {
  state_->headless = use == TerminalUse::Headless;
}

Terminal::~Terminal() {
  Stop();
}

// The console's own screen buffer is made 80 x 25 by Begin; a console window of 24 rows would
// scroll it, which is not tried here: the console keeps the whole grid's size.
int FewestRows(ShortTerminal) {
  return kScreenRows;
}

bool Terminal::Start(const Grid& grid, ShortTerminal) {
  TerminalState& state = *state_;
  if (state.started) return state.shown;
  state.started = true;
  if (state.headless) {
    state.whyNoScreen = "this run keeps its screen headless";
    return false;
  }
  state.calls = &windows::Console();
  if (!state.calls->Attached()) {
    state.whyNoScreen = "standard input and output are not a console";
    return false;
  }
  int columns = 0;
  int rows = 0;
  if (!state.calls->WindowSize(columns, rows)) {
    state.whyNoScreen = "the size of the console window cannot be found";
    return false;
  }
  if (columns < kScreenColumns || rows < kScreenRows) {
    state.whyNoScreen = "the console window is " + std::to_string(columns) + " x " +
                        std::to_string(rows) + ", smaller than 80 x 25";
    return false;
  }
  if (!state.calls->Begin()) {
    state.whyNoScreen = "the console refused a screen buffer of 80 x 25";
    return false;
  }
  state.shown = true;
  windows::shownConsole.store(state.calls);
  windows::resizePending.store(false);
  PresentGrid(state, grid);
  return true;
}

bool OnATerminal() {
  return windows::Console().Attached();
}

bool Terminal::Shown() const {
  return state_->shown;
}

const std::string& Terminal::WhyNoScreen() const {
  return state_->whyNoScreen;
}

void Terminal::Present(const Grid& grid) {
  TerminalState& state = *state_;
  if (!state.shown) return;
  // The flag is cleared before drawing, so a resize noted meanwhile stays set for the next call.
  if (windows::resizePending.exchange(false)) state.sentValid = false;
  PresentGrid(state, grid);
}

void Terminal::AnimationPause() const {
  if (state_->shown) Sleep(20);
}

// ReadKey calls this when a wait times out or a resize arrives. A resize goes through Present,
// which clears the flag; otherwise the grid is redrawn only when the blink phase turns.
void Terminal::ServiceWhileWaiting(const Grid& grid) {
  TerminalState& state = *state_;
  if (!state.shown) return;
  if (windows::resizePending.load()) {
    Present(grid);
    return;
  }
  if (BlinkTurns(state.blink, grid, static_cast<long long>(GetTickCount64()))) {
    PresentGrid(state, grid);
  }
}

void Terminal::EndWaiting() {
  EndBlinking(state_->blink);
}

void Terminal::Stop() {
  TerminalState& state = *state_;
  if (!state.shown) return;
  state.shown = false;
  // A copy, because a failed compare_exchange overwrites it. The registration is withdrawn only if
  // it is still this terminal's console.
  windows::ConsoleCalls* expected = state.calls;
  windows::shownConsole.compare_exchange_strong(expected, nullptr);
  state.calls->End();
}

void InstallSignalHandlers() {
  SetConsoleCtrlHandler(windows::OnConsoleEvent, TRUE);
  // No dialog box for a drive without a disk: the open fails and is reported.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // Standard output and error carry the bytes as written, as on a POSIX host: no CR is added.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace kv::platform
