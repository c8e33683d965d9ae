// KOL-VANE.CFG files for tests: the version line, the eleven settings and the fifty colour
// values, CR LF ended.
//
//   kv::testing::ConfigFile config;            // a working installation with the game in GAME
//   config.settings[kv::testing::kSysopLine] = "Vek";
//   config.colours = kv::testing::ColourValues([](int i) { return std::to_string(i % 16); });
//   kv::testing::WriteBytes(dir.File("KOL-VANE.CFG"), config.Bytes());
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/config_file.h"
#include "support/process.h"

namespace kv::testing {

// The fifty colour values of a fresh installation, written out here rather than taken from the
// program, so that a wrong default table fails the tests that compare with it.
inline const std::vector<std::string> kDefaultColourLines = {
    "8",  "0", "2", "0", "10", "0",  "11", "0", "9",  "0",  "13", "0",  "15", "0",  "11", "0", "12",
    "0",  "9", "0", "8", "0",  "10", "0",  "2", "0",  "13", "0",  "12", "0",  "15", "0",  "7", "0",
    "11", "0", "3", "0", "9",  "0",  "1",  "0", "14", "0",  "12", "0",  "2",  "0",  "10", "0"};

// The colour table of these fifty values, as the program holds it once read.
inline colour::ColourTable ColourTableOf(const std::vector<std::string>& values) {
  colour::ColourTable table;
  for (std::size_t i = 0; i < table.size() && i < values.size(); ++i) {
    table[i] = shell::ColourValueOf(values[i]);
  }
  return table;
}
inline colour::ColourTable DefaultColourTable() {
  return ColourTableOf(kDefaultColourLines);
}

// Indexes into ConfigFile::settings (the file's line less two).
enum SettingIndex {
  kSysopLine = 0,
  kGameDirectoryLine = 2,
  kFlavoursLine = 3,
  kCodeSetLine = 4,
  kRankAsciiLine = 5,
  kInfoAsciiLine = 6,
  kRankAnsiLine = 7,
  kInfoAnsiLine = 8,
  kRankCodedLine = 9,
  kInfoCodedLine = 10,
};

// Fifty colour values, the i-th (from 0) being value(i).
inline std::vector<std::string> ColourValues(const std::function<std::string(int)>& value) {
  std::vector<std::string> colours;
  for (int i = 0; i < 50; ++i) colours.push_back(value(i));
  return colours;
}

struct ConfigFile {
  std::string version = " 22";
  // File lines 2 to 12.
  std::vector<std::string> settings = {"Sysop",    "",         "GAME",     "111",
                                       "1",        "RANK.TXT", "INFO.TXT", "RANK.ANS",
                                       "INFO.ANS", "RANK.BBS", "INFO.BBS"};
  // File lines 13 to 62.
  std::vector<std::string> colours = kDefaultColourLines;

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines{version};
    lines.insert(lines.end(), settings.begin(), settings.end());
    lines.insert(lines.end(), colours.begin(), colours.end());
    return lines;
  }
  std::string Bytes() const { return CrLfLines(Lines()); }
};

// The file of these eleven settings and colour values.
inline ConfigFile ConfigWith(const std::vector<std::string>& settings,
                             const std::vector<std::string>& colours = kDefaultColourLines) {
  ConfigFile config;
  config.settings = settings;
  config.colours = colours;
  return config;
}

}  // namespace kv::testing
