// The viewer shown a pipe whose writer sends nothing yet: a key still ends it, through a fake
// console whose key comes only after the viewer has waited on the pipe a while.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/standard_output.h"
#include "platform/terminal.h"
#include "platform/windows/console.h"
#include "platform/windows/host.h"
#include "screen/screen.h"
#include "viewer/viewer.h"

namespace kv::platform::windows {
namespace {

// A console of 80 x 25 that has no input for its first `quietWaits` waits, then `keys`.
class LateKeysConsole final : public ConsoleCalls {
 public:
  LateKeysConsole(int quietWaits, const std::wstring& keys) : quietWaits_(quietWaits) {
    for (wchar_t ch : keys) {
      INPUT_RECORD record{};
      record.EventType = KEY_EVENT;
      record.Event.KeyEvent.bKeyDown = TRUE;
      record.Event.KeyEvent.wRepeatCount = 1;
      record.Event.KeyEvent.uChar.UnicodeChar = ch;
      later_.push_back(record);
    }
  }

  int waits = 0;
  int frames = 0;

  bool Attached() override { return true; }
  bool WindowSize(int& columns, int& rows) override {
    columns = 80;
    rows = 25;
    return true;
  }
  bool Begin() override { return true; }
  void End() override {}
  bool WriteOutput(const CHAR_INFO* /*cells*/) override {
    ++frames;
    return true;
  }
  void SetCursor(COORD /*position*/, DWORD /*size*/, bool /*visible*/) override {}
  bool WaitForInput(DWORD milliseconds) override {
    if (++waits > quietWaits_) return !later_.empty();
    Sleep(milliseconds < 5 ? milliseconds : 5);
    return false;
  }
  bool ReadInput(INPUT_RECORD& record) override {
    if (waits <= quietWaits_ || later_.empty()) return false;
    record = later_.front();
    later_.pop_front();
    return true;
  }
  std::vector<INPUT_RECORD> PeekInput() override {
    if (waits <= quietWaits_) return {};
    return {later_.begin(), later_.end()};
  }

 private:
  int quietWaits_;
  std::deque<INPUT_RECORD> later_;
};

TEST(ViewerOnAPipe, AKeyEndsItWhileTheWriterSendsNothing) {
  struct Case {
    const char* what;
    std::wstring keys;
  };
  const Case cases[] = {{"q", L"q"}, {"Q", L"Q"}, {"Esc", L"\x1b"}, {"after other keys", L"xq"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring pipeName =
        L"\\\\.\\pipe\\kv-viewer-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE server = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND,
                                           PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);

    LateKeysConsole console(10, c.keys);
    UseConsoleCalls(&console);
    Terminal terminal;
    Keyboard keyboard;
    screen::Screen screen(terminal, keyboard);
    viewer::ViewRequest request;
    request.file = VerbatimName(Utf8OfWide(pipeName));
    request.title = "PIPE";
    StandardOutput output;
    // The writer never writes. Should the viewer not see the key while it waits, the writer
    // goes after a while, and the pipe's end lets the viewer come to the key at last.
    const HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> writerWent{false};
    std::thread watchdog([&] {
      if (WaitForSingleObject(done, 10'000) == WAIT_TIMEOUT) {
        writerWent = true;
        DisconnectNamedPipe(server);
      }
    });
    try {
      viewer::RunViewer(screen, request, output);
    } catch (const FileError& error) {
      ADD_FAILURE() << "the viewer ended with " << error.message;
    }
    SetEvent(done);
    watchdog.join();
    CloseHandle(done);
    UseConsoleCalls(nullptr);
    CloseHandle(server);

    EXPECT_FALSE(writerWent) << "the key reached the viewer only once the pipe had ended";

    EXPECT_GT(console.waits, 10) << "the key came before the viewer waited for it";
    EXPECT_GE(console.frames, 1) << "the viewer was never shown";
    EXPECT_EQ(output.firstError, 0);
  }
}

}  // namespace
}  // namespace kv::platform::windows
