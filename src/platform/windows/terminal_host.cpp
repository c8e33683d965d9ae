// The screen's calls on a Windows console: the grid written whole with WriteConsoleOutputW into
// a screen buffer of the program's own; and the console events that end the program.
#include "platform/terminal.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/windows/console.h"
#include "platform/windows/host.h"

namespace kv::platform {

namespace windows {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
extern SRWLOCK endingLock;

namespace {

class RealConsole final : public ConsoleCalls {
 public:
  bool Attached() override {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0 &&
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  }

  bool WindowSize(int& columns, int& rows) override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) == 0) return false;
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
    SetConsoleWindowInfo(screen, TRUE, &window);
    if (SetConsoleActiveScreenBuffer(screen) == 0) {
      CloseHandle(screen);
      return false;
    }
    SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_PROCESSED_INPUT);
    screen_.store(screen);
    return true;
  }

  void End() override {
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

  bool WaitForInput(DWORD milliseconds) override {
    return WaitForSingleObject(GetStdHandle(STD_INPUT_HANDLE), milliseconds) == WAIT_OBJECT_0;
  }

  bool ReadInput(INPUT_RECORD& record) override {
    DWORD read = 0;
    return ReadConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), &record, 1, &read) != 0 && read == 1;
  }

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

constexpr DWORD kBlockCursor = 100;  // percent of the cell the cursor fills
constexpr DWORD kLowBarCursor = 15;

// The console's event handler: for an event that ends the program, nothing is made after the
// clean-up, and the process ends there with the event's status.
BOOL WINAPI OnConsoleEvent(DWORD event) {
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

void UseConsoleCalls(ConsoleCalls* calls) {
  chosenCalls.store(calls);
}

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
  shown.Attributes = static_cast<WORD>(cell.attr & 0x7F);
  return shown;
}

}  // namespace windows

HostTerminal::HostTerminal() : state_(std::make_unique<State>()) {}

HostTerminal::~HostTerminal() = default;

const char* HostTerminal::Name() const {
  return "console window";
}

std::string HostTerminal::Unavailable() {
  state_->calls = &windows::Console();
  return state_->calls->Attached() ? "" : "standard input and output are not a console";
}

bool HostTerminal::Size(HostSize& size) {
  return state_->calls->WindowSize(size.columns, size.rows);
}

HostStart HostTerminal::Begin(int /*fewestRows*/) {
  HostStart start;
  if (!state_->calls->Begin()) {
    start.why = "the console refused a screen buffer of 80 x 25";
    return start;
  }
  windows::shownConsole.store(state_->calls);
  windows::resizePending.store(false);
  start.outcome = HostStart::Outcome::Started;
  return start;
}

void HostTerminal::End() {
  windows::ConsoleCalls* expected = state_->calls;
  windows::shownConsole.compare_exchange_strong(expected, nullptr);
  state_->calls->End();
}

// The console's own screen buffer is made 80 x 25 by Begin; a console window of 24 rows would
// scroll it, which is not tried here: the console keeps the whole grid's size.
bool HostShowsShortTerminal() {
  return false;
}

int HostTerminal::Rows() const {
  return kScreenRows;
}

bool HostTerminal::ResizePending() const {
  return windows::resizePending.load();
}

void HostTerminal::TakeResize() {
  windows::resizePending.store(false);
}

void HostTerminal::BeginFrame(bool whole) {
  if (whole) state_->sentValid = false;
}

void HostTerminal::DrawCell(int index, const Cell& cell, bool blanked) {
  state_->cells[index] = windows::ConsoleCell(cell, blanked);
}

namespace {

bool SameCell(const CHAR_INFO& a, const CHAR_INFO& b) {
  return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
}

}  // namespace

void HostTerminal::EndFrame(const HostCursor& cursor, int /*rowsShown*/) {
  bool changed = !state_->sentValid;
  for (int i = 0; i < State::kCells && !changed; ++i) {
    if (!SameCell(state_->cells[i], state_->sent[i])) changed = true;
  }
  // The grid goes whole: one call of 4 kB, and the console never shows half a frame.
  if (changed && state_->calls->WriteOutput(state_->cells.data())) {
    state_->sent = state_->cells;
    state_->sentValid = true;
  }
  const COORD position{static_cast<SHORT>(cursor.column), static_cast<SHORT>(cursor.row)};
  const DWORD size =
      cursor.shape == CursorShape::Block ? windows::kBlockCursor : windows::kLowBarCursor;
  const int visible = cursor.visible ? 1 : 0;
  if (position.X != state_->cursorSent.X || position.Y != state_->cursorSent.Y ||
      size != state_->cursorSizeSent || visible != state_->cursorVisibleSent) {
    state_->calls->SetCursor(position, size, cursor.visible);
    state_->cursorSent = position;
    state_->cursorSizeSent = size;
    state_->cursorVisibleSent = visible;
  }
}

void HostTerminal::Pause() {
  Sleep(20);
}

long long HostTerminal::NowMilliseconds() {
  return static_cast<long long>(GetTickCount64());
}

bool OnATerminal() {
  return windows::Console().Attached();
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
