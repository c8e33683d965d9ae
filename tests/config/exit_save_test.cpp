// The exit dialog and whole runs of the configuration program that end in it: what is saved,
// and that nothing is written on any other way out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_fixture.h"
#include "config/config_screen.h"
#include "config/exit_save.h"
#include "platform/errors.h"
#include "platform/grid.h"
#include "platform/keyboard.h"
#include "screen/window.h"
#include "shell/config_file.h"
#include "support/config_file.h"
#include "support/grid_picture.h"
#include "support/key_script.h"

namespace kv {
namespace {

using namespace kv::config_tests;
using testing::CrLfLines;
using testing::GridPictureIs;
using testing::PathExists;

// A hand-made file with everything the writer must not touch: commas, quotes, blanks at the
// ends, a code set with a blank, colour values with and without a blank, CR LF line ends.
std::vector<std::string> HandMadeLines() {
  return testing::ConfigWith({" Vek, \"the\" Sysop ", "", "C:\\BBS\\TVRN", "101", " 3", "RANK.ASC",
                              "INFO.ASC", "  ", "INFO.ANS", "rank.cod", "info.cod"},
                             testing::ColourValues([](int i) {
                               return i % 3 == 0 ? " " + std::to_string(i % 16)
                                                 : std::to_string(i % 8);
                             }))
      .Lines();
}

class ExitDialog : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    Fresh();
  }
  // The program started on the scratch directory and waiting in its menu, where Esc opens the
  // dialog: its settings and colour table as read, and the screen then.
  void Fresh() {
    ResetScreen();
    installation_ = shell::Installation{};
    EXPECT_THROW(config::ConfigurationProgram(screen_, installation_), ProgramEnd);
    settings_ = installation_.settings;
    colours_ = installation_.colourTable;
    before_ = GridSnapshot(screen_.grid);
  }
  shell::Settings settings_;
  colour::ColourTable colours_;
  GridCopy before_;
};

TEST_F(ExitDialog, AsksWhetherToSave) {
  testing::QueueKeys(keys_, "");
  EXPECT_THROW(config::ExitDialog(screen_, platform::Drives{}, settings_, colours_), ProgramEnd);
  // Rows 8 to 12, columns 22 to 51, single line, yellow on cyan, shadow on the right.
  // clang-format off
  EXPECT_TRUE(GridPictureIs(screen_.grid, {8, 22, 13, 53}, {
      "[3E]\xDA\xC4\xC4\xC4[[Exit Configuration]" + std::string(5, '\xC4') + "\xBF[1F]  ",
      "[3E]\xB3                            \xB3[00]  ",
      "[3E]\xB3  Save Your Changes (Y/n)?  \xB3[00]  ",
      "[3E]\xB3      [3F][[ESC] to Continue[3E]     \xB3[00]  ",
      "[3E]\xC0" + std::string(28, '\xC4') + "\xD9[00]  ",
      "[1F]ti[00]                              ",
  }));
  // clang-format on
  EXPECT_EQ(screen_.windows.count, 2);
}

TEST_F(ExitDialog, AnswersAndSavesByTheKey) {
  struct Case {
    const char* what;
    std::string keys;
    bool end;
    bool saves;
  };
  const std::vector<Case> cases = {
      {"Y", "Y", true, true},
      {"y", "y", true, true},
      {"Enter, the default answer", kEnter, true, true},
      {"N", "N", true, false},
      {"n", "n", true, false},
      {"Esc", kEsc, false, false},
      {"other keys are not taken", "aq " + kUp + kDown + kTab + "\x01" + "N", true, false},
      {"other keys before a save", "x" + kLeft + "y", true, true},
  };
  for (bool fileBefore : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (fileBefore ? ", over a file" : ", no file"));
      std::filesystem::remove(ConfigPath());
      const std::string original = CrLfLines(HandMadeLines());
      if (fileBefore) WriteConfig(original);
      Fresh();
      settings_.entry[shell::kSysopName] = "Changed";

      testing::QueueKeys(keys_, c.keys);
      EXPECT_EQ(config::ExitDialog(screen_, platform::Drives{}, settings_, colours_), c.end);
      EXPECT_EQ(GridChanges(screen_.grid, before_), "");  // the dialog's window is gone
      EXPECT_EQ(screen_.windows.count, 1);

      if (c.saves) {
        std::vector<std::string> lines = fileBefore ? HandMadeLines() : std::vector<std::string>{};
        if (!fileBefore) {
          lines = testing::ConfigWith(SettingsLines(NoFileSettings())).Lines();
        }
        lines[1] = "Changed";
        EXPECT_EQ(ConfigBytes(), CrLfLines(lines));
      } else if (fileBefore) {
        EXPECT_EQ(ConfigBytes(), original);
      } else {
        EXPECT_FALSE(PathExists(ConfigPath()));
      }
      // No temporary file is left behind either way.
      EXPECT_EQ(dir_.Entries().size(), c.saves || fileBefore ? 1u : 0u);
    }
  }
}

TEST_F(ExitDialog, SavesTheColourTableAsHeld) {
  colours_[0] = shell::ColourValueOf(" 9");
  colours_[49] = shell::ColourValueOf("7");
  testing::QueueKeys(keys_, "Y");
  ASSERT_TRUE(config::ExitDialog(screen_, platform::Drives{}, settings_, colours_));
  std::vector<std::string> lines = testing::ConfigWith(SettingsLines(settings_)).Lines();
  lines[12] = " 9";
  lines[61] = "7";
  EXPECT_EQ(ConfigBytes(), CrLfLines(lines));
}

// ---- Whole runs ----

using ConfigRun = ConfigTest;

TEST_F(ConfigRun, ASessionFromTheDefaultsSavesEverySetting) {
  testing::QueueKeys(
      keys_,
      // The name and the directory.
      kEnter + "The Outpost BBS" + kEnter + kDown + kEnter + "C:\\DOORS\\TVRN\\" + kEnter +
          // Bulletins: CODED on, the ASCII names (copied into the blank ANSI and CODED names).
          kDown + kEnter + kUp + " " + kDown + kEnter + "TVRANK.ASC" + kEnter + "TVINFO.ASC" +
          kEnter + kEsc +
          // Maximus BBS.
          kDown + kEnter + kDown + kDown + kEnter +
          // Leave and save with Enter.
          kEsc + kEnter);
  config::ConfigurationProgram(screen_, installation_);

  EXPECT_EQ(ConfigBytes(),
            ExpectedFile({"The Outpost BBS", "", "C:\\DOORS\\TVRN\\", "111", "3", "TVRANK.ASC",
                          "TVINFO.ASC", "TVRANK.ASC", "TVINFO.ASC", "TVRANK.ASC", "TVINFO.ASC"}));
  // Leaving clears the screen in white on blue and closes every window.
  EXPECT_TRUE(GridPictureIs(screen_.grid, {1, 1, 25, 80},
                            std::vector<std::string>(25, "[1F]" + std::string(80, ' '))));
  EXPECT_EQ(screen_.windows.count, 0);
}

TEST_F(ConfigRun, SavingUnchangedKeepsTheFileByteForByte) {
  const std::string original = CrLfLines(HandMadeLines());
  WriteConfig(original);
  testing::QueueKeys(keys_,
                     kEnter + kEnter + kDown + kEnter + kEsc + kDown + kEnter + kEsc + kEsc + "Y");
  config::ConfigurationProgram(screen_, installation_);
  EXPECT_EQ(ConfigBytes(), original);
}

TEST_F(ConfigRun, TheIgnoredThirdLineIsWrittenEmpty) {
  std::vector<std::string> lines = HandMadeLines();
  lines[2] = "left over";
  WriteConfig(CrLfLines(lines));
  testing::QueueKeys(keys_, kEsc + "y");
  config::ConfigurationProgram(screen_, installation_);
  lines[2] = "";
  EXPECT_EQ(ConfigBytes(), CrLfLines(lines));
}

TEST_F(ConfigRun, DecliningLeavesTheFileAsItWas) {
  // Bytes a reader accepts but a writer would never produce: CR-only ends, a Ctrl-Z and more.
  std::string original;
  for (const std::string& line : HandMadeLines()) original += line + "\r";
  original += "\x1Atrailing bytes";
  WriteConfig(original);
  testing::QueueKeys(
      keys_, kEnter + "New Name" + kEnter + kDown + kDown + kEnter + " " + kEsc + kEsc + "N");
  config::ConfigurationProgram(screen_, installation_);
  EXPECT_EQ(ConfigBytes(), original);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"KOL-VANE.CFG"});
}

TEST_F(ConfigRun, TheInstallationHoldsTheSettingsAsReadAndThenAsEdited) {
  std::vector<std::string> lines = HandMadeLines();
  lines[2] = "left over";
  WriteConfig(CrLfLines(lines));
  installation_.settings.entry[shell::kCodeSet] = "stale";
  testing::QueueKeys(keys_, "");
  EXPECT_THROW(config::ConfigurationProgram(screen_, installation_), ProgramEnd);
  lines[2] = "";  // setting 2 is held empty
  EXPECT_EQ(SettingsLines(installation_.settings),
            std::vector<std::string>(lines.begin() + 1, lines.begin() + 12));

  ResetScreen();
  testing::QueueKeys(keys_, kEnter + "New Name" + kEnter + kEsc + "N");
  config::ConfigurationProgram(screen_, installation_);
  EXPECT_EQ(installation_.settings.entry[shell::kSysopName], "New Name");
}

TEST_F(ConfigRun, TheInstallationHoldsTheColourTableAsReadAndThenAsEdited) {
  const std::vector<std::string> lines = HandMadeLines();
  WriteConfig(CrLfLines(lines));
  installation_.colourTable[0] = shell::ColourValueOf("stale");
  testing::QueueKeys(keys_, "");
  EXPECT_THROW(config::ConfigurationProgram(screen_, installation_), ProgramEnd);
  EXPECT_EQ(installation_.colourTable, testing::ColourTableOf({lines.begin() + 12, lines.end()}));

  // One step down on the first element ("  0" as written), left without saving: the file stays.
  ResetScreen();
  testing::QueueKeys(keys_, kDown + kDown + kDown + kDown + kEnter + kDown + kEsc + kEsc + "N");
  config::ConfigurationProgram(screen_, installation_);
  EXPECT_EQ(shell::ColourValueText(installation_.colourTable[0]), " 1");
  EXPECT_EQ(ConfigBytes(), CrLfLines(lines));
}

TEST_F(ConfigRun, DecliningWithoutAFileCreatesNone) {
  testing::QueueKeys(keys_, kEnter + "Name" + kEnter + kUp + kEnter + "n");
  config::ConfigurationProgram(screen_, installation_);
  EXPECT_TRUE(dir_.Entries().empty());
}

TEST_F(ConfigRun, EscInTheDialogGoesBackToTheSameItem) {
  testing::QueueKeys(keys_, kDown);
  EXPECT_THROW(config::ConfigurationProgram(screen_, installation_), ProgramEnd);
  const GridCopy menu = GridSnapshot(screen_.grid);

  ResetScreen();
  testing::QueueKeys(keys_, kDown + kEsc + kEsc);
  EXPECT_THROW(config::ConfigurationProgram(screen_, installation_), ProgramEnd);
  EXPECT_EQ(GridChanges(screen_.grid, menu), "");
  EXPECT_EQ(screen_.windows.count, 1);

  ResetScreen();  // the same from the menu item
  testing::QueueKeys(keys_, kDown + kUp + kUp + kEnter + kEsc + kDown + kDown);
  EXPECT_THROW(config::ConfigurationProgram(screen_, installation_), ProgramEnd);
  EXPECT_EQ(GridChanges(screen_.grid, menu), "");
  EXPECT_FALSE(PathExists(ConfigPath()));
}

TEST_F(ConfigRun, ASaveAfterEscInTheDialogKeepsEveryChange) {
  testing::QueueKeys(keys_, kEnter + "Before" + kEnter + kEsc + kEsc + kDown + kEnter + "D:\\" +
                                kEnter + kEsc + "Y");
  config::ConfigurationProgram(screen_, installation_);
  EXPECT_EQ(ConfigBytes(),
            ExpectedFile({"Before", "", "D:\\", "110", "1", " ", " ", " ", " ", " ", " "}));
}

TEST_F(ConfigRun, TheColourScreenRunsOnAFullScreenBackdropAndItsChangesAreSaved) {
  const std::string toColours = kDown + kDown + kDown + kDown;
  testing::QueueKeys(keys_, toColours);
  EXPECT_THROW(config::ConfigurationProgram(screen_, installation_), ProgramEnd);
  const GridCopy menu = GridSnapshot(screen_.grid);

  // While the colour screen waits for a key: the menu's window, the white-on-black backdrop
  // over the whole screen without frame or shadow, and the colour screen's own window.
  ResetScreen();
  testing::QueueKeys(keys_, toColours + kEnter);
  EXPECT_THROW(config::ConfigurationProgram(screen_, installation_), ProgramEnd);
  ASSERT_EQ(screen_.windows.count, 3);
  const screen::WindowRecord& backdrop = screen_.windows.records[2];
  EXPECT_EQ(backdrop.topRow, 1);
  EXPECT_EQ(backdrop.leftColumn, 1);
  EXPECT_EQ(backdrop.height, 25);
  EXPECT_EQ(backdrop.width, 80);
  EXPECT_EQ(backdrop.attribute, 0x0F);
  EXPECT_EQ(backdrop.borderStyle, screen::Border::None);
  EXPECT_EQ(backdrop.shadowMode, screen::Shadow::None);

  // Back from it, the main screen is as it was; a colour changed there is saved with the rest.
  ResetScreen();
  testing::QueueKeys(keys_, toColours + kEnter + kDown + kEsc);
  EXPECT_THROW(config::ConfigurationProgram(screen_, installation_), ProgramEnd);
  EXPECT_EQ(GridChanges(screen_.grid, menu), "");
  EXPECT_EQ(screen_.windows.count, 1);
  EXPECT_FALSE(screen_.grid.console.cursorVisible);

  ResetScreen();
  testing::QueueKeys(keys_, toColours + kEnter + kDown + kEsc + kEsc + "Y");
  config::ConfigurationProgram(screen_, installation_);
  std::vector<std::string> lines = testing::ConfigWith(SettingsLines(NoFileSettings())).Lines();
  lines[12] = " 9";  // file line 13: the outline of the ranking bulletin, one colour on from 8
  EXPECT_EQ(ConfigBytes(), CrLfLines(lines));
}

}  // namespace
}  // namespace kv
