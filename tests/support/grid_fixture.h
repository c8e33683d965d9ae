// A test with a screen of its own and a fresh keyboard script.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/grid.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "screen/screen.h"
#include "screen/windows.h"
#include "support/grid_reading.h"
#include "support/key_script.h"

namespace kv::testing {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::ClearKeys(); }
  void TearDown() override { testing::ClearKeys(); }

  // Headless even when the tests run in a terminal.
  platform::Terminal terminal_{platform::TerminalUse::Headless};
  screen::Screen screen_{terminal_};
};

}  // namespace kv::testing
