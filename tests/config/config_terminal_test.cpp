// The configuration program in a real 80 x 25 terminal, driven the way a sysop drives it: what
// the screen shows at each step, colours included, and what ends up in KOL-VANE.CFG.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/config_file.h"
#include "support/process.h"
#include "support/tmux.h"

namespace kv::testing {
namespace {

// Doubles as a marker: seeing it means the main screen has been drawn, and not finding it after
// exit means the program's screen has been left.
constexpr const char* kTitle = "Vek Kol-Vane Configuration";
constexpr const char* kDialog = "Save Your Changes (Y/n)?";

// PC colours.
constexpr int kBlack = 0, kBlue = 1, kCyan = 3, kRed = 4, kLightGrey = 7, kLightGreen = 10,
              kYellow = 14, kWhite = 15;

// Expected file for a list of settings in file order: the name, a line these tests leave empty,
// the directory, one digit per bulletin type (ASCII, ANSI, BBS CODES; 1 is Active), the code set
// counted from 1, then a ranking and an information name per type. A name left blank is saved as a
// single space, so it is listed as " " and not as "".
std::string SavedFile(const std::vector<std::string>& settings) {
  return ConfigWith(settings).Bytes();
}

void ExpectColours(const TerminalScreen& screen, int row, int first, int last, int foreground,
                   int background) {
  // Rows and columns count from 1 and both ends are included. EXPECT rather than ASSERT lets one
  // run report every wrong cell of the range.
  for (int column = first; column <= last; ++column) {
    EXPECT_EQ(screen.At(row, column).foreground, foreground) << row << "," << column;
    EXPECT_EQ(screen.At(row, column).background, background) << row << "," << column;
  }
}

// The caption of the current item in black on light grey, every other one in white on blue.
void ExpectHighlight(const TerminalScreen& screen, int currentRow) {
  // Row and caption length of the menu items. Captions start in column 4, so the last column is 3
  // + length: 19 characters on row 5 cover columns 4 to 22. A moved or reworded caption has to be
  // changed here too.
  const std::vector<std::pair<int, int>> captions = {{5, 19},  {9, 28},  {11, 18},
                                                     {13, 22}, {15, 19}, {17, 18}};
  for (const auto& [row, length] : captions) {
    if (row == currentRow) {
      ExpectColours(screen, row, 4, 3 + length, kBlack, kLightGrey);
    } else {
      ExpectColours(screen, row, 4, 3 + length, kWhite, kBlue);
    }
  }
}

// Polls until the condition holds; false after five seconds.
template <typename Condition>
bool Eventually(Condition condition) {
  // The steady clock keeps the limit at five seconds even if the system time is changed during the
  // wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    // The deadline is looked at after the condition has failed, so the condition is tried at least
    // once, however slow the machine is.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Zero-based cursor position as tmux reports it, turned into 1-based row and column.
std::pair<int, int> CursorAt(TmuxSession& tmux) {
  // A cursor_y of 4 and a cursor_x of 55 become row 5, column 56, the numbering that Text and At
  // are used with here. The two values come from separate queries, so the cursor has to be at rest
  // when this is called.
  return {std::stoi(tmux.PaneFormat("#{cursor_y}")) + 1,
          std::stoi(tmux.PaneFormat("#{cursor_x}")) + 1};
}

// Every cell the same, characters and colours.
void ExpectSameScreen(const TerminalScreen& after, const TerminalScreen& before) {
  // Covers the full 80 x 25 grid, so both snapshots must come from a terminal of that size. The
  // text is compared a row at a time and the colours a cell at a time, which makes a failure
  // message name the exact place.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(after.Text(row), before.Text(row)) << row;
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(after.At(row, column).foreground, before.At(row, column).foreground)
          << row << "," << column;
      EXPECT_EQ(after.At(row, column).background, before.At(row, column).background)
          << row << "," << column;
    }
  }
}

// Call this after WaitForExit has succeeded: it looks at what the program leaves behind, namely
// the normal screen, a visible cursor and a line discipline fit for a shell.
void ExpectTerminalRestored(TmuxSession& tmux) {
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "1");
  const std::string modes = tmux.TerminalModesAfterExit();
  // The blanks in the search strings matter. A mode that is off is listed with a minus sign, so "
  // icanon" does not match "-icanon", and " echo " matches neither "-echo" nor longer names such
  // as "echoe".
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  EXPECT_EQ(tmux.CapturePlain().find(kTitle), std::string::npos) << tmux.CapturePlain();
}

// One long session in which each step starts from the state the previous one left. Waits are
// therefore ASSERTs, which end the test, while details of a screen are EXPECTs, which let it go
// on.
TEST(ConfigurationOnTerminal, ASessionFromTheDefaultsToASave) {
  REQUIRE_TMUX();
  // Declared before the session so that it is destroyed after it: the program runs in this
  // directory. It starts without a KOL-VANE.CFG, which is why the defaults appear.
  ScratchDir dir;
  TmuxSession tmux(dir.Path(), {"-C"});
  // The help line of the first item serves as the sign that the program is ready for keys.
  ASSERT_TRUE(tmux.WaitForText("Enter the Sysop Name or BBS Name your bulletins are to show"))
      << tmux.CapturePlain();
  EXPECT_EQ(tmux.PaneFormat("#{alternate_on}"), "1");
  EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "0");

  // The main screen: red backdrop, grey bars, the blue window with its shadow.
  TerminalScreen screen = tmux.Screen();
  EXPECT_EQ(screen.Text(1), std::string(80, ' '));
  ExpectColours(screen, 1, 1, 80, kBlack, kLightGrey);
  EXPECT_EQ(screen.Text(25),
            "      Arrow Keys to move UP and DOWN, [ENTER] to Edit entry, [ESC] to Exit      ");
  ExpectColours(screen, 25, 1, 80, kBlack, kLightGrey);
  EXPECT_EQ(screen.At(2, 1).background, kRed);
  EXPECT_EQ(screen.At(3, 1).background, kRed);
  EXPECT_EQ(screen.At(24, 40).background, kRed);
  EXPECT_EQ(screen.Text(3, 2, 3), "╔═");
  EXPECT_EQ(screen.Text(3, 26, 51), kTitle);
  EXPECT_EQ(screen.Text(3, 77, 77), "╗");
  EXPECT_EQ(screen.Text(21, 2, 3), "╚═");
  EXPECT_EQ(screen.Text(21, 75, 77), "══╝");
  ExpectColours(screen, 3, 2, 77, kWhite, kBlue);
  // The window covers rows 3 to 21 and columns 2 to 77. Its shadow is two columns wide on the
  // right and starts one row below the top edge.
  for (int row = 4; row <= 21; ++row) ExpectColours(screen, row, 78, 79, kBlack, kBlack);
  // The shadow's bottom row starts two columns in from the window's left edge, so column 3 still
  // shows the backdrop and column 4 is the first black cell.
  EXPECT_EQ(screen.At(22, 3).background, kRed);
  for (int column = 4; column <= 79; ++column) EXPECT_EQ(screen.At(22, column).background, kBlack);

  // The defaults and the first item highlighted, with its help line in the bottom frame row.
  EXPECT_EQ(screen.Text(5, 4, 22), "Sysop Name/BBS Name");
  // The field is 51 columns wide, 24 to 74. The 32 characters of the default are followed by 19
  // blanks, which belong to the field and share its colours.
  EXPECT_EQ(screen.Text(5, 24, 74), "Enter Your Name or BBS Name Here                   ");
  ExpectColours(screen, 5, 24, 74, kLightGreen, kBlack);
  EXPECT_EQ(screen.Text(9, 4, 31), "Path to Terra Vorn Directory");
  EXPECT_EQ(screen.Text(9, 33, 74), "Path to your Terra Vorn files             ");
  ExpectColours(screen, 9, 33, 74, kLightGreen, kBlack);
  EXPECT_EQ(screen.Text(11, 4, 21), "Bulletin Selection");
  EXPECT_EQ(screen.Text(13, 4, 25), "BBS Code Set Selection");
  EXPECT_EQ(screen.Text(15, 4, 22), "Color Configuration");
  EXPECT_EQ(screen.Text(17, 4, 21), "Exit Configuration");
  ExpectHighlight(screen, 5);
  EXPECT_EQ(screen.Text(21, 4, 74),
            "      Enter the Sysop Name or BBS Name your bulletins are to show      ");
  ExpectColours(screen, 21, 4, 74, kWhite, kBlue);

  // The name: the cursor shows after the old value, the first key replaces it.
  tmux.SendKeys({"Enter"});
  // Opening the field changes no text that could be waited for, so the cursor becoming visible is
  // polled instead.
  ASSERT_TRUE(Eventually([&] { return tmux.PaneFormat("#{cursor_flag}") == "1"; }));
  // The field starts in column 24 and the default has 32 characters, so the cursor stands in
  // column 56, the cell behind the last one.
  EXPECT_EQ(CursorAt(tmux), std::make_pair(5, 24 + 32));
  screen = tmux.Screen();
  ExpectColours(screen, 5, 4, 22, kWhite, kBlue);  // the caption is not highlighted meanwhile
  tmux.SendText("The Outpost BBS");
  // The 15 typed characters end in column 38. The 38 blanks reach from column 39 to 76 and the
  // frame stands in column 77, so a match also proves that nothing of the longer default is left.
  ASSERT_TRUE(tmux.WaitForText("The Outpost BBS" + std::string(38, ' ') + "║"))
      << tmux.CapturePlain();
  EXPECT_EQ(CursorAt(tmux), std::make_pair(5, 24 + 15));
  tmux.SendKeys({"Enter"});

  // Down to the directory: the highlight and the help line follow.
  tmux.SendKeys({"Down"});
  // This text belongs to the help line of the directory item, so its arrival shows that both the
  // Enter that closed the field and the Down were handled.
  ASSERT_TRUE(tmux.WaitForText("(ie: C:\\BBS\\TVRN\\)")) << tmux.CapturePlain();
  EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "0");
  screen = tmux.Screen();
  ExpectHighlight(screen, 9);
  EXPECT_EQ(screen.Text(21, 4, 74),
            "  Enter the FULL Path to your Terra Vorn Directory (ie: C:\\BBS\\TVRN\\)  ");
  tmux.SendKeys({"Enter"});
  tmux.SendText("C:\\DOORS\\TVRN\\");
  tmux.SendKeys({"Enter"});
  // Same check for the directory: 14 characters from column 33, then 30 blanks up to column 76 and
  // the frame in column 77.
  ASSERT_TRUE(tmux.WaitForText("C:\\DOORS\\TVRN\\" + std::string(30, ' ') + "║"))
      << tmux.CapturePlain();

  // The bulletin sub-screen.
  tmux.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Bulletin Types and File Names")) << tmux.CapturePlain();
  screen = tmux.Screen();
  EXPECT_EQ(screen.Text(3, 5, 6), "╒═");
  EXPECT_EQ(screen.Text(3, 25, 53), "Bulletin Types and File Names");
  EXPECT_EQ(screen.Text(15, 9, 68), "[SPACE] to toggle Active/Inactive, [ENTER] to Edit Filenames");
  EXPECT_EQ(screen.Text(15, 74, 74), "╛");
  ExpectColours(screen, 3, 5, 74, kBlack, kCyan);
  for (int row = 4; row <= 15; ++row) ExpectColours(screen, row, 75, 76, kBlack, kBlack);
  // Each type has three rows: its state, then the ranking name, then the information name. The
  // state is padded to the eight columns of "Inactive", hence the two blanks after "Active".
  EXPECT_EQ(screen.Text(5, 7, 29), "(■) ASCII    : Active  ");
  EXPECT_EQ(screen.Text(8, 7, 29), "( ) ANSI     : Active  ");
  EXPECT_EQ(screen.Text(11, 7, 29), "( ) BBS CODES: Inactive");
  ExpectColours(screen, 5, 8, 8, kYellow, kCyan);
  ExpectColours(screen, 11, 22, 29, kYellow, kCyan);
  EXPECT_EQ(screen.Text(6, 8, 12), "Rank:");
  ExpectColours(screen, 6, 8, 12, kBlue, kCyan);
  for (int row : {6, 7, 9, 10, 12, 13}) {
    EXPECT_EQ(screen.Text(row, 14, 73), std::string(60, ' ')) << row;
    ExpectColours(screen, row, 14, 73, kLightGreen, kBlack);
  }
  // The sub-screen starts in column 5, so column 4 still belongs to the menu, where row 11 is the
  // highlighted item.
  EXPECT_EQ(screen.At(11, 4).background, kLightGrey);  // the caption's first letter shows

  // CODED on.
  tmux.SendKeys({"Down", "Down"});
  ASSERT_TRUE(tmux.WaitForText("(■) BBS CODES: Inactive")) << tmux.CapturePlain();
  // The mark moves with the arrow keys, so it has to have left the ASCII row when it reaches BBS
  // CODES.
  EXPECT_EQ(tmux.Screen().Text(5, 7, 9), "( )");
  tmux.SendKeys({"Space"});
  // The trailing blanks show that the end of the longer word "Inactive" was overwritten.
  ASSERT_TRUE(tmux.WaitForText("(■) BBS CODES: Active  ")) << tmux.CapturePlain();

  // The ASCII ranking name, copied into the blank ANSI and CODED ranking names.
  tmux.SendKeys({"Up", "Up", "Enter"});
  // While the names of a type are being edited its mark is taken away, so the empty brackets are
  // the sign that the edit has begun.
  ASSERT_TRUE(tmux.WaitForText("( ) ASCII    : Active  ")) << tmux.CapturePlain();
  EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "1");
  // The field starts in column 14 and the blank default is one space long, so the cursor is in
  // column 15.
  EXPECT_EQ(CursorAt(tmux), std::make_pair(6, 15));  // after the blank default
  tmux.SendText("TVRANK.ASC");
  tmux.SendKeys({"Enter"});
  // Waiting for the name anywhere on the screen would succeed as soon as it is typed on row 6. Row
  // 12 receives it only through the copying, so this waits until the Enter has been handled.
  ASSERT_TRUE(Eventually([&] { return tmux.Screen().Text(12, 14, 23) == "TVRANK.ASC"; }))
      << tmux.CapturePlain();
  EXPECT_EQ(CursorAt(tmux), std::make_pair(7, 15));  // now on the information name
  tmux.SendKeys({"Enter"});
  // The Enter on the information name ends the edit, and the mark comes back.
  ASSERT_TRUE(tmux.WaitForText("(■) ASCII")) << tmux.CapturePlain();
  screen = tmux.Screen();
  for (int row : {6, 9, 12}) {
    EXPECT_EQ(screen.Text(row, 14, 73), "TVRANK.ASC" + std::string(50, ' ')) << row;
  }
  // The information names stay blank: only the ranking name was filled in and copied.
  for (int row : {7, 10, 13}) EXPECT_EQ(screen.Text(row, 14, 73), std::string(60, ' ')) << row;

  // Back to the menu: the sub-screen is gone, the main screen as it was.
  tmux.SendKeys({"Escape"});
  // Wait before sending more. Arrow keys reach a program as sequences that begin with the Esc
  // byte, so a key sent straight after an Esc could be read as part of such a sequence.
  ASSERT_TRUE(tmux.WaitForTextGone("Bulletin Types and File Names")) << tmux.CapturePlain();
  screen = tmux.Screen();
  EXPECT_EQ(screen.Text(5, 24, 74), "The Outpost BBS" + std::string(36, ' '));
  ExpectHighlight(screen, 11);
  // Two spots around the closed sub-screen: the shadow of the main window beyond its right edge,
  // and the blue of the main window just below its bottom row, 15.
  EXPECT_EQ(screen.At(4, 78).background, kBlack);
  EXPECT_EQ(screen.At(16, 7).background, kBlue);

  // Maximus BBS in the code set box.
  tmux.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("BBS Code Sets")) << tmux.CapturePlain();
  screen = tmux.Screen();
  EXPECT_EQ(screen.Text(7, 25, 26), "╒═");
  EXPECT_EQ(screen.Text(7, 31, 43), "BBS Code Sets");
  EXPECT_EQ(screen.Text(14, 49, 49), "╛");
  EXPECT_EQ(screen.Text(9, 27, 42), "(■) Wildcat! 3.x");
  EXPECT_EQ(screen.Text(10, 27, 47), "( ) Remote Access 1.x");
  EXPECT_EQ(screen.Text(11, 27, 41), "( ) Maximus BBS");
  EXPECT_EQ(screen.Text(12, 27, 43), "( ) PC-BOARD 14.x");
  ExpectColours(screen, 9, 27, 27, kBlack, kCyan);
  ExpectColours(screen, 9, 28, 28, kYellow, kCyan);
  tmux.SendKeys({"Down", "Down"});
  // The mark follows the arrow keys here as well. Maximus BBS is the third entry, which the file
  // stores as "3".
  ASSERT_TRUE(tmux.WaitForText("(■) Maximus BBS")) << tmux.CapturePlain();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForTextGone("BBS Code Sets")) << tmux.CapturePlain();

  // The exit dialog, and Enter saves.
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText(kDialog)) << tmux.CapturePlain();
  screen = tmux.Screen();
  EXPECT_EQ(screen.Text(8, 22, 25), "┌───");
  EXPECT_EQ(screen.Text(8, 26, 45), "[Exit Configuration]");
  EXPECT_EQ(screen.Text(8, 51, 51), "┐");
  EXPECT_EQ(screen.Text(12, 22, 22), "└");
  EXPECT_EQ(screen.Text(12, 51, 51), "┘");
  ExpectColours(screen, 8, 22, 51, kYellow, kCyan);
  EXPECT_EQ(screen.Text(10, 25, 48), kDialog);
  ExpectColours(screen, 10, 25, 48, kYellow, kCyan);
  EXPECT_EQ(screen.Text(11, 29, 45), "[ESC] to Continue");
  ExpectColours(screen, 11, 29, 45, kWhite, kCyan);
  // This shadow is offset like the main window's: two columns to the right and one row down, with
  // its bottom row starting two columns in.
  for (int row = 9; row <= 12; ++row) ExpectColours(screen, row, 52, 53, kBlack, kBlack);
  for (int column = 24; column <= 53; ++column) EXPECT_EQ(screen.At(13, column).background, kBlack);
  // Enter stands for yes, the capital letter in "(Y/n)".
  tmux.SendKeys({"Enter"});

  // The file may be read only after the program has ended; before that the save may not have
  // happened yet.
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.CapturePlain();
  EXPECT_EQ(tmux.ExitStatus(), 0);
  ExpectTerminalRestored(tmux);
  // "111" is the default "110" with BBS CODES switched on. The ASCII ranking name appears three
  // times because of the copying, each time followed by a blank information name.
  EXPECT_EQ(ReadBytes(dir.File("KOL-VANE.CFG")),
            SavedFile({"The Outpost BBS", "", "C:\\DOORS\\TVRN\\", "111", "3", "TVRANK.ASC", " ",
                       "TVRANK.ASC", " ", "TVRANK.ASC", " "}));
  // The directory must hold nothing but the configuration, so a save may not leave a temporary or
  // backup file.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"KOL-VANE.CFG"});
}

// A file the program reads but would never write this way: nothing of it may change.
std::string HandMadeFile() {
  // Among the oddities are leading blanks and quotes in the name, a single digit for the three
  // types, a code set of 7 where the box offers four, and an empty name instead of a space.
  // Even-numbered colours get a leading blank and odd ones are "0": for i = 18 the value is " 2".
  return ConfigWith(
             {"  Vek, \"the\" Sysop", "", "c:\\tv", "1", "7", "R.ASC", "I.ASC", "", "I.ANS",
              "R.COD", "I.COD"},
             ColourValues([](int i) { return i % 2 == 0 ? " " + std::to_string(i % 16) : "0"; }))
      .Bytes();
}

TEST(ConfigurationOnTerminal, DecliningLeavesTheFileUntouched) {
  REQUIRE_TMUX();
  ScratchDir dir;
  const std::string original = HandMadeFile();
  WriteBytes(dir.File("KOL-VANE.CFG"), original);
  TmuxSession tmux(dir.Path(), {"-C"});
  ASSERT_TRUE(tmux.WaitForText("  Vek, \"the\" Sysop")) << tmux.CapturePlain();
  // The blank after the path shows that the field ends there, with no backslash added and no rest
  // of the default.
  EXPECT_EQ(tmux.Screen().Text(9, 33, 38), "c:\\tv ");

  tmux.SendKeys({"Enter"});
  tmux.SendText("Somebody Else");
  // The first Enter closes the name, two Downs go from row 5 to row 11, and the second Enter opens
  // the bulletin sub-screen.
  tmux.SendKeys({"Enter", "Down", "Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("( ) BBS CODES: Inactive")) << tmux.CapturePlain();
  // An Esc is followed by other keys only once the screen shows it was taken.
  tmux.SendKeys({"Space", "Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("BBS CODES")) << tmux.CapturePlain();
  tmux.SendKeys({"Down", "Enter", "Down", "Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("BBS Code Sets")) << tmux.CapturePlain();
  // From the code set item on row 13 three Ups reach the first item, and the fourth wraps round to
  // Exit Configuration on row 17. Enter there opens the same dialog as Esc.
  tmux.SendKeys({"Up", "Up", "Up", "Up", "Enter"});
  ASSERT_TRUE(tmux.WaitForText(kDialog)) << tmux.CapturePlain();
  tmux.SendKeys({"x", "q", "Space"});  // not taken: the dialog stays
  tmux.SendKeys({"n"});
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.CapturePlain();
  EXPECT_EQ(tmux.ExitStatus(), 0);
  ExpectTerminalRestored(tmux);
  // A byte comparison, so loading the file and then writing back equivalent settings would fail
  // too.
  EXPECT_EQ(ReadBytes(dir.File("KOL-VANE.CFG")), original);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"KOL-VANE.CFG"});
}

TEST(ConfigurationOnTerminal, EscInTheDialogCarriesOn) {
  REQUIRE_TMUX();
  ScratchDir dir;
  TmuxSession tmux(dir.Path(), {"-C"});
  ASSERT_TRUE(tmux.WaitForText(kTitle)) << tmux.CapturePlain();
  tmux.SendKeys({"Down", "Down"});
  // The help line of the item on row 11 has to be there before the snapshot; otherwise the
  // comparison below could start from a half-drawn screen.
  ASSERT_TRUE(tmux.WaitForText("or a combination of them")) << tmux.CapturePlain();
  const TerminalScreen before = tmux.Screen();

  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText(kDialog)) << tmux.CapturePlain();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone(kDialog)) << tmux.CapturePlain();
  const TerminalScreen after = tmux.Screen();
  ExpectSameScreen(after, before);
  ExpectHighlight(after, 11);

  // Still the same item: Enter opens the bulletin sub-screen; a change there is saved later.
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Bulletin Types and File Names")) << tmux.CapturePlain();
  // Space toggles ASCII, the type marked on entry, so the default "110" is saved as "010".
  tmux.SendKeys({"Space", "Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("Bulletin Types and File Names")) << tmux.CapturePlain();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText(kDialog)) << tmux.CapturePlain();
  tmux.SendKeys({"y"});
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.CapturePlain();
  EXPECT_EQ(tmux.ExitStatus(), 0);
  // The two prompts are ordinary values: left unedited, they are saved word for word.
  EXPECT_EQ(ReadBytes(dir.File("KOL-VANE.CFG")),
            SavedFile({"Enter Your Name or BBS Name Here", "", "Path to your Terra Vorn files",
                       "010", "1", " ", " ", " ", " ", " ", " "}));
}

TEST(ConfigurationOnTerminal, TheColourScreenComesBackToTheMainScreen) {
  REQUIRE_TMUX();
  ScratchDir dir;
  TmuxSession tmux(dir.Path(), {"-C"});
  ASSERT_TRUE(tmux.WaitForText(kTitle)) << tmux.CapturePlain();
  tmux.SendKeys({"Down", "Down", "Down", "Down"});
  ASSERT_TRUE(tmux.WaitForText("Press [ENTER] to Re-Configure ANSI Bulletin Colors"))
      << tmux.CapturePlain();
  const TerminalScreen before = tmux.Screen();
  ExpectHighlight(before, 15);

  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Arrow Keys to Select Color")) << tmux.CapturePlain();
  // The colour screen takes the place of the whole main screen, unlike the pop-ups that are drawn
  // over it.
  EXPECT_EQ(tmux.CapturePlain().find(kTitle), std::string::npos) << tmux.CapturePlain();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("Arrow Keys to Select Color")) << tmux.CapturePlain();
  // The colour help can vanish before the main screen is drawn again, so the title is awaited
  // separately before the comparison.
  ASSERT_TRUE(tmux.WaitForText(kTitle)) << tmux.CapturePlain();
  ExpectSameScreen(tmux.Screen(), before);
  EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "0");

  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText(kDialog)) << tmux.CapturePlain();
  tmux.SendKeys({"N"});
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.CapturePlain();
  EXPECT_EQ(tmux.ExitStatus(), 0);
  // Declining with no file to begin with must not create one.
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(ConfigurationOnTerminal, ASignalInTheMiddleOfAnEditSavesNothing) {
  REQUIRE_TMUX();
  struct Case {
    const char* what;
    int signal;       // sent to the program, or 0 for the key
    const char* key;  // typed instead
    // Expected exit status, 128 plus the signal number as shells report it: SIGHUP is 1, which
    // gives 129.
    int status;
  };
  const std::vector<Case> cases = {
      {"SIGTERM", SIGTERM, nullptr, 128 + SIGTERM},
      {"SIGHUP, the SSH session dropped", SIGHUP, nullptr, 128 + SIGHUP},
      {"Ctrl-C", 0, "C-c", 128 + SIGINT},
      {"Ctrl-\\", 0, "C-\\", 128 + SIGQUIT},
      {"SIGUSR1", SIGUSR1, nullptr, 128 + SIGUSR1},
      {"SIGUSR2", SIGUSR2, nullptr, 128 + SIGUSR2},
      {"SIGALRM", SIGALRM, nullptr, 128 + SIGALRM},
      {"SIGVTALRM", SIGVTALRM, nullptr, 128 + SIGVTALRM},
      {"SIGPROF", SIGPROF, nullptr, 128 + SIGPROF},
      {"SIGXCPU, the CPU time limit", SIGXCPU, nullptr, 128 + SIGXCPU},
      {"SIGPIPE", SIGPIPE, nullptr, 128 + SIGPIPE},
  };
  // Every case ends the program, so each gets its own directory and session. A failed ASSERT
  // leaves the whole test, and the cases after it do not run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string original = HandMadeFile();
    WriteBytes(dir.File("KOL-VANE.CFG"), original);
    TmuxSession tmux(dir.Path(), {"-C"});
    ASSERT_TRUE(tmux.WaitForText(kTitle)) << tmux.CapturePlain();
    tmux.SendKeys({"Down", "Enter"});
    tmux.SendText("D:\\ELSEWHERE");
    // The new text has to be on the screen before the signal is sent, or the program could be
    // stopped before there was an edit to lose. The visible cursor then confirms that the field is
    // still open.
    ASSERT_TRUE(tmux.WaitForText("D:\\ELSEWHERE")) << tmux.CapturePlain();
    EXPECT_EQ(tmux.PaneFormat("#{cursor_flag}"), "1");

    if (c.signal != 0) {
      tmux.Signal(c.signal);
    } else {
      // The key goes through the terminal like typed input, and the expected status is still that
      // of the matching signal.
      tmux.SendKeys({c.key});
    }
    ASSERT_TRUE(tmux.WaitForExit()) << tmux.CapturePlain();
    EXPECT_EQ(tmux.ExitStatus(), c.status);
    ExpectTerminalRestored(tmux);
    EXPECT_EQ(ReadBytes(dir.File("KOL-VANE.CFG")), original);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"KOL-VANE.CFG"});
  }
}

TEST(ConfigurationOnTerminal, TypedCharactersAreKeptInCodePage437) {
  REQUIRE_TMUX();
  ScratchDir dir;
  TmuxSession tmux(dir.Path(), {"-C"});
  ASSERT_TRUE(tmux.WaitForText(kTitle)) << tmux.CapturePlain();
  tmux.SendKeys({"Enter"});
  // The euro sign has no code in code page 437: it is ignored like a key without effect.
  tmux.SendText("Café €Ünterwelt ░");
  // The Ü follows the blank directly, so the euro sign has left neither a gap nor a substitute
  // character.
  ASSERT_TRUE(tmux.WaitForText("Café Ünterwelt ░ ")) << tmux.CapturePlain();
  tmux.SendKeys({"Enter", "Escape"});
  ASSERT_TRUE(tmux.WaitForText(kDialog)) << tmux.CapturePlain();
  tmux.SendKeys({"Y"});
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.CapturePlain();
  EXPECT_EQ(tmux.ExitStatus(), 0);
  // Each character becomes one byte: é is 82 hex, Ü is 9A and ░ is B0. The file is compared in
  // this encoding, not in the UTF-8 that was typed.
  EXPECT_EQ(ReadBytes(dir.File("KOL-VANE.CFG")),
            SavedFile({"Caf\x82 \x9Anterwelt \xB0", "", "Path to your Terra Vorn files", "110", "1",
                       " ", " ", " ", " ", " ", " "}));
}

// Typed bytes that are no UTF-8: each invalid byte is dropped alone, and the characters around
// it arrive.
TEST(ConfigurationOnTerminal, AnInvalidByteFromTheKeyboardDropsOnlyItself) {
  REQUIRE_TMUX();
  struct Case {
    const char* what;
    std::string bytes;
    std::string shown;  // UTF-8
  };
  // Some literals are split because a hex escape takes in every hex digit that follows: "\xC3CD"
  // would be read as one oversized escape, not as the byte C3 followed by the letters C and D.
  const Case cases[] = {
      {"a byte no character starts with", "PQ\xFFHELLO", "PQHELLO"},
      {"a first byte without the rest",
       "AB\xC3"
       "CD",
       "ABCD"},
      {"a character cut short",
       "\xE2\x82"
       "A",
       "A"},
      {"a stray continuation byte before a character of two bytes", "X\x80\xC3\xA9Y", "X\xC3\xA9Y"},
  };
  ScratchDir dir;
  TmuxSession tmux(dir.Path(), {"-C"});
  ASSERT_TRUE(tmux.WaitForText(kTitle)) << tmux.CapturePlain();
  // One program takes all the cases in turn. This works because the first key typed into a field
  // replaces its old value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tmux.SendKeys({"Enter"});
    tmux.SendBytes(c.bytes);
    tmux.SendKeys({"Enter"});
    // Caption and blanks pin the value at both ends. Without the two blanks, the "A" of the third
    // case would already match the "ABCD" left by the second.
    ASSERT_TRUE(tmux.WaitForText("Sysop Name/BBS Name " + c.shown + "  ")) << tmux.CapturePlain();
  }
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText(kDialog)) << tmux.CapturePlain();
  tmux.SendKeys({"Y"});
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.CapturePlain();
  EXPECT_EQ(tmux.ExitStatus(), 0);
  // Only the name of the last case remains, with é stored as the single byte 82 hex.
  EXPECT_EQ(ReadBytes(dir.File("KOL-VANE.CFG")),
            SavedFile({"X\x82Y", "", "Path to your Terra Vorn files", "110", "1", " ", " ", " ",
                       " ", " ", " "}));
}

// What a terminal of 80 x 24 must show of the 80 x 25 screen `full`: its rows 2 to 25, with the
// text of row 1 (from its first character to its last) laid over row 2. A blinking cell is
// compared by its background alone: the two terminals blink in their own time.
std::vector<std::string> ShortViewDifferences(const TerminalScreen& full,
                                              const TerminalScreen& shortView) {
  // Start values for a row 1 without text: no column is both at least 81 and at most 0, so nothing
  // is laid over row 2.
  int first = 81, last = 0;
  for (int column = 1; column <= 80; ++column) {
    if (full.At(1, column).text == " ") continue;
    first = std::min(first, column);
    last = column;
  }
  std::vector<std::string> differences;
  for (int row = 1; row <= 24; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // Blanks between the first and last character count as part of the heading. With text in
      // columns 30 to 50, those 21 cells are expected from row 1 and the other 59 from row 2.
      const bool rowOne = row == 1 && column >= first && column <= last;
      const TerminalCell& want = rowOne ? full.At(1, column) : full.At(row + 1, column);
      const TerminalCell& got = shortView.At(row, column);
      bool same = want.background == got.background;
      if (!want.blink && !got.blink) {
        // The foreground of a blank cannot be seen, so it is compared only where there is a
        // character.
        same = same && want.text == got.text &&
               (want.text == " " || want.foreground == got.foreground);
      }
      if (!same) {
        // Reads as row and column on the short terminal, what it shows, and what it should show.
        differences.push_back(std::to_string(row) + "," + std::to_string(column) + ": '" +
                              got.text + "' for '" + want.text + "'");
      }
    }
  }
  return differences;
}

// The same session at 80 x 25 and at 80 x 24: after every step the short terminal shows the
// grid's rows 2 to 25 (row 1's text over row 2), so every field, window, pop-up and key help
// line is there, and the save writes the same file.
TEST(ConfigurationOnTerminal, At80x24EveryScreenShowsItsRowsTwoToTwentyFive) {
  REQUIRE_TMUX();
  ScratchDir fullDir, shortDir;
  fullDir.InstallSample();
  shortDir.InstallSample();
  TmuxOptions shortTerminal;
  shortTerminal.rows = 24;
  TmuxSession full(fullDir.Path(), {"-C"});
  TmuxSession shortOne(shortDir.Path(), {"-C"}, shortTerminal);
  const std::string menuHelp =
      "      Arrow Keys to move UP and DOWN, [ENTER] to Edit entry, [ESC] to Exit      ";
  // Keys to send and the text that tells they were taken; an empty string skips that wait. An
  // entry such as "Night Owl BBS" is no key name, and tmux then types it as characters.
  struct Step {
    std::vector<std::string> keys;
    std::string shown;  // on both screens once the keys are taken
    std::string gone;   // or: no longer on them
  } steps[] = {
      {{}, "Enter the Sysop Name or BBS Name your bulletins are to show", ""},
      {{"Enter", "Night Owl BBS"}, "Night Owl BBS ", ""},
      {{"Enter", "Down", "Down", "Enter"}, "Bulletin Types and File Names", ""},
      {{"Space"}, "Inactive", ""},
      {{"Escape"}, "", "Bulletin Types and File Names"},
      {{"Down", "Enter"}, "BBS Code Sets", ""},
      {{"Down"}, "BBS Code Sets", ""},
      {{"Enter"}, "", "BBS Code Sets"},
      {{"Down", "Enter"}, "Ranking Bulletin Mock-Up", ""},
      {{"Right"}, "Ranking Bulletin Mock-Up", ""},
      {{"Escape"}, "", "Mock-Up"},
      {{"Escape"}, kDialog, ""},
  };
  for (const Step& step : steps) {
    const std::string what = step.keys.empty() ? "the start" : step.keys.front();
    SCOPED_TRACE(what + " ... " + step.shown + step.gone);
    // Both terminals finish the step before they are compared, since neither waits for the other.
    for (TmuxSession* tmux : {&full, &shortOne}) {
      if (!step.keys.empty()) tmux->SendKeys(step.keys);
      if (!step.shown.empty()) {
        ASSERT_TRUE(tmux->WaitForText(step.shown)) << tmux->CapturePlain();
      }
      if (!step.gone.empty()) {
        ASSERT_TRUE(tmux->WaitForTextGone(step.gone)) << tmux->CapturePlain();
      }
    }
    // Some steps wait for text that was there already, such as the Down in the code set box.
    // Without this pause, two screens that had both not yet reacted would compare as equal.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a key's repaint
    std::vector<std::string> differences;
    // The two programs repaint at their own pace, so fresh snapshots are taken until they agree.
    // The message is built only on failure, when the last attempt has left at least one
    // difference, so front() has an element.
    EXPECT_TRUE(Eventually([&] {
      differences = ShortViewDifferences(full.Screen(), shortOne.Screen());
      return differences.empty();
    })) << differences.size()
        << " cells, first " << differences.front() << "\n"
        << shortOne.CapturePlain();
    EXPECT_EQ(shortOne.PaneFormat("#{cursor_flag}"), full.PaneFormat("#{cursor_flag}"));
    if (full.PaneFormat("#{cursor_flag}") == "1") {
      const auto [row, column] = CursorAt(full);
      // The short view starts at row 2 of the grid, so the same cell is one row higher there.
      EXPECT_EQ(CursorAt(shortOne), std::make_pair(row - 1, column));
    }
  }
  // Read as a sysop would: the menu's key help on the last row, the colour screen's heading.
  shortOne.SendKeys({"Escape"});
  ASSERT_TRUE(shortOne.WaitForTextGone(kDialog));
  // Row 24 of the short terminal is row 25 of the grid, where the key help stands.
  EXPECT_EQ(shortOne.Screen().Text(24), menuHelp);
  // Row 1 of the menu screen is a bar without text, so nothing covers row 2 and its red backdrop
  // shows at the top.
  EXPECT_EQ(shortOne.Screen().At(1, 1).background, kRed);
  // Opens the dialog again, so that both programs are at the same question when the Y is sent.
  shortOne.SendKeys({"Escape"});
  ASSERT_TRUE(shortOne.WaitForText(kDialog));

  for (TmuxSession* tmux : {&full, &shortOne}) {
    tmux->SendKeys({"Y"});
    ASSERT_TRUE(tmux->WaitForExit()) << tmux->CapturePlain();
    EXPECT_EQ(tmux->ExitStatus(), 0);
    ExpectTerminalRestored(*tmux);
  }
  std::vector<std::string> lines = SplitCrLfLines(ReadBytes(shortDir.File("KOL-VANE.CFG")));
  ASSERT_EQ(lines.size(), 62u);
  const std::vector<std::string> sample =
      SplitCrLfLines(ReadBytes(std::string(KV_SOURCE_DIR) + "/samples/KOL-VANE.CFG"));
  std::vector<std::string> expected = sample;
  expected[1] = "Night Owl BBS";
  expected[4] = "011";  // ASCII switched off
  expected[5] = "2";    // Remote Access 1.x
  expected[13] = " 1";  // the outline's background one to the right
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(ReadBytes(shortDir.File("KOL-VANE.CFG")), ReadBytes(fullDir.File("KOL-VANE.CFG")));
}

TEST(ConfigurationOnTerminal, TooSmallATerminalIsRefused) {
  REQUIRE_TMUX();
  ScratchDir dir;
  TmuxOptions options;
  // One column too few, with more rows than the 24 that are needed, so the width alone causes the
  // refusal.
  options.columns = 79;
  options.rows = 25;
  TmuxSession tmux(dir.Path(), {"-C"}, options);
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.CapturePlain();
  EXPECT_EQ(tmux.ExitStatus(), 64);
  EXPECT_NE(tmux.CapturePlain().find("80 x 24"), std::string::npos) << tmux.CapturePlain();
  // The refusal comes before anything is written.
  EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
}  // namespace kv::testing
