#include "screen/screen.h"

#include "platform/keyboard.h"
#include "platform/terminal.h"

namespace kv::screen {

bool StartScreen(Screen& screen) {
  return platform::StartScreen(screen.grid);
}

bool ScreenIsShown(const Screen&) {
  return platform::ScreenIsShown();
}

void PresentScreen(Screen& screen) {
  platform::PresentScreen(screen.grid);
}

void StopScreen(Screen&) {
  platform::StopScreen();
}

bool KeyWaiting(Screen&) {
  return platform::KeyWaiting();
}

bool WaitForKey(Screen&, int milliseconds) {
  return platform::WaitForKey(milliseconds);
}

std::string ReadKey(Screen& screen) {
  return platform::ReadKey(screen.grid);
}

}  // namespace kv::screen
