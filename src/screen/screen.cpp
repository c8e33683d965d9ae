/*
 * Forwards each screen operation to the terminal or keyboard that the Screen refers to, passing
 * the grid along where it has to be drawn; no state is kept here.
 */
#include "screen/screen.h"

#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace kv::screen {

bool StartScreen(Screen& screen, platform::ShortTerminal shortTerminal) {
  return screen.terminal.Start(screen.grid, shortTerminal);
}

bool ScreenIsShown(const Screen& screen) {
  return screen.terminal.Shown();
}

void PresentScreen(Screen& screen) {
  screen.terminal.Present(screen.grid);
}

void StopScreen(Screen& screen) {
  screen.terminal.Stop();
}

bool KeyWaiting(Screen& screen) {
  return screen.keyboard.KeyWaiting(screen.terminal);
}

bool WaitForKey(Screen& screen, int milliseconds) {
  return screen.keyboard.WaitForKey(screen.terminal, milliseconds);
}

platform::Key ReadKey(Screen& screen) {
  // The keyboard gets the grid too, because the screen is presented while it waits.
  return screen.keyboard.ReadKey(screen.terminal, screen.grid);
}

void TakeWaitingKey(Screen& screen) {
  screen.keyboard.TakeWaitingKey(screen.terminal);
}

}  // namespace kv::screen
