// The help window and the two error screens, drawn into the grid without a terminal.
#include "shell/message_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/errors.h"
#include "shell/installation.h"
#include "support/grid_fixture.h"
#include "support/grid_picture.h"
#include "support/key_script.h"
#include "support/process.h"

namespace kv::shell {
namespace {

using kv::testing::FillWithPattern;
using kv::testing::GridAttr;
using kv::testing::GridChanges;
using kv::testing::GridCopy;
using kv::testing::GridPictureIs;
using kv::testing::GridSnapshot;
using kv::testing::GridText;
using MessageScreenTest = kv::testing::ScreenTest;

// Draws the message screens into a grid in memory and compares the cells, characters and colours
// alike, with pictures written out in full. Further tests look at single lines, at the countdown
// prompt, at what a waiting key does and at the plain text taken from an open window. The last
// group moves into a scratch directory and checks that a missing configuration file ends the run
// through ProgramEnd, with the screen's text on standard error and no window left open. In the
// three colours here the high digit is the background, the same for all, and the low digit the
// text.
constexpr int kWhite = 0x1F, kYellow = 0x1E, kLightCyan = 0x1B;

// The help screen, with the countdown written once: every cell of the screen.
// clang-format off
std::vector<std::string> HelpPicture() {
  // One string for each of the 25 rows. A mark such as [1F] sets the colour of the cells after it
  // and takes no cell itself; "[[" stands for one "[". Without the marks each row is 80 cells: the
  // top border has 4 of backdrop, a corner, 69 of line, a corner and 5 of backdrop. The shadow,
  // [00], is two cells wide, begins one row below the top border and, under the window, two
  // columns in from its left edge.
  return {
      "[7F]                                                                                ",
      "[7F]                                                                                ",
      "[7F]    [1F]\xC9" + std::string(69, '\xCD') + "\xBB[7F]     ",
      "[7F]    [1F]\xBA [1C]Vek K[1E]ol-[1C]V[1E]ane[1F]  Terra Vorn Ranking/Info Utility V2.20   [1E](Freeware)[1F]    \xBA[00]  [7F]   ",
      "[7F]    [1F]\xBA                                                                     \xBA[00]  [7F]   ",
      "[7F]    [1F]\xBA  Kol-Vane must be run with Command Line Parameters.  Here is a      \xBA[00]  [7F]   ",
      "[7F]    [1F]\xBA  short summary of the main Parameters and switches available.       \xBA[00]  [7F]   ",
      "[7F]    [1F]\xBA  NOTE - Options may use a slash (/) or a dash (-)                   \xBA[00]  [7F]   ",
      "[7F]    [1F]\xBA                                                                     \xBA[00]  [7F]   ",
      "[7F]    [1F]\xBA  /C - Runs the internal Configuration program. MUST RUN ALONE!      \xBA[00]  [7F]   ",
      "[7F]    [1F]\xBA  /R - Runs the Terra Vorn Ranking Utility                           \xBA[00]  [7F]   ",
      "[7F]    [1F]\xBA  /I - Runs the Terra Vorn Active Game Info. Screens Utility         \xBA[00]  [7F]   ",
      "[7F]    [1F]\xBA  /Afilename.ext - Writes the ASCII Ranking Bulletin to filename.ext \xBA[00]  [7F]   ",
      "[7F]    [1F]\xBA  /Sfilename.ext - Writes the ASCII Info Bulletin to filename.ext    \xBA[00]  [7F]   ",
      "[7F]    [1F]\xBA  /Nfilename.ext - Writes the ANSI Ranking Bulletin to filename.ext  \xBA[00]  [7F]   ",
      "[7F]    [1F]\xBA  /Zfilename.ext - Writes the ANSI Info Bulletin to filename.ext     \xBA[00]  [7F]   ",
      "[7F]    [1F]\xBA  /Kfilename.ext - Writes the CODED Ranking Bulletin to filename.ext \xBA[00]  [7F]   ",
      "[7F]    [1F]\xBA  /Lfilename.ext - Writes the CODED Info Bulletin to filename.ext    \xBA[00]  [7F]   ",
      "[7F]    [1F]\xBA  /23 - Indicates Terra Vorn V2.3x instead of the default V2.4x      \xBA[00]  [7F]   ",
      "[7F]    [1F]\xBA  /? - Help text                                                     \xBA[00]  [7F]   ",
      "[7F]    [1F]\xBA                                                                     \xBA[00]  [7F]   ",
      "[7F]    [1F]\xBA [1E]    PLEASE CONSULT THE DOCUMENTATION FOR FURTHER INFORMATION![1F]       \xBA[00]  [7F]   ",
      "[7F]    [1F]\xC8" + std::string(18, '\xCD') + "[[Press a Key or Wait 60 Seconds]" + std::string(19, '\xCD') + "\xBC[00]  [7F]   ",
      "[7F]      [00]                                                                       [7F]   ",
      "[7F]                                                                                ",
  };
}
// clang-format on

// The screen for a missing VRN.CFG, with the countdown written once: every cell of the screen.
// clang-format off
std::vector<std::string> GameConfigMissingPicture() {
  // The frame is 69 cells wide with its corners and 20 rows high, from row 3 to row 22. A numbered
  // reason begins in column 11: four cells of backdrop, the border and five blanks come before it.
  // The colour goes back to [1F] right after the text, so the blanks up to the border are white on
  // blue, not cyan.
  return {
      "[7F]                                                                                ",
      "[7F]                                                                                ",
      "[7F]    [1F]\xC9" + std::string(67, '\xCD') + "\xBB[7F]       ",
      "[7F]    [1F]\xBA [1C]Vek K[1E]ol-[1C]V[1E]ane[1F]    Terra Vorn Ranking/Info Utility    [1E](Freeware)[1F]     \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA                                                                   \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA Your VRN.CFG File could not be found.  This file is essential     \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA for this program to work.  There could be a number of reasons     \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA why VRN.CFG could not be found:                                   \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA     [1B]1 - You did not specify your Terra Vorn Directory in the[1F]      \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA     [1B]    Kol-Vane Configuration Program (/C from Command Line).[1F]    \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA     [1B]2 - The path that you DID specify in the Configuration[1F]        \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA     [1B]    Program does not exist.  Go back and Re-Check it.[1F]         \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA     [1B]3 - VRN.CFG does not exist in the directory which you[1F]         \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA     [1B]    specified during the Configuration.  Check your[1F]           \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA     [1B]    Terra Vorn Directory to make sure all the files[1F]           \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA     [1B]    are in their place.  Also check and make sure[1F]             \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA     [1B]    that you've configured Kol-Vane Properly.[1F]                 \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA                                                                   \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA           [1E]IF YOU HAVE ANY FURTHER PROBLEMS OR QUESTIONS[1F]           \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA    [1E]PLEASE CONSULT THE DOCUMENTATION FOR KOL-VANE or TERRA VORN[1F]    \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA                                                                   \xBA[00]  [7F]     ",
      "[7F]    [1F]\xC8" + std::string(17, '\xCD') + "[[Press a Key or Wait 60 Seconds]" + std::string(18, '\xCD') + "\xBC[00]  [7F]     ",
      "[7F]      [00]                                                                     [7F]     ",
      "[7F]                                                                                ",
      "[7F]                                                                                ",
  };
}
// clang-format on

// The screen for a missing KOL-VANE.CFG, with the countdown written once: every cell of the screen.
// clang-format off
std::vector<std::string> ConfigFileMissingPicture() {
  // As wide as the screen for the missing VRN.CFG but one row shorter: the frame begins on row 4
  // and also ends on row 22. The first line of text is 66 characters after one blank, which fills
  // the 67 inner cells, so it touches the right border.
  return {
      "[7F]                                                                                ",
      "[7F]                                                                                ",
      "[7F]                                                                                ",
      "[7F]    [1F]\xC9" + std::string(67, '\xCD') + "\xBB[7F]       ",
      "[7F]    [1F]\xBA [1C]Vek K[1E]ol-[1C]V[1E]ane[1F]    Terra Vorn Ranking/Info Utility    [1E](Freeware)[1F]     \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA                                                                   \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA Your KOL-VANE.CFG file could not be found.  This file is essential\xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA for this program to work.  There could be a number of reasons     \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA why KOL-VANE.CFG could not be found:                              \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA     [1B]1 - You did not create a KOL-VANE.CFG file yet.  Do this[1F]      \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA     [1B]    by running the Configuration Program (/C Option).[1F]         \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA     [1B]2 - The directory you are running Kol-Vane.EXE from does[1F]      \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA     [1B]    not have the KOL-VANE.CFG file in it.  It MUST be run[1F]     \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA     [1B]    from the directory conatining KOL-VANE.CFG.[1F]               \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA     [1B]3 - Your KOL-VANE.CFG file has become HIDDEN, or otherwise[1F]    \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA     [1B]    unaccessable.  Please check and make sure that it is in[1F]   \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA     [1B]    its proper place.[1F]                                         \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA                                                                   \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA           [1E]IF YOU HAVE ANY FURTHER PROBLEMS OR QUESTIONS[1F]           \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA           [1E]PLEASE CONSULT THE DOCUMENTATION FOR KOL-VANE[1F]           \xBA[00]  [7F]     ",
      "[7F]    [1F]\xBA                                                                   \xBA[00]  [7F]     ",
      "[7F]    [1F]\xC8" + std::string(17, '\xCD') + "[[Press a Key or Wait 60 Seconds]" + std::string(18, '\xCD') + "\xBC[00]  [7F]     ",
      "[7F]      [00]                                                                     [7F]     ",
      "[7F]                                                                                ",
      "[7F]                                                                                ",
  };
}
// clang-format on

struct Screen {
  const char* name;
  // Layout and body are the two inputs of DrawMessageScreen; they have to belong to the same
  // screen as the picture.
  MessageScreenLayout layout;
  std::vector<MessageLine> body;
  // The expected cells after the countdown prompt has been written as well, not after the drawing
  // alone.
  std::vector<std::string> picture;
};

// Builds everything anew on each call and hands it over by value, so a test can't change what
// another one sees.
std::vector<Screen> AllScreens() {
  return {
      {"help", HelpScreenLayout(), HelpScreenBody(), HelpPicture()},
      {"VRN.CFG missing", GameConfigMissingLayout(), GameConfigMissingBody(),
       GameConfigMissingPicture()},
      {"KOL-VANE.CFG missing", ConfigFileMissingLayout(), ConfigFileMissingBody(),
       ConfigFileMissingPicture()},
  };
}

// The white on light grey backdrop, the frame, the title line on the first inner row, the
// countdown on the bottom border in the window's colour, the shadow right of the window and
// under it.
TEST_F(MessageScreenTest, FrameTitleLineAndCountdownPlacement) {
  for (const Screen& s : AllScreens()) {
    // The pictures cover the whole screen, so anything left of the screen before would show as a
    // difference.
    ResetScreen();
    DrawMessageScreen(screen_, s.layout, s.body);
    CountdownWait(screen_, 60);  // without a terminal: one pass, the prompt written once
    // Adds the name to the failures that follow in this turn of the loop, since the line number is
    // the same for all three.
    SCOPED_TRACE(s.name);
    EXPECT_TRUE(GridPictureIs(screen_.grid, {1, 1, 25, 80}, s.picture));
  }
}

TEST_F(MessageScreenTest, BodyLinesLandWhereTheLayoutSays) {
  DrawMessageScreen(screen_, HelpScreenLayout(), HelpScreenBody());
  // Column 7 is the second cell inside the frame: the border is in column 5. The body line has a
  // blank of its own in front, so the "K" lands in column 8.
  EXPECT_EQ(GridText(screen_.grid, 6, 7, 62),
            " Kol-Vane must be run with Command Line Parameters.  Here is a");
  EXPECT_EQ(GridAttr(screen_.grid, 6, 7), kWhite);
  EXPECT_EQ(GridText(screen_.grid, 20, 7, 15), " /? - Help text");
  // The first letter of the closing line. Its four blanks in front, columns 7 to 10, are yellow as
  // well, since they belong to the text.
  EXPECT_EQ(GridAttr(screen_.grid, 22, 11), kYellow);
  // One drawing takes two removals, here and after the next screen. With one of them left out, the
  // next screen would be drawn over a window that is still open.
  screen::RemoveWindow(screen_);
  screen::RemoveWindow(screen_);

  DrawMessageScreen(screen_, GameConfigMissingLayout(), GameConfigMissingBody());
  // Text of this body has no blank in front, unlike the help text, so it begins in column 7
  // itself.
  EXPECT_EQ(GridText(screen_.grid, 6, 7, 37), "Your VRN.CFG File could not be found.");
  EXPECT_EQ(GridText(screen_.grid, 9, 11, 4), "1 - ");
  // The colour is read at the "1" of the first reason, where the light cyan part starts.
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
  // The shorter closing line: 45 characters like the one above it, so both are centred to column
  // 17. The longer one of the VRN.CFG screen, 59 characters, begins seven columns further left.
  EXPECT_EQ(GridText(screen_.grid, 20, 17, 45), "PLEASE CONSULT THE DOCUMENTATION FOR KOL-VANE");
}

TEST_F(MessageScreenTest, AKeyEndsTheScreenAndStaysUnread) {
  // A pattern rather than blanks: cells that are not put back when the windows close then differ
  // from the snapshot.
  FillWithPattern(screen_.grid);
  const GridCopy before = GridSnapshot(screen_.grid);
  // Queued before the call, so the countdown finds a key at once and the test does not sit through
  // the wait.
  testing::QueueKeys(keys_, "k");
  MessageScreen(screen_, ConfigFileMissingLayout(), ConfigFileMissingBody());
  EXPECT_EQ(screen_.windows.count, 0);
  // GridChanges describes the cells that differ; an empty string means that the screen is as it
  // was before the call.
  EXPECT_EQ(GridChanges(screen_.grid, before), "");
  // ASSERT, not EXPECT: without a waiting key the test stops here and ReadKey below is not called.
  ASSERT_TRUE(screen::KeyWaiting(screen_));
  // The key that ended the screen is still there for whoever reads next; the wait only looks for
  // it and does not take it.
  EXPECT_EQ(screen::ReadKey(screen_).Text(), "k");
}

TEST_F(MessageScreenTest, CountdownWithAKeyWaitingWritesNothing) {
  // Row, column, height and width, then the colour: the same frame as in the VRN.CFG picture, rows
  // 3 to 22 and columns 5 to 73.
  screen::OpenWindow(screen_, 3, 5, 20, 69, 0x1F, screen::Border::Double, screen::Shadow::None,
                     screen::Grow::No);
  // Taken after the window is open, so its frame does not count as a change; only what
  // CountdownWait writes would.
  const GridCopy before = GridSnapshot(screen_.grid);
  testing::QueueKeys(keys_, "\r");
  CountdownWait(screen_, 60);
  EXPECT_EQ(GridChanges(screen_.grid, before), "");
  EXPECT_TRUE(screen::KeyWaiting(screen_));
}

TEST_F(MessageScreenTest, CountdownFieldIsTwoCharactersWide) {
  screen::OpenWindow(screen_, 3, 5, 20, 69, 0x1F, screen::Border::Double, screen::Shadow::None,
                     screen::Grow::No);
  CountdownWait(screen_, 9);
  // The 9 is padded to " 9", which keeps the prompt at 32 characters from 10 down to 9, so no old
  // character is left at its end. It sits on the bottom border, row 22, and is centred with the
  // half cell dropped: (69 - 32) / 2 gives 18, and 5 + 18 is column 23.
  EXPECT_EQ(GridText(screen_.grid, 22, 23, 32), "[Press a Key or Wait  9 Seconds]");
}

// Draws the screen and reads the text back from the window just opened, one "\n" after each line.
// The windows stay open, so a second call in the same test would draw over the first.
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
  // The first line is the title without its colours. It begins with "Vek", with no blank in front,
  // because the text is taken from column 7 of the screen on.
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "Vek Kol-Vane    Terra Vorn Ranking/Info Utility    (Freeware)");
  EXPECT_NE(text.find("\n\nYour KOL-VANE.CFG file could not be found.  This file is essential\n"),
            std::string::npos);
  // Indents survive: the reason stands in column 11 on the screen, which is four blanks after
  // column 7. The closing line in column 17 has ten in the same way.
  EXPECT_NE(text.find("\n    1 - You did not create a KOL-VANE.CFG file yet.  Do this\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n          PLEASE CONSULT THE DOCUMENTATION FOR KOL-VANE\n"),
            std::string::npos);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find(" \n"), std::string::npos);  // no trailing blanks
  // The frame holds 17 inner rows, 5 to 21. The last one is blank and is left out, which makes 16
  // lines; the blank rows between the paragraphs stay.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16);
}

// Runs `body` with the current directory set to a scratch directory.
class InstallationTest : public MessageScreenTest {
 protected:
  void SetUp() override {
    // The screen is set up first, and TearDown goes the other way round: directory back, then the
    // screen.
    MessageScreenTest::SetUp();
    // Must be read before the change below, or TearDown would go back to the scratch directory.
    // The current directory belongs to the whole process, so tests that run later would otherwise
    // start in the wrong place.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    MessageScreenTest::TearDown();
  }
  // Made with the fixture, before SetUp runs, and gone only after TearDown has left it. Each test
  // gets a fixture of its own and with it another directory.
  kv::testing::ScratchDir dir_;
  std::filesystem::path previous_;
};

TEST_F(InstallationTest, MissingConfigFileEndsWith78AndSaysWhyOnStandardError) {
  ::testing::internal::CaptureStderr();
  try {
    // No directory is passed: the file is sought in the current one, which is the empty scratch
    // directory here.
    RequireConfigFile(screen_, platform::Drives{});
    // Reached only if the call returns. Without it a call that ends nothing would pass unseen,
    // since the status is checked in the handler alone.
    ADD_FAILURE() << "no ending";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 78);
  }
  // Ends the capture too, so it has to come after the handler, whichever way the block was left.
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Your KOL-VANE.CFG file could not be found."), std::string::npos) << err;
  // The windows must be closed even though the function is left by an exception.
  EXPECT_EQ(screen_.windows.count, 0);
  // Looking for the file must not create it, nor leave anything else behind.
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{});
}

TEST_F(InstallationTest, PresentConfigFileIsEnoughInAnyCase) {
  // Lower case on disk, while the messages write KOL-VANE.CFG: the search must ignore case even
  // where the file system does not.
  kv::testing::WriteBytes(dir_.File("kol-vane.cfg"), "22\r\n");
  ::testing::internal::CaptureStderr();
  EXPECT_NO_THROW(RequireConfigFile(screen_, platform::Drives{}));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(InstallationTest, MissingGameConfigEndsWith66) {
  // The directory exists and is empty, so it is the file that is missing and not the path to it.
  std::filesystem::create_directory(dir_.File("game"));
  ::testing::internal::CaptureStderr();
  try {
    // A relative directory, so it too depends on the change made in SetUp.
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
  // Each form has to lead to game/Vrn.Cfg: a backslash at the end must not spoil the path, and
  // "GAME" shows that case is ignored in the directory's name as well as in the file's.
  for (const char* directory : {"game", "game\\", "GAME"}) {
    EXPECT_NO_THROW(RequireGameConfig(screen_, platform::Drives{}, directory)) << directory;
  }
  // A directory of that name is no file.
  std::filesystem::create_directory(dir_.File("other"));
  // The name fits but it is a directory, so a search that asks only whether the name exists would
  // take it.
  std::filesystem::create_directory(dir_.File("other/VRN.CFG"));
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(RequireGameConfig(screen_, platform::Drives{}, "other"), ProgramEnd);
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace kv::shell
