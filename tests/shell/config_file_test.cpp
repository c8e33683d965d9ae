/*
 * Checks reading and writing of KOL-VANE.CFG, which holds 12 lines of settings followed by 50
 * colour values, and reading of the game's own VRN.CFG. Settings and colours are read separately
 * from the same file, and WriteConfigFile puts them together again, so many tests compare the
 * result byte for byte with the lines they began with. Tests that use real files run in a scratch
 * directory of their own, and others feed bytes straight to the readers. Files that are too short
 * must give a DataError, and a save that is refused a FileError.
 */
#include "shell/config_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <functional>

#include "platform/errors.h"
#include "platform/files.h"
#include "shell/game_config.h"
#include "shell/program.h"
#include "support/config_file.h"
#include "support/process.h"

namespace kv::shell {
namespace {

TEST(CodeSetNumber, RoundedAndZeroOutsideTheSixteenBitRange) {
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Reading stops at the e of
  // 1e9. 4294967297 is 2 to the power 32 plus 1 and would turn into 1 if it were merely cut to its
  // low bits, so the range has to be checked on the full value.
  const std::vector<std::pair<std::string, int>> cases = {
      {"1", 1},          {" 4", 4},          {"3.5", 4},
      {"2.5", 2},        {"0", 0},           {"", 0},
      {"abc", 0},        {"-2", -2},         {"32767", 32767},
      {"32768", 0},      {"-32768", -32768}, {"-32769", 0},
      {"4294967297", 0}, {"1e9", 1},         {"99999999999999999999", 0},
  };
  for (const auto& [line, number] : cases) EXPECT_EQ(CodeSetNumber(line), number) << line;
}

using kv::testing::CrLfLines;
using kv::testing::ReadBytes;
using kv::testing::WriteBytes;

// Runs each test with a fresh scratch directory as the current one, because the code under test
// opens its files by relative name. The current directory belongs to the whole process, so
// TearDown must change it back, and it does so before dir_ is destroyed.
class InCurrentDirectory : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, chdir(dir_.Path().c_str())); }
  void TearDown() override { ASSERT_EQ(0, chdir(KV_SOURCE_DIR)); }
  kv::testing::ScratchDir dir_;
};

// The file's lines with settings that are kept as written and these colour values.
std::vector<std::string> FileLines(const std::function<std::string(int)>& colour) {
  return kv::testing::ConfigWith(
             {"Jane \"Q\", Sysop", "", "C:\\BBS\\TVRN\\", "101", "3", "RANK.ASC", "INFO.ASC",
              "RANK.ANS", "INFO.ANS", "RANK.COD", "INFO.COD"},
             kv::testing::ColourValues(colour))
      .Lines();
}

TEST_F(InCurrentDirectory, DefaultColoursWithoutAFile) {
  const colour::ColourTable table = ReadColourTable(platform::Drives{}, false);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(shell::ColourValueText(table[i]), kv::testing::kDefaultColourLines[i]) << i;
}

TEST_F(InCurrentDirectory, SettingsAndColoursReadAsWritten) {
  std::vector<std::string> lines = FileLines([](int i) { return i % 2 ? " 9" : "9"; });
  WriteBytes("KOL-VANE.CFG", CrLfLines(lines));
  Settings settings = ReadSettings(platform::Drives{}, false);
  EXPECT_EQ(settings.entry[kSysopName], "Jane \"Q\", Sysop");
  EXPECT_EQ(settings.entry[kGameDirectory], "C:\\BBS\\TVRN\\");
  EXPECT_EQ(settings.entry[kInfoCodedName], "INFO.COD");
  const colour::ColourTable table = ReadColourTable(platform::Drives{}, false);
  EXPECT_EQ(shell::ColourValueText(table[0]), "9");
  EXPECT_EQ(shell::ColourValueText(table[1]), " 9");
  // The lines "9" and " 9" differ as text but are the same number, and the pair is made from the
  // numbers.
  EXPECT_EQ(colour::ColourPairOf(table, 0).foreground, colour::ColourPairOf(table, 0).background);
}

TEST_F(InCurrentDirectory, WriteConfigFileWritesAll62Lines) {
  std::vector<std::string> lines = FileLines([](int i) { return std::to_string(i % 16); });
  WriteBytes("KOL-VANE.CFG", CrLfLines(lines));
  Settings settings = ReadSettings(platform::Drives{}, false);
  colour::ColourTable table = ReadColourTable(platform::Drives{}, false);
  // Only one value changes, so the comparison below also shows that the other 61 lines come
  // through a save untouched.
  table[7] = shell::ColourValueOf(" 9");
  WriteConfigFile(platform::Drives{}, settings, table);
  // Colour values follow the 12 settings lines, so table entry 7 is at index 19.
  lines[13 + 6] = " 9";
  EXPECT_EQ(ReadBytes("KOL-VANE.CFG"), CrLfLines(lines));
  EXPECT_EQ(ConfigFileBytes(settings, table), CrLfLines(lines));
  // The save leaves no temporary file behind.
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"KOL-VANE.CFG"});
}

// The table holds each value as a number from the moment it is read, and a save writes back
// the very line it came from, whatever the sysop typed there.
TEST_F(InCurrentDirectory, ColourValuesReadAsNumbersAndSavedAsTheirLines) {
  // The number is read from the start of the line, past blanks or a tab, up to the first character
  // that does not fit: 4x gives 4 and 1e3 gives 1. A line with no number at its start gives 0.
  struct Case {
    const char* line;
    double number;
  };
  const std::vector<Case> cases = {
      {"7.0", 7},   {" 15", 15}, {"128", 128}, {"", 0},   {"   ", 0}, {"abc", 0},
      {"2.5", 2.5}, {"-3", -3},  {"\t9", 9},   {"07", 7}, {"9 ", 9},  {"1e3", 1},
      {"+4", 4},    {"4x", 4},   {".5", 0.5},  {"-0", 0},
  };
  // The 16 cases repeat over the 50 entries, so each is read and saved at three or more places in
  // the table.
  std::vector<std::string> lines =
      FileLines([&cases](int i) { return std::string(cases[i % cases.size()].line); });
  WriteBytes("KOL-VANE.CFG", CrLfLines(lines));
  const Settings settings = ReadSettings(platform::Drives{}, false);
  const colour::ColourTable table = ReadColourTable(platform::Drives{}, false);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Case& c = cases[i % cases.size()];
    EXPECT_EQ(table[i].number, c.number) << '"' << c.line << '"';
    // The text must survive next to the number: 7.0, 07 and a plain 7 are equal as numbers but
    // have to be saved differently.
    EXPECT_EQ(ColourValueText(table[i]), c.line);
  }
  EXPECT_EQ(ConfigFileBytes(settings, table), CrLfLines(lines));
}

// A value the colour screen set is written in that screen's two forms, whatever line it
// replaced.
TEST(ColourValueText, ValuesTheColourScreenSet) {
  using colour::ColourValue, colour::Written;
  // The leading blank is one extra character and not padding to a width: 19 is written as " 19"
  // and 9 as " 9".
  struct Case {
    ColourValue value;
    const char* line;
  };
  const Case cases[] = {
      {ColourValue::Set(15, Written::kBare), "15"},
      {ColourValue::Set(0, Written::kBare), "0"},
      {ColourValue::Set(31, Written::kBare), "31"},
      {ColourValue::Set(9, Written::kLeadingBlank), " 9"},
      {ColourValue::Set(0, Written::kLeadingBlank), " 0"},
      {ColourValue::Set(19, Written::kLeadingBlank), " 19"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourValueText(c.value), c.line);
    // Reading the written line again must give the number that was set, or a colour would change
    // between one run and the next.
    EXPECT_EQ(ColourValueOf(c.line).number, c.value.number) << c.line;
  }
}

// A save into a directory that may not be written: the old file stays as it was. Root may write
// anywhere, so the save runs in a child process as an unprivileged user then.
TEST_F(InCurrentDirectory, FailedSaveLeavesTheOldFile) {
  std::vector<std::string> lines = FileLines([](int) { return "7"; });
  WriteBytes("KOL-VANE.CFG", CrLfLines(lines));
  const std::string before = ReadBytes("KOL-VANE.CFG");
#ifdef _WIN32
  // A directory's write permission is POSIX's; here a reader holding the file open, sharing
  // nothing but its reading, stands in the way of the save.
  Settings settings = ReadSettings(platform::Drives{}, false);
  colour::ColourTable table = ReadColourTable(platform::Drives{}, false);
  // A changed value makes the new contents differ from the old, so a save that went through would
  // show in the bytes.
  table[0] = ColourValueOf("15");
  const HANDLE reader = CreateFileW(L"KOL-VANE.CFG", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  try {
    WriteConfigFile(platform::Drives{}, settings, table);
    // Not fatal, so the handle is still closed below.
    ADD_FAILURE() << "saved over a file held open";
  } catch (const FileError& error) {
    EXPECT_EQ(error.file, "KOL-VANE.CFG");
    EXPECT_FALSE(error.message.empty());
  }
  CloseHandle(reader);
  EXPECT_EQ(ReadBytes("KOL-VANE.CFG"), before);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"KOL-VANE.CFG"});
#else
  // Leaves reading and searching the directory allowed but not creating, renaming or removing
  // entries in it.
  ASSERT_EQ(0, chmod(dir_.Path().c_str(), 0555));
  // The file is the unprivileged user's own: only the directory stands in the way.
  if (geteuid() == 0) {
    ASSERT_EQ(0, chown("KOL-VANE.CFG", 65534, 65534));
  }
  // The child gives its result as an exit status, since a failed expectation in its copy of the
  // process would not reach the parent.
  pid_t child = fork();
  if (child == 0) {
    // The group has to change first: once the user is no longer root, the process may not change
    // its group.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    Settings settings = ReadSettings(platform::Drives{}, false);
    colour::ColourTable table = ReadColourTable(platform::Drives{}, false);
    table[0] = shell::ColourValueOf("15");
    try {
      WriteConfigFile(platform::Drives{}, settings, table);
    } catch (const FileError& error) {
      // The directory refused, and the message says so.
      const std::string named = "Permission denied (the directory " + dir_.Path() + " may not";
      // rfind from position 0 tests whether the message begins with this text. _exit ends the
      // child without running destructors, so its copy of dir_ does not clean up the directory the
      // parent still uses.
      _exit(error.file == "KOL-VANE.CFG" && error.message.rfind(named, 0) == 0 ? 0 : 2);
    }
    // Reached only when the save threw nothing.
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Write permission returns before the checks, because a fatal one would leave the test early and
  // the file in the directory could then not be removed.
  chmod(dir_.Path().c_str(), 0755);
  // The exit status means something only if the child ended by itself and not through a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved anyway, 2: wrong error, 3: no unprivileged user";
  EXPECT_EQ(ReadBytes("KOL-VANE.CFG"), before);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"KOL-VANE.CFG"});
#endif
}

// What a file of these bytes gives: settings from 12 lines on, a colour table from 62 on; a
// shorter file is a DataError naming the file. A Ctrl-Z ends the file wherever it stands.
TEST_F(InCurrentDirectory, ShortFilesAreDataErrors) {
  const std::vector<std::string> whole = FileLines([](int) { return "1"; });
  auto firstLines = [&](std::size_t count) {
    return CrLfLines(std::vector<std::string>(whole.begin(), whole.begin() + count));
  };
  struct Case {
    // The case with a Ctrl-Z has 73 line ends, but only the 11 lines before the mark count, so
    // both readers must refuse it.
    std::string bytes;
    bool settings, colours;
  };
  const Case cases[] = {
      {"", false, false},
      {firstLines(11), false, false},
      {firstLines(12), true, false},
      {firstLines(11) + "\x1a" + firstLines(62), false, false},
      {firstLines(61), true, false},
      {firstLines(62).substr(0, firstLines(62).size() - 2), true, true},  // no last line end
      {firstLines(62), true, true},
      {firstLines(62) + "more\r\n", true, true},
  };
  for (const Case& c : cases) {
    // Counts every line end, also those behind a Ctrl-Z; it only labels failures.
    const std::size_t lines = std::count(c.bytes.begin(), c.bytes.end(), '\n');
    platform::InputFile settingsFile = platform::ReadingBytes(c.bytes, "A/KOL-VANE.CFG");
    try {
      EXPECT_EQ(ReadSettings(settingsFile).entry[kInfoCodedName], "INFO.COD") << lines;
      // Reached when nothing was thrown, so this fails if a file that is too short was accepted;
      // the check in the handler fails if a good one was refused.
      EXPECT_TRUE(c.settings) << lines;
    } catch (const DataError& error) {
      EXPECT_FALSE(c.settings) << lines;
      EXPECT_EQ(error.file, "A/KOL-VANE.CFG");
      EXPECT_EQ(error.message, "fewer than 12 lines");
    }
    platform::InputFile coloursFile = platform::ReadingBytes(c.bytes, "A/KOL-VANE.CFG");
    try {
      EXPECT_EQ(shell::ColourValueText(ReadColourTable(coloursFile)[49]), "1") << lines;
      EXPECT_TRUE(c.colours) << lines;
    } catch (const DataError& error) {
      EXPECT_FALSE(c.colours) << lines;
      EXPECT_EQ(error.file, "A/KOL-VANE.CFG");
      EXPECT_EQ(error.message, "fewer than 62 lines");
    }
  }
  // Read by name, the same.
  std::vector<std::string> lines = whole;
  lines.pop_back();  // the last colour value missing
  WriteBytes("KOL-VANE.CFG", CrLfLines(lines));
  // With 61 lines the settings are complete and only the colours fall short.
  EXPECT_NO_THROW(ReadSettings(platform::Drives{}, false));
  EXPECT_THROW(ReadColourTable(platform::Drives{}, false), DataError);
}

// Only the final character counts, in either case: SHARE=Y is true, while YES ends in S and "Y "
// in a blank.
TEST(SharedOpenFlag, TheLastCharacterOfLine16) {
  struct Case {
    std::string line16;
    bool shared;
  } cases[] = {{"Y", true},   {"y", true}, {"SHARE=Y", true}, {"YES", false},
               {"Y ", false}, {"", false}, {"N", false}};
  for (const Case& c : cases) {
    std::vector<std::string> lines(15, "x");
    lines.push_back(c.line16);
    lines.emplace_back("N");
    platform::InputFile file = platform::ReadingBytes(CrLfLines(lines), "VRN.CFG");
    EXPECT_EQ(ReadSharedOpenFlag(file), c.shared) << "[" << c.line16 << "]";
  }
  // Each of the 15 lines is a Y, so a reader that settled for the last line it found would return
  // true instead of failing.
  platform::InputFile file =
      platform::ReadingBytes(CrLfLines(std::vector<std::string>(15, "Y")), "VRN.CFG");
  try {
    ReadSharedOpenFlag(file);
    ADD_FAILURE() << "no error for 15 lines";
  } catch (const DataError& error) {
    EXPECT_EQ(error.file, "VRN.CFG");
    EXPECT_EQ(error.message, "fewer than 16 lines");
  }
}

TEST_F(InCurrentDirectory, SharedOpenFlagFromTheGameDirectory) {
  std::filesystem::create_directory("game");
  std::vector<std::string> lines(15, "x");
  lines.emplace_back("Y");
  WriteBytes("game/VRN.CFG", CrLfLines(lines));
  EXPECT_TRUE(ReadSharedOpenFlag(platform::Drives{}, "game"));
  // The name also differs in case from the directory that was created, and must still find it.
  EXPECT_TRUE(ReadSharedOpenFlag(platform::Drives{}, "GAME\\")) << "trailing backslash";
  // A directory without the file gives false, whereas a file that is there but too short is an
  // error, as the last check shows.
  EXPECT_FALSE(ReadSharedOpenFlag(platform::Drives{}, "nowhere"));
  WriteBytes("game/VRN.CFG", CrLfLines(std::vector<std::string>(15, "Y")));
  EXPECT_THROW(ReadSharedOpenFlag(platform::Drives{}, "game"), DataError);
}

TEST_F(InCurrentDirectory, GameConfigLines) {
  std::filesystem::create_directory("game");
  std::vector<std::string> lines;
  for (int i = 1; i <= 30; ++i) lines.push_back("line " + std::to_string(i));
  WriteBytes("game/vrn.cfg", CrLfLines(lines));
  // The separator is added even when the directory already ends in one, so the path has two.
  EXPECT_EQ(GamePath("C:\\BBS\\", "VRN.CFG"), "C:\\BBS\\\\VRN.CFG");
  // The directory ends in a backslash and the file's name is in lower case here; neither may keep
  // it from being found.
  std::vector<std::string> read = ReadGameConfig(platform::Drives{}, "game\\", 30, false);
  EXPECT_EQ(read.size(), 30u);
  // Line numbers count from 1 and the vector from 0.
  EXPECT_EQ(read[28], "line 29");
  // Asking for more lines than the 30 in the file is an error, not a shorter result.
  EXPECT_THROW(ReadGameConfig(platform::Drives{}, "game", 35, false), DataError);
}

}  // namespace
}  // namespace kv::shell
