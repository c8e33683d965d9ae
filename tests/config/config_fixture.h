// A scratch current directory and a fresh screen, keyboard and program state for the
// configuration program's tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/grid.h"
#include "platform/keyboard.h"
#include "screen/window.h"
#include "shell/config_file.h"
#include "shell/program.h"
#include "support/config_file.h"
#include "support/grid_fixture.h"
#include "support/grid_reading.h"
#include "support/key_script.h"
#include "support/process.h"

namespace kv::config_tests {

using testing::FillGrid;
using testing::GridAttr;
using testing::GridAttrIs;
using testing::GridChanges;
using testing::GridCopy;
using testing::GridSnapshot;
using testing::GridText;

inline const std::string kUp = platform::ExtendedKey(platform::kScanUp);
inline const std::string kDown = platform::ExtendedKey(platform::kScanDown);
inline const std::string kLeft = platform::ExtendedKey(platform::kScanLeft);
inline const std::string kRight = platform::ExtendedKey(platform::kScanRight);
inline const std::string kHome = platform::ExtendedKey(platform::kScanHome);
inline const std::string kShiftTab = platform::ExtendedKey(platform::kScanShiftTab);
inline const std::string kEnter = "\r", kEsc = "\x1b", kTab = "\t", kBackspace = "\b";

// Attributes as the screens use them.
constexpr int kWhiteOnBlue = 0x1F, kBlackOnGrey = 0x70, kGreenOnBlack = 0x0A, kBlackOnCyan = 0x30,
              kYellowOnCyan = 0x3E, kBlueOnCyan = 0x31, kWhiteOnCyan = 0x3F, kWhiteOnRed = 0x4F;

// The eleven settings of a run without KOL-VANE.CFG, written out here rather than taken from
// the program, so that a wrong default fails the tests that compare with it.
inline shell::Settings NoFileSettings() {
  shell::Settings settings;
  const std::vector<std::string> lines = {"Enter Your Name or BBS Name Here",
                                          "",
                                          "Path to your Terra Vorn files",
                                          "110",
                                          "1",
                                          " ",
                                          " ",
                                          " ",
                                          " ",
                                          " ",
                                          " "};
  for (int k = 1; k <= 11; ++k) settings.entry[k] = lines[k - 1];
  return settings;
}

// Settings 1 to 11 as the file's lines 2 to 12.
inline std::vector<std::string> SettingsLines(const shell::Settings& settings) {
  std::vector<std::string> lines;
  for (int k = 1; k <= 11; ++k) lines.push_back(settings.entry[k]);
  return lines;
}

class ConfigTest : public testing::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    ScreenTest::TearDown();
  }

  std::string ConfigPath() const { return dir_.File("KOL-VANE.CFG"); }
  std::string ConfigBytes() const { return testing::ReadBytes(ConfigPath()); }
  void WriteConfig(const std::string& bytes) const { testing::WriteBytes(ConfigPath(), bytes); }

  // The 62 lines a save writes for these settings 1 to 11 and the default colours.
  static std::string ExpectedFile(const std::vector<std::string>& settings) {
    return testing::ConfigWith(settings).Bytes();
  }

  testing::ScratchDir dir_;
  shell::Installation installation_;  // what the entry hands the configuration program

 private:
  std::filesystem::path previous_;
};

}  // namespace kv::config_tests
