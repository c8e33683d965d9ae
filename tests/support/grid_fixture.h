// A test with a screen of its own: headless, its keys from a script the test fills.
#pragma once

#include <gtest/gtest.h>

#include "platform/grid.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "support/grid_reading.h"
#include "support/key_script.h"

namespace kv::testing {

class ScreenTest : public ::testing::Test {
 protected:
  platform::KeyScript keys_;  // QueueKeys(keys_, ...)
  // Headless even when the tests run in a terminal.
  platform::Terminal terminal_{platform::TerminalUse::Headless};
  platform::Keyboard keyboard_{keys_};
  screen::Screen screen_{terminal_, keyboard_};

  // A blank screen with no window open and no key queued, as a new run starts.
  void ResetScreen() {
    screen_.grid = platform::Grid{};
    screen_.windows = screen::WindowStack{};
    keys_.keys.clear();
  }
};

}  // namespace kv::testing
