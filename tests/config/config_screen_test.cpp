// The configuration program's main screen, menu, bulletin sub-screen and code set box, driven by
// scripted keys on the in-memory grid. A script that runs out ends the program with ProgramEnd
// while a screen waits for a key, which lets a test look at that screen.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "colour/colour_loading.h"
#include "config/config_fixture.h"
#include "config/config_screen.h"
#include "platform/errors.h"
#include "platform/grid.h"
#include "platform/keyboard.h"
#include "screen/window.h"
#include "shell/config_file.h"
#include "shell/conventions.h"
#include "support/config_file.h"
#include "support/grid_picture.h"
#include "support/key_script.h"

namespace kv {
namespace {

using namespace kv::config_tests;
using shell::FitText;
using testing::CrLfLines;
using testing::GridPictureIs;
using testing::PathExists;

// One menu item of the main screen. The caption starts at column 4 of its row, and helpLine
// carries the blanks on both sides of the help text, since the checks compare whole strings from
// the grid.
struct Caption {
  int row;
  std::string text;
  std::string helpLine;  // as the bottom frame row shows it, from column 4
};

// Puts the same number of blanks on both sides. For the first item that is 6 + 59 + 6 = 71
// characters, exactly columns 4 to 74 of the bottom frame row.
std::string Padded(const std::string& help, int blanks) {
  return std::string(blanks, ' ') + help + std::string(blanks, ' ');
}

// In menu order: an item's index here is its distance in Down presses from the top, and the number
// HighlightedItem returns. The Color Configuration line comes to 70 characters where the others
// have 71, so tests must read as many columns as the string holds and not a fixed width.
const std::array<Caption, 6> kCaptions = {{
    {5, "Sysop Name/BBS Name",
     Padded("Enter the Sysop Name or BBS Name your bulletins are to show", 6)},
    {9, "Path to Terra Vorn Directory",
     Padded("Enter the FULL Path to your Terra Vorn Directory (ie: C:\\BBS\\TVRN\\)", 2)},
    {11, "Bulletin Selection",
     Padded("You can select ASCII, ANSI, BBS CODED, or a combination of them", 4)},
    {13, "BBS Code Set Selection",
     Padded("Choose which BBS Code Set to use in CODED Bulletins", 10)},
    {15, "Color Configuration", Padded("Press [ENTER] to Re-Configure ANSI Bulletin Colors", 10)},
    {17, "Exit Configuration", Padded("Press [ENTER] to end and Save Configuration", 14)},
}};

// Fixture for the main screen. Its tests judge a run by the grid that is left when the keys are
// used up.
class ConfigScreen : public ConfigTest {
 protected:
  // Runs the program until the script runs out.
  void RunUntilKeysRunOut(const std::string& keys) {
    // The keys go in first because the program runs to its end inside the next call; nothing can
    // be typed while it is running.
    testing::QueueKeys(keys_, keys);
    // A local object, not the fixture's installation_, so edited settings are gone when this
    // returns. Tests that need them use BulletinScreen, which passes installation_ instead.
    shell::Installation installation;
    EXPECT_THROW(config::ConfigurationProgram(screen_, installation), ProgramEnd);
  }

  // The one highlighted menu item; the others must show their caption in white on blue.
  int HighlightedItem() {
    // Stays -1 when no caption is highlighted, which matches none of the expected item numbers.
    int highlighted = -1;
    for (int i = 0; i < static_cast<int>(kCaptions.size()); ++i) {
      const Caption& caption = kCaptions[i];
      EXPECT_EQ(GridText(screen_.grid, caption.row, 4, caption.text.size()), caption.text);
      const int length = static_cast<int>(caption.text.size());
      // The whole caption must have the highlight colour. A half-painted caption falls to the
      // other branch and fails there, as it is not white on blue throughout either.
      if (GridAttrIs(screen_.grid, caption.row, 4, length, kBlackOnGrey)) {
        EXPECT_EQ(highlighted, -1) << "two items highlighted";
        highlighted = i;
      } else {
        EXPECT_TRUE(GridAttrIs(screen_.grid, caption.row, 4, length, kWhiteOnBlue)) << caption.text;
      }
    }
    return highlighted;
  }
};

// In the picture a bracketed pair of hex digits sets the attribute for the cells after it, and
// "[[" stands for one literal bracket. The frame pieces are single code page 437 bytes. The
// repeated pieces must add up to the window's width: 1 + 23 + 26 + 25 + 1 = 76 cells, columns 2 to
// 77.
TEST_F(ConfigScreen, MainScreenWithoutAConfigurationFile) {
  RunUntilKeysRunOut("");

  // The red backdrop with the two grey bars; the configuration window, rows 3 to 21, columns 2
  // to 77, with its shadow one row down and two columns right; the captions, the first one
  // highlighted, and the two values; the help line over the bottom frame from column 4 to 74.
  // clang-format off
  EXPECT_TRUE(GridPictureIs(screen_.grid, {1, 1, 25, 80}, {
      "[70]                                                                                ",
      "[4F]                                                                                ",
      "[4F] [1F]\xC9" + std::string(23, '\xCD') + "Vek Kol-Vane Configuration" + std::string(25, '\xCD') + "\xBB[4F]   ",
      "[4F] [1F]\xBA                                                                          \xBA[00]  [4F] ",
      "[4F] [1F]\xBA [70]Sysop Name/BBS Name[1F] [0A]Enter Your Name or BBS Name Here                   [1F]  \xBA[00]  [4F] ",
      "[4F] [1F]\xBA                                                                          \xBA[00]  [4F] ",
      "[4F] [1F]\xBA                                                                          \xBA[00]  [4F] ",
      "[4F] [1F]\xBA                                                                          \xBA[00]  [4F] ",
      "[4F] [1F]\xBA Path to Terra Vorn Directory [0A]Path to your Terra Vorn files             [1F]  \xBA[00]  [4F] ",
      "[4F] [1F]\xBA                                                                          \xBA[00]  [4F] ",
      "[4F] [1F]\xBA Bulletin Selection                                                       \xBA[00]  [4F] ",
      "[4F] [1F]\xBA                                                                          \xBA[00]  [4F] ",
      "[4F] [1F]\xBA BBS Code Set Selection                                                   \xBA[00]  [4F] ",
      "[4F] [1F]\xBA                                                                          \xBA[00]  [4F] ",
      "[4F] [1F]\xBA Color Configuration                                                      \xBA[00]  [4F] ",
      "[4F] [1F]\xBA                                                                          \xBA[00]  [4F] ",
      "[4F] [1F]\xBA Exit Configuration                                                       \xBA[00]  [4F] ",
      "[4F] [1F]\xBA                                                                          \xBA[00]  [4F] ",
      "[4F] [1F]\xBA                                                                          \xBA[00]  [4F] ",
      "[4F] [1F]\xBA                                                                          \xBA[00]  [4F] ",
      "[4F] [1F]\xC8\xCD      Enter the Sysop Name or BBS Name your bulletins are to show      \xCD\xCD\xBC[00]  [4F] ",
      "[4F]   [00]                                                                            [4F] ",
      "[4F]                                                                                ",
      "[4F]                                                                                ",
      "[70]      Arrow Keys to move UP and DOWN, [[ENTER] to Edit entry, [[ESC] to Exit      ",
  }));
  // clang-format on
  EXPECT_FALSE(screen_.grid.console.cursorVisible);
  // The configuration window itself counts as one, so a count of 1 means that no sub-screen or
  // dialog is open above it.
  EXPECT_EQ(screen_.windows.count, 1);
}

// Six items in a ring: Up from item 0 gives 5 and a second Up gives 4, while six presses in one
// direction come back to the start.
TEST_F(ConfigScreen, MenuMovesAndWrapsAround) {
  struct Case {
    const char* what;
    std::string keys;
    int item;
  };
  // The last case ends with a Down after the unused keys, so it shows both that they moved nothing
  // and that the menu still answers: item 1, not 0.
  const std::vector<Case> cases = {
      {"start", "", 0},
      {"Up on the first item", kUp, 5},
      {"Up, then Down", kUp + kDown, 0},
      {"Down to the last item", kDown + kDown + kDown + kDown + kDown, 5},
      {"Down on the last item", kDown + kDown + kDown + kDown + kDown + kDown, 0},
      {"Up all the way round", kUp + kUp + kUp + kUp + kUp + kUp, 0},
      {"Up twice", kUp + kUp, 4},
      {"Down three times", kDown + kDown + kDown, 3},
      {"keys the menu does not use", kRight + kLeft + kTab + kShiftTab + "x " + kHome + kDown, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture object, so the screen left by the case before has to be cleared
    // before the program starts again.
    ResetScreen();
    RunUntilKeysRunOut(c.keys);
    const int item = HighlightedItem();
    EXPECT_EQ(item, c.item);
    // Taken from the expected item, not the one found, so the help line is checked independently
    // of the highlight.
    const std::string& help = kCaptions[c.item].helpLine;
    EXPECT_EQ(GridText(screen_.grid, 21, 4, help.size()), help);
    EXPECT_EQ(screen_.windows.count, 1);
  }
}

// One script edits two fields: Enter opens a field, the text follows, and Enter closes it before
// Down moves on. The typed name has 20 characters and the placeholder 32, so the comparison over
// the full field also shows that no tail of the old text remains.
TEST_F(ConfigScreen, EditsTheNameAndTheDirectoryInPlace) {
  RunUntilKeysRunOut(kEnter + "Vek's \"Board\", Inc  " + kEnter + kDown + kEnter + "c:\\games\\tv" +
                     kEnter);
  EXPECT_EQ(GridText(screen_.grid, 5, 24, 51), FitText("Vek's \"Board\", Inc  ", 51));
  EXPECT_TRUE(GridAttrIs(screen_.grid, 5, 24, 51, kGreenOnBlack));
  // The directory field is 42 wide, columns 33 to 74, and shows the path as typed: still in lower
  // case and with no backslash added at the end.
  EXPECT_EQ(GridText(screen_.grid, 9, 33, 42), FitText("c:\\games\\tv", 42));
  EXPECT_EQ(HighlightedItem(), 1);  // highlighted again after the edit
  EXPECT_FALSE(screen_.grid.console.cursorVisible);
}

// Esc here ends the edit and not the program, which goes back to the menu with the first item
// highlighted and waits for the next key.
TEST_F(ConfigScreen, EscInTheFieldKeepsTheValue) {
  RunUntilKeysRunOut(kEnter + "Somebody" + kEsc);
  EXPECT_EQ(GridText(screen_.grid, 5, 24, 51), FitText(config::PlaceholderName, 51));
  EXPECT_EQ(HighlightedItem(), 0);
}

// The field covers columns 24 to 74, which is 51 characters, so 9 of the 60 typed are dropped.
// Column 75 must keep the window's own blank and colour, or the field has run over its edge.
TEST_F(ConfigScreen, TheNameFieldStopsAtColumn74) {
  RunUntilKeysRunOut(kEnter + std::string(60, 'n') + kEnter);
  EXPECT_EQ(GridText(screen_.grid, 5, 24, 51), std::string(51, 'n'));
  EXPECT_EQ(GridText(screen_.grid, 5, 75, 1), " ");
  EXPECT_EQ(GridAttr(screen_.grid, 5, 75), kWhiteOnBlue);
}

// The strings are settings 1 to 11 in file order. The main screen shows just the name and the
// directory, settings 1 and 3; the rest belong to the sub-screens.
TEST_F(ConfigScreen, ShowsTheSettingsOfTheFile) {
  WriteConfig(testing::ConfigWith({"The Dragon's Lair", "", "D:\\DOORS\\TVRN\\", "011", "3",
                                   "R.ASC", "I.ASC", "R.ANS", "I.ANS", "R.COD", "I.COD"})
                  .Bytes());
  RunUntilKeysRunOut("");
  EXPECT_EQ(GridText(screen_.grid, 5, 24, 51), FitText("The Dragon's Lair", 51));
  EXPECT_EQ(GridText(screen_.grid, 9, 33, 42), FitText("D:\\DOORS\\TVRN\\", 42));
}

// The value has 60 characters, 55 of them "a", so a field showing the first 51 holds nothing but
// "a". Any letter from "bcdef" would mean that the text was cut at the wrong end.
TEST_F(ConfigScreen, AValueTooLongForItsFieldIsShownCut) {
  WriteConfig(testing::ConfigWith({std::string(55, 'a') + "bcdef", "", "C:\\", "110", "1", " ", " ",
                                   " ", " ", " ", " "})
                  .Bytes());
  RunUntilKeysRunOut("");
  EXPECT_EQ(GridText(screen_.grid, 5, 24, 51), std::string(51, 'a'));
  EXPECT_EQ(GridAttr(screen_.grid, 5, 75), kWhiteOnBlue);
}

// The file ends after four lines where a save writes 62. A missing file gives placeholder
// settings, but a file that is too short must raise DataError and not be filled up with them.
TEST_F(ConfigScreen, AFileShorterThanItsFormatIsADataError) {
  WriteConfig(CrLfLines({" 22", "Name", "", "C:\\"}));
  testing::QueueKeys(keys_, kEsc + "N");
  EXPECT_THROW(config::ConfigurationProgram(screen_, installation_), DataError);
}

// ---- Bulletin types and file names ----

class BulletinScreen : public ConfigTest {
 protected:
  // Runs the program once with default settings, so a test that never calls Fresh still has a
  // configuration file and a filled before_.
  void SetUp() override {
    ConfigTest::SetUp();
    Fresh(NoFileSettings());
  }
  // A KOL-VANE.CFG of these settings and a run of the program up to the menu item that opens
  // the screen under test: before_ is the screen then.
  void Fresh(const shell::Settings& settings) {
    // The settings go in through the file because RunProgram starts with an empty Installation;
    // values put straight into installation_ would be lost.
    WriteConfig(testing::ConfigWith(SettingsLines(settings)).Bytes());
    RunProgram("");
    // Must be taken before the next run, which resets the screen. It shows the menu with the item
    // already highlighted, so a later comparison finds only what the sub-screen left behind.
    before_ = GridSnapshot(screen_.grid);
  }
  // The program from its start, the menu moved to the item and the keys after it.
  void RunProgram(const std::string& keys) {
    ResetScreen();
    // Drops the edits of the run before, so that what Edited returns comes from the file and from
    // this run's keys.
    installation_ = shell::Installation{};
    std::string toItem;
    for (int i = 0; i < menuItem_; ++i) toItem += kDown;
    // With menuItem_ at 2 the script begins with two Downs. Enter is not added here, which is what
    // lets Fresh stop on the menu.
    testing::QueueKeys(keys_, toItem + keys);
    // Ending by exception is the normal course here. Edits made before the keys ran out remain in
    // installation_, which is how Edited can read them without a save.
    EXPECT_THROW(config::ConfigurationProgram(screen_, installation_), ProgramEnd);
  }
  // The keys in the screen opened from the menu, then Esc back to the menu.
  void Run(const std::string& keys) { RunProgram(kEnter + keys + kEsc); }
  // The keys in the screen opened from the menu, which waits for the next one.
  void RunUntilKeysRunOut(const std::string& keys) { RunProgram(kEnter + keys); }
  // The settings as the sysop has edited them.
  const shell::Settings& Edited() const { return installation_.settings; }

  // The row of the marker, 0 when none shows; the other label rows show a blank there.
  int MarkerRow() {
    // The three label rows are three apart, 5 + 3 * flavour, with the marker between the brackets
    // at column 8. A second marker fails the check inside the loop, so the result never hides a
    // duplicate.
    int marked = 0;
    for (int row : {5, 8, 11}) {
      if (GridText(screen_.grid, row, 8, 1) == "\xFE") {
        EXPECT_EQ(marked, 0);
        EXPECT_EQ(GridAttr(screen_.grid, row, 8), kYellowOnCyan);
        marked = row;
      } else {
        EXPECT_EQ(GridText(screen_.grid, row, 8, 1), " ");
      }
    }
    return marked;
  }

  // Read by RunProgram, which SetUp already calls, so a derived fixture has to change it in its
  // constructor.
  int menuItem_ = 2;  // Bulletin Selection
  GridCopy before_;
};

// The picture takes in two columns and one row beyond the window for the shadow. The shadow starts
// one row down and two columns right, so the last two cells of the first row and the first two of
// the last row still show the main window. The default switches "110" give Active, Active,
// Inactive.
TEST_F(BulletinScreen, ShowsTheDefaults) {
  RunUntilKeysRunOut("");
  // Window rows 3 to 15, columns 5 to 74: double top and bottom, single sides, the shadow; the
  // marker on ASCII.
  // clang-format off
  EXPECT_TRUE(GridPictureIs(screen_.grid, {3, 5, 16, 76}, {
      "[30]\xD5" + std::string(19, '\xCD') + "Bulletin Types and File Names" + std::string(20, '\xCD') + "\xB8[1F]\xCD\xCD",
      "[30]\xB3                                                                    \xB3[00]  ",
      "[30]\xB3 ([3E]\xFE[30]) ASCII    : [3E]Active  [30]                                            \xB3[00]  ",
      "[30]\xB3  [31]Rank:[30] [0A]                                                            [30]\xB3[00]  ",
      "[30]\xB3  [31]Info:[30] [0A]                                                            [30]\xB3[00]  ",
      "[30]\xB3 ( ) ANSI     : [3E]Active  [30]                                            \xB3[00]  ",
      "[30]\xB3  [31]Rank:[30] [0A]                                                            [30]\xB3[00]  ",
      "[30]\xB3  [31]Info:[30] [0A]                                                            [30]\xB3[00]  ",
      "[30]\xB3 ( ) BBS CODES: [3E]Inactive[30]                                            \xB3[00]  ",
      "[30]\xB3  [31]Rank:[30] [0A]                                                            [30]\xB3[00]  ",
      "[30]\xB3  [31]Info:[30] [0A]                                                            [30]\xB3[00]  ",
      "[30]\xB3                                                                    \xB3[00]  ",
      "[30]\xD4\xCD\xCD\xCD[[SPACE] to toggle Active/Inactive, [[ENTER] to Edit Filenames" + std::string(5, '\xCD') + "\xBE[00]  ",
      "[1F]  [00]                                                                      ",
  }));
  // clang-format on
  EXPECT_EQ(screen_.windows.count, 2);
}

// Down, Right and Tab go forward; Up, Left and Shift-Tab go back, with a wrap at both ends. Tab,
// Tab, Shift-Tab runs 5, 8, 11, 8.
TEST_F(BulletinScreen, MarkerMovesBetweenTheFlavours) {
  struct Case {
    std::string keys;
    int row;
  };
  const std::vector<Case> cases = {
      {"", 5},
      {kDown, 8},
      {kDown + kDown, 11},
      {kDown + kDown + kDown, 5},
      {kUp, 11},
      {kRight, 8},
      {kLeft, 11},
      {kTab, 8},
      {kShiftTab, 11},
      {kTab + kTab + kShiftTab, 8},
      {"x" + kHome + kBackspace, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Fresh(NoFileSettings());
    RunUntilKeysRunOut(c.keys);
    EXPECT_EQ(MarkerRow(), c.row);
  }
}

// Character n of the setting switches flavour n, counted from 0: ASCII, ANSI, BBS CODES. In the
// fourth case Up wraps to the third flavour and turns it on, "111", then Up and Space turn the
// second off, "101".
TEST_F(BulletinScreen, SpaceTogglesTheFlavour) {
  struct Case {
    std::string switches;
    std::string keys;
    std::string after;
  };
  // A short setting grows just as far as the toggled flavour: "1" with the third toggled is filled
  // to "101", while an empty one with the first toggled becomes "1" and not "100".
  const std::vector<Case> cases = {
      {"110", " ", "010"},
      {"110", "  ", "110"},
      {"110", kDown + kDown + " ", "111"},
      {"110", kUp + " " + kUp + " ", "101"},
      {"1x0", kDown + " ", "100"},  // any character other than "0" counts as on for Space
      {"1", kUp + " ", "101"},      // a missing switch counts as off
      {"", " ", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches + " / " + c.after);
    shell::Settings settings = NoFileSettings();
    settings.entry[shell::kFlavours] = c.switches;
    Fresh(settings);
    RunUntilKeysRunOut(c.keys);
    EXPECT_EQ(Edited().entry[shell::kFlavours], c.after);
    for (int flavour = 0; flavour < 3; ++flavour) {
      // The length test comes first because a setting such as "1" has no character for the later
      // flavours; those must show Inactive.
      const bool on = flavour < static_cast<int>(c.after.size()) && c.after[flavour] == '1';
      // Eight columns are read for both words, so "Active" needs its two blanks: letters left over
      // from "Inactive" would fail.
      EXPECT_EQ(GridText(screen_.grid, 5 + 3 * flavour, 22, 8), on ? "Active  " : "Inactive")
          << flavour;
    }
  }
}

// The first Enter opens the rank name, the second moves on to the information name and the third
// ends the edit. The ASCII names stay blank, which shows that copying runs from ASCII to the other
// flavours and not from ANSI.
TEST_F(BulletinScreen, EditsBothFileNamesOfAFlavour) {
  RunUntilKeysRunOut(kDown + kEnter + "ANSIRANK.BBS" + kEnter + "ANSIINFO.BBS" + kEnter);
  EXPECT_EQ(Edited().entry[shell::kRankAnsiName], "ANSIRANK.BBS");
  EXPECT_EQ(Edited().entry[shell::kInfoAnsiName], "ANSIINFO.BBS");
  EXPECT_EQ(GridText(screen_.grid, 9, 14, 60), FitText("ANSIRANK.BBS", 60));
  EXPECT_EQ(GridText(screen_.grid, 10, 14, 60), FitText("ANSIINFO.BBS", 60));
  // Edits on the ANSI rows copy nothing.
  for (int entry : {shell::kRankAsciiName, shell::kInfoAsciiName, shell::kRankCodedName,
                    shell::kInfoCodedName}) {
    EXPECT_EQ(Edited().entry[entry], " ") << entry;
  }
  EXPECT_EQ(MarkerRow(), 8);  // back after the edits
}

// The six names are in the order ASCII, ANSI, CODED, with rank before information in each pair, so
// the ASCII rank name at index 0 may be copied to 2 and 4, and the information name at 1 to 3 and
// 5.
TEST_F(BulletinScreen, CopiesTheAsciiNamesIntoBlankNames) {
  struct Case {
    const char* what;
    std::array<std::string, 6> before;  // settings 6 to 11
    std::string keys;                   // after Enter on the ASCII flavour
    std::array<std::string, 6> after;
  };
  // In the Esc case the first Esc drops "NEW" and goes on to the information field, and the second
  // ends that one. The kept value "OLD.TXT" is what gets copied, not the abandoned text.
  const std::vector<Case> cases = {
      {"blank ANSI name gets the copy, a set CODED name is kept",
       {"", "", "", "", "CODED.TXT", ""},
       "RANK.TXT" + kEnter + kEnter,
       {"RANK.TXT", "", "RANK.TXT", "", "CODED.TXT", ""}},
      {"names of only blanks count as blank",
       {" ", "INFO.TXT", "   ", " ", " ", "KEEP.INF"},
       "RANK.TXT" + kEnter + kEnter,
       {"RANK.TXT", "INFO.TXT", "RANK.TXT", "INFO.TXT", "RANK.TXT", "KEEP.INF"}},
      {"the information name is copied the same way",
       {"R", "", "X", "", "Y", "   "},
       kEnter + "I.TXT" + kEnter,
       {"R", "I.TXT", "X", "I.TXT", "Y", "I.TXT"}},
      {"the copy is made however the edit ended",
       {"OLD.TXT", "", "", "", "", ""},
       "NEW" + kEsc + kEsc,
       {"OLD.TXT", "", "OLD.TXT", "", "OLD.TXT", ""}},
      {"non-blank names are never replaced",
       {"A", "B", "C", "D", "E", "F"},
       "Z" + kEnter + "Y" + kEnter,
       {"Z", "Y", "C", "D", "E", "F"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell::Settings settings = NoFileSettings();
    // Relies on the six name settings being numbered consecutively from kRankAsciiName; reordering
    // those constants would put names in the wrong places here.
    for (int i = 0; i < 6; ++i) settings.entry[shell::kRankAsciiName + i] = c.before[i];
    Fresh(settings);
    RunUntilKeysRunOut(kEnter + c.keys);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(Edited().entry[shell::kRankAsciiName + i], c.after[i]) << i;
      // Rows 6, 7, 9, 10, 12, 13 show settings 6 to 11.
      const int row = 6 + 3 * (i / 2) + i % 2;
      // Index 3, the ANSI information name, gives row 6 + 3 * 1 + 1 = 10. Checking the grid as
      // well as the setting shows that copied names are redrawn at once, while the window is still
      // open.
      EXPECT_EQ(GridText(screen_.grid, row, 14, 60), FitText(c.after[i], 60)) << row;
      EXPECT_TRUE(GridAttrIs(screen_.grid, row, 14, 60, kGreenOnBlack)) << row;
    }
    EXPECT_EQ(MarkerRow(), 5);
  }
}

// Space turns ANSI off, "110" to "100", and a file name is edited too. Closing the window must
// keep these edits yet put back every cell under it and its shadow; the main screen shows neither
// setting, so the grid has to equal before_ exactly.
TEST_F(BulletinScreen, EscRemovesTheWindow) {
  Run(kDown + " " + kEnter + "X" + kEnter + kEnter);
  EXPECT_EQ(Edited().entry[shell::kFlavours], "100");
  EXPECT_EQ(GridChanges(screen_.grid, before_), "");
  EXPECT_EQ(screen_.windows.count, 1);
}

// ---- Code sets ----

class CodeSetBox : public BulletinScreen {
 protected:
  // The constructor body runs after the base class has set menuItem_ to 2 and before SetUp makes
  // its first run, so that run already stops on the right item.
  CodeSetBox() { menuItem_ = 3; }  // BBS Code Set Selection
  // Code set n has its marker on row 8 + n, rows 9 to 12. The result is 0 when no set is marked,
  // which is a valid state for a setting outside 1 to 4.
  int MarkedCodeSet() {
    int marked = 0;
    for (int n = 1; n <= 4; ++n) {
      if (GridText(screen_.grid, 8 + n, 28, 1) == "\xFE") {
        EXPECT_EQ(marked, 0);
        marked = n;
      } else {
        EXPECT_EQ(GridText(screen_.grid, 8 + n, 28, 1), " ");
      }
    }
    return marked;
  }
};

TEST_F(CodeSetBox, ShowsTheCodeSetsAndMarksTheCurrentOne) {
  RunUntilKeysRunOut("");
  // Window rows 7 to 14, columns 25 to 49, and its shadow.
  // clang-format off
  EXPECT_TRUE(GridPictureIs(screen_.grid, {7, 25, 15, 51}, {
      "[30]\xD5" + std::string(5, '\xCD') + "BBS Code Sets" + std::string(5, '\xCD') + "\xB8[1F]  ",
      "[30]\xB3                       \xB3[00]  ",
      "[30]\xB3 ([3E]\xFE[30]) Wildcat! 3.x      \xB3[00]  ",
      "[30]\xB3 ( ) Remote Access 1.x \xB3[00]  ",
      "[30]\xB3 ( ) Maximus BBS       \xB3[00]  ",
      "[30]\xB3 ( ) PC-BOARD 14.x     \xB3[00]  ",
      "[30]\xB3                       \xB3[00]  ",
      "[30]\xD4" + std::string(23, '\xCD') + "\xBE[00]  ",
      "[1F]  [00]                         ",
  }));
  // clang-format on
  EXPECT_EQ(screen_.windows.count, 2);
}

// Both Enter and Esc close the box and keep the marked set; there is no way to cancel a move.
TEST_F(CodeSetBox, MovesTheMarkerAndKeepsTheMarkedSet) {
  struct Case {
    std::string setting;
    std::string keys;
    std::string after;
  };
  // The setting is read as a number and rounded, with halves going to the even neighbour: "2.5"
  // gives 2 and "3.5" gives 4. A value that matches no row is kept as it stands until a key moves
  // the marker: "7" stays "7" after Enter, but Down makes it "1".
  const std::vector<Case> cases = {
      {"1", kEsc, "1"},
      {"1", kDown + kEsc, "2"},  // Esc keeps the new code set
      {"1", kDown + kEnter, "2"},
      {"1", kUp + kEnter, "4"},
      {"4", kDown + kEnter, "1"},
      {"2", kRight + kRight + kEnter, "4"},
      {"3", kLeft + kShiftTab + kTab + kEsc, "2"},
      {"2", "q" + kHome + " " + kEnter, "2"},
      {" 3", kEnter, "3"},  // stored as a single digit
      {"2.5", kEnter, "2"},
      {"3.5", kEnter, "4"},
      {"7", kEnter, "7"},  // a number without a row stays until a code set is picked
      {"7", kDown + kEnter, "1"},
      {"", kUp + kEsc, "4"},
      {"x", kEsc, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.setting + "\" -> " + c.after);
    shell::Settings settings = NoFileSettings();
    settings.entry[shell::kCodeSet] = c.setting;
    Fresh(settings);
    // Calls RunProgram and not Run, because these scripts already contain the key that closes the
    // box; the Esc that Run adds would reach the menu.
    RunProgram(kEnter + c.keys);
    EXPECT_EQ(Edited().entry[shell::kCodeSet], c.after);
    EXPECT_EQ(GridChanges(screen_.grid, before_), "");
    EXPECT_EQ(screen_.windows.count, 1);
  }
}

// The box stays open here, so the marker can be read before anything is closed. From a setting
// without a row, Down goes to the first set ("0" to 1) and Up to the last ("5" to 4).
TEST_F(CodeSetBox, MarkerFollowsTheKeys) {
  struct Case {
    std::string setting;
    std::string keys;
    int marked;
  };
  const std::vector<Case> cases = {
      {"1", "", 1}, {"1", kDown, 2}, {"1", kUp, 4}, {"3", kDown + kDown, 1},
      {"0", "", 0}, {"0", kDown, 1}, {"5", kUp, 4}, {"4", kTab + kTab + kTab, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting + " " + std::to_string(c.marked));
    shell::Settings settings = NoFileSettings();
    settings.entry[shell::kCodeSet] = c.setting;
    Fresh(settings);
    RunUntilKeysRunOut(c.keys);
    EXPECT_EQ(MarkedCodeSet(), c.marked);
  }
}

}  // namespace
}  // namespace kv
