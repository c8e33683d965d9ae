// The help window and the two error screens, drawn into the grid without a terminal.
#include "shell/message_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/errors.h"
#include "shell/installation.h"
#include "support/grid_fixture.h"
#include "support/key_script.h"
#include "support/process.h"

namespace kv::shell {
namespace {

using kv::testing::FillWithPattern;
using kv::testing::GridAttr;
using kv::testing::GridText;
using kv::testing::SameCell;
using MessageScreenTest = kv::testing::ScreenTest;

constexpr int kWhite = 0x1F, kYellow = 0x1E, kLightRed = 0x1C, kLightCyan = 0x1B;

struct Screen {
  const char* name;
  MessageScreenLayout layout;
  std::vector<MessageLine> body;
  int bottomRow;     // the window's bottom border
  int promptColumn;  // where the 60-second prompt starts
  int rightColumn;   // the window's right border
};

std::vector<Screen> AllScreens() {
  return {
      {"help", HelpScreenLayout(), HelpScreenBody(), 23, 24, 75},
      {"VRN.CFG missing", GameConfigMissingLayout(), GameConfigMissingBody(), 22, 23, 73},
      {"KOL-VANE.CFG missing", ConfigFileMissingLayout(), ConfigFileMissingBody(), 22, 23, 73},
  };
}

TEST_F(MessageScreenTest, FrameTitleLineAndCountdownPlacement) {
  for (const Screen& s : AllScreens()) {
    ResetScreen();
    DrawMessageScreen(screen_, s.layout, s.body);
    CountdownWait(screen_, 60);  // without a terminal: one pass, the prompt written once
    const int top = s.layout.topRow;
    SCOPED_TRACE(s.name);

    EXPECT_EQ(GridAttr(screen_.grid, 1, 1), 0x7F);  // white on light grey backdrop
    EXPECT_EQ(GridAttr(screen_.grid, 25, 80), 0x7F);
    EXPECT_EQ(platform::CellAt(screen_.grid, top, 5).ch, 201);
    EXPECT_EQ(platform::CellAt(screen_.grid, top, s.rightColumn).ch, 187);
    EXPECT_EQ(platform::CellAt(screen_.grid, s.bottomRow, 5).ch, 200);
    EXPECT_EQ(GridAttr(screen_.grid, top, 5), kWhite);

    // Title line on the first inner row.
    EXPECT_EQ(GridText(screen_.grid, top + 1, 7, 12), "Vek Kol-Vane");
    const int colours[12] = {kLightRed, kLightRed, kLightRed, kLightRed, kLightRed, kYellow,
                             kYellow,   kYellow,   kLightRed, kYellow,   kYellow,   kYellow};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(GridAttr(screen_.grid, top + 1, 7 + i), colours[i]) << i;
    const int titleColumn = 5 + s.layout.titleColumn;
    const std::string title =
        std::string("  Terra Vorn Ranking/Info Utility ") + (s.layout.showVersion ? "V2.20" : "");
    EXPECT_EQ(GridText(screen_.grid, top + 1, titleColumn, title.size()), title);
    EXPECT_EQ(GridAttr(screen_.grid, top + 1, titleColumn + 2), kWhite);
    const int noticeColumn = 5 + s.layout.noticeColumn;
    EXPECT_EQ(GridText(screen_.grid, top + 1, noticeColumn, 10), "(Freeware)");
    EXPECT_EQ(GridAttr(screen_.grid, top + 1, noticeColumn), kYellow);

    // The countdown on the bottom border, in the window's colour.
    EXPECT_EQ(GridText(screen_.grid, s.bottomRow, s.promptColumn, 32),
              "[Press a Key or Wait 60 Seconds]");
    EXPECT_EQ(GridAttr(screen_.grid, s.bottomRow, s.promptColumn), kWhite);

    // The shadow right of the window and under it.
    EXPECT_EQ(GridAttr(screen_.grid, top + 1, s.rightColumn + 1), 0);
    EXPECT_EQ(GridAttr(screen_.grid, s.bottomRow + 1, 7), 0);
    EXPECT_EQ(GridAttr(screen_.grid, s.bottomRow + 1, 6), 0x7F);
    EXPECT_EQ(GridAttr(screen_.grid, top, s.rightColumn + 1), 0x7F);
  }
}

TEST_F(MessageScreenTest, BodyLinesLandWhereTheLayoutSays) {
  DrawMessageScreen(screen_, HelpScreenLayout(), HelpScreenBody());
  EXPECT_EQ(GridText(screen_.grid, 6, 7, 62),
            " Kol-Vane must be run with Command Line Parameters.  Here is a");
  EXPECT_EQ(GridAttr(screen_.grid, 6, 7), kWhite);
  EXPECT_EQ(GridText(screen_.grid, 20, 7, 15), " /? - Help text");
  EXPECT_EQ(GridAttr(screen_.grid, 22, 11), kYellow);
  screen::RemoveWindow(screen_);
  screen::RemoveWindow(screen_);

  DrawMessageScreen(screen_, GameConfigMissingLayout(), GameConfigMissingBody());
  EXPECT_EQ(GridText(screen_.grid, 6, 7, 37), "Your VRN.CFG File could not be found.");
  EXPECT_EQ(GridText(screen_.grid, 9, 11, 4), "1 - ");
  EXPECT_EQ(GridAttr(screen_.grid, 9, 11), kLightCyan);
  // The yellow centred lines: 45 characters from column 17, 59 from column 10.
  EXPECT_EQ(GridText(screen_.grid, 19, 17, 45), "IF YOU HAVE ANY FURTHER PROBLEMS OR QUESTIONS");
  EXPECT_EQ(GridText(screen_.grid, 20, 10, 59),
            "PLEASE CONSULT THE DOCUMENTATION FOR KOL-VANE or TERRA VORN");
  EXPECT_EQ(GridAttr(screen_.grid, 20, 10), kYellow);
  screen::RemoveWindow(screen_);
  screen::RemoveWindow(screen_);

  DrawMessageScreen(screen_, ConfigFileMissingLayout(), ConfigFileMissingBody());
  EXPECT_EQ(GridText(screen_.grid, 7, 7, 42), "Your KOL-VANE.CFG file could not be found.");
  EXPECT_EQ(GridText(screen_.grid, 19, 17, 45), "IF YOU HAVE ANY FURTHER PROBLEMS OR QUESTIONS");
  EXPECT_EQ(GridText(screen_.grid, 20, 17, 45), "PLEASE CONSULT THE DOCUMENTATION FOR KOL-VANE");
}

TEST_F(MessageScreenTest, AKeyEndsTheScreenAndStaysUnread) {
  FillWithPattern(screen_.grid);
  auto before = screen_.grid.cells;
  testing::QueueKeys(keys_, "k");
  MessageScreen(screen_, ConfigFileMissingLayout(), ConfigFileMissingBody());
  EXPECT_EQ(screen_.windows.count, 0);
  for (std::size_t i = 0; i < before.size(); ++i) {
    ASSERT_TRUE(SameCell(before[i], screen_.grid.cells[i])) << i;
  }
  ASSERT_TRUE(screen::KeyWaiting(screen_));
  EXPECT_EQ(screen::ReadKey(screen_), "k");
}

TEST_F(MessageScreenTest, CountdownWithAKeyWaitingWritesNothing) {
  screen::OpenWindow(screen_, 3, 5, 20, 69, 0x1F, screen::Border::Double, screen::Shadow::None,
                     screen::Grow::No);
  auto before = screen_.grid.cells;
  testing::QueueKeys(keys_, "\r");
  CountdownWait(screen_, 60);
  for (std::size_t i = 0; i < before.size(); ++i) {
    ASSERT_TRUE(SameCell(before[i], screen_.grid.cells[i])) << i;
  }
  EXPECT_TRUE(screen::KeyWaiting(screen_));
}

TEST_F(MessageScreenTest, CountdownFieldIsTwoCharactersWide) {
  screen::OpenWindow(screen_, 3, 5, 20, 69, 0x1F, screen::Border::Double, screen::Shadow::None,
                     screen::Grow::No);
  CountdownWait(screen_, 9);
  EXPECT_EQ(GridText(screen_.grid, 22, 23, 32), "[Press a Key or Wait  9 Seconds]");
}

std::string WindowTextOf(screen::Screen& screen, const MessageScreenLayout& layout,
                         const std::vector<MessageLine>& body) {
  DrawMessageScreen(screen, layout, body);
  std::string text;
  for (const std::string& line : WindowTextLines(screen)) text += line + "\n";
  return text;
}

TEST_F(MessageScreenTest, WindowTextIsTheScreenAsPlainLines) {
  const std::string text =
      WindowTextOf(screen_, ConfigFileMissingLayout(), ConfigFileMissingBody());
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "Vek Kol-Vane    Terra Vorn Ranking/Info Utility    (Freeware)");
  EXPECT_NE(text.find("\n\nYour KOL-VANE.CFG file could not be found.  This file is essential\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n    1 - You did not create a KOL-VANE.CFG file yet.  Do this\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n          PLEASE CONSULT THE DOCUMENTATION FOR KOL-VANE\n"),
            std::string::npos);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find(" \n"), std::string::npos);  // no trailing blanks
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16);
}

// Runs `body` with the current directory set to a scratch directory.
class InstallationTest : public MessageScreenTest {
 protected:
  void SetUp() override {
    MessageScreenTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    MessageScreenTest::TearDown();
  }
  kv::testing::ScratchDir dir_;
  std::filesystem::path previous_;
};

TEST_F(InstallationTest, MissingConfigFileEndsWith78AndSaysWhyOnStandardError) {
  ::testing::internal::CaptureStderr();
  try {
    RequireConfigFile(screen_, platform::Drives{});
    ADD_FAILURE() << "no ending";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 78);
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Your KOL-VANE.CFG file could not be found."), std::string::npos) << err;
  EXPECT_EQ(screen_.windows.count, 0);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{});
}

TEST_F(InstallationTest, PresentConfigFileIsEnoughInAnyCase) {
  kv::testing::WriteBytes(dir_.File("kol-vane.cfg"), "22\r\n");
  ::testing::internal::CaptureStderr();
  EXPECT_NO_THROW(RequireConfigFile(screen_, platform::Drives{}));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(InstallationTest, MissingGameConfigEndsWith66) {
  std::filesystem::create_directory(dir_.File("game"));
  ::testing::internal::CaptureStderr();
  try {
    RequireGameConfig(screen_, platform::Drives{}, "game");
    ADD_FAILURE() << "no ending";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 66);
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Your VRN.CFG File could not be found."), std::string::npos) << err;
  EXPECT_NE(err.find("PLEASE CONSULT THE DOCUMENTATION FOR KOL-VANE or TERRA VORN"),
            std::string::npos);
}

TEST_F(InstallationTest, GameConfigIsFoundWithOrWithoutATrailingBackslash) {
  std::filesystem::create_directory(dir_.File("game"));
  kv::testing::WriteBytes(dir_.File("game/Vrn.Cfg"), "1\r\n");
  for (const char* directory : {"game", "game\\", "GAME"}) {
    EXPECT_NO_THROW(RequireGameConfig(screen_, platform::Drives{}, directory)) << directory;
  }
  // A directory of that name is no file.
  std::filesystem::create_directory(dir_.File("other"));
  std::filesystem::create_directory(dir_.File("other/VRN.CFG"));
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(RequireGameConfig(screen_, platform::Drives{}, "other"), ProgramEnd);
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace kv::shell
