// A fresh screen, window stack and keyboard script for each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/grid.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "screen/windows.h"
#include "support/grid_reading.h"
#include "support/key_script.h"

namespace kv::testing {

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetHeadlessForTests(true);  // even when the tests run in a terminal
    platform::ResetScreen();
    screen::ResetWindows();
    testing::ClearKeys();
  }
  void TearDown() override { testing::ClearKeys(); }
};

}  // namespace kv::testing
