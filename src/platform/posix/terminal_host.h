// The POSIX terminal host: ncursesw on the terminal of standard input and output. The screen's
// calls are in terminal_host.cpp, the keyboard's in keyboard_host.cpp.
#pragma once

#include <curses.h>

#include <array>
#include <string>

#include "platform/grid.h"
#include "platform/terminal_host.h"

namespace kv::platform::posix {

class CursesTerminal final : public TerminalHost {
 public:
  const char* Name() const override { return "terminal"; }
  std::string Unavailable() override;
  bool Size(HostSize& size) override;
  bool ShowsShortTerminal() const override { return true; }
  HostStart Begin(int fewestRows) override;
  void End() override;

  int Rows() const override;
  bool ResizePending() const override;
  void TakeResize() override;

  void BeginFrame(bool /*whole*/) override {}
  void DrawCell(int index, const Cell& cell, bool blanked) override;
  void EndFrame(const HostCursor& cursor, int rowsShown) override;

  void Pause() override;
  long long NowMilliseconds() override;

  bool KeyWaiting() override;
  void WaitForInput(int milliseconds) override;
  HostKeyRead NextKey(int milliseconds) override;
  void TakeWaiting() override;

 private:
  void MakeColourPairs();
  void SendCursorShape(CursorShape shape);

  const char* term_ = nullptr;  // $TERM, once Unavailable found it set
  SCREEN* terminalScreen_ = nullptr;
  std::array<wchar_t, 256> glyphs_{};
  bool hasColours_ = false;
  bool sixteenColours_ = false;
  bool hasBlink_ = false;
  const char* cursorStyle_ = nullptr;  // terminfo Ss, or DECSCUSR when it has none
  bool cursorShapeSent_ = false;
  CursorShape cursorShapeShown_ = CursorShape::LowBar;
  int cursorVisibilityShown_ = -1;
  // The bytes of a character typed in several bytes, while they arrive.
  std::string typedBytes_;
};

// One key as ncurses decoded it: a function key (an ncurses KEY_ code) or a typed character
// (Unicode). None when the key has no DOS counterpart.
HostKey HostKeyOfCursesKey(bool functionKey, unsigned key);

}  // namespace kv::platform::posix
