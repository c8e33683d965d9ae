// GetKey and the single-line field editor, driven by scripted keys on the in-memory grid.
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/grid.h"
#include "platform/keyboard.h"
#include "screen/key.h"
#include "screen/keys.h"
#include "screen/window.h"
#include "shell/program.h"
#include "support/grid_fixture.h"
#include "support/grid_picture.h"
#include "support/grid_reading.h"
#include "support/key_script.h"

namespace kv {
namespace {

using platform::CursorShape;
using platform::ExtendedKey;
using testing::GridAttr;
using testing::GridAttrIs;
using testing::GridPictureIs;
using testing::GridText;

// Each extended key is a two-character text, NUL and then the scan code, so kUp is NUL and 72.
// Such texts can be joined with plain characters by + into one script, and QueueKeys turns the
// script back into separate keys.
const std::string kLeft = ExtendedKey(platform::kScanLeft);
const std::string kRight = ExtendedKey(platform::kScanRight);
const std::string kHome = ExtendedKey(platform::kScanHome);
const std::string kEnd = ExtendedKey(platform::kScanEnd);
const std::string kInsert = ExtendedKey(platform::kScanInsert);
const std::string kDelete = ExtendedKey(platform::kScanDelete);
const std::string kUp = ExtendedKey(platform::kScanUp);
const std::string kDown = ExtendedKey(platform::kScanDown);
const std::string kShiftTab = ExtendedKey(platform::kScanShiftTab);
// Scan code 59 stands for a key the editor has no action for. GetKey still hands it over, as the
// KeyWaiting tests show.
const std::string kF1 = ExtendedKey(59);
const std::string kEnter = "\r", kEsc = "\x1b", kTab = "\t", kBackspace = "\b";

// The field used throughout: row 5, columns 20 to 20 + width - 1, yellow on blue, so that the
// field's colours cannot be mistaken for the grid's.
constexpr int kRow = 5, kColumn = 20, kForeground = 14, kBackground = 1;
// The background goes in the high four bits and the foreground in the low four: 16 * 1 + 14 = 30,
// which is the [1E] of the pictures.
constexpr int kFieldAttr = 16 * kBackground + kForeground;
constexpr unsigned char kSentinel = '#', kSentinelAttr = 0x4F;

// Paints the whole grid with a sentinel character and colour that no field uses, so a cell written
// outside the field shows up as a difference. The tests call SetUp again for each round of a loop,
// because gtest itself runs it once per TEST_F.
class FieldEditor : public testing::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    testing::FillGrid(screen_.grid, kSentinel, kSentinelAttr);
  }

  // The cells of a field of `width` show `text` padded with blanks in the field's colours, and
  // the cells on either side are untouched.
  void ExpectField(int width, const std::string& text) {
    // Cuts a text longer than the field and pads a shorter one: at width 5 "ABCDEFGH" becomes
    // "ABCDE", at width 10 "OLD" gets seven blanks. Callers can therefore pass the full result of
    // an edit.
    std::string shown = text.substr(0, width);
    shown.resize(width, ' ');
    const std::string sentinel = testing::Attr(kSentinelAttr) + static_cast<char>(kSentinel);
    // The picture is one cell wider than the field on both sides; for width 10 it covers columns
    // 19 to 30. The field must leave a column free at its right, so one that ends at column 80
    // can't be checked with this.
    EXPECT_TRUE(GridPictureIs(
        screen_.grid, {kRow, kColumn - 1, kRow, kColumn + width},
        {sentinel + testing::Attr(kFieldAttr) + testing::PictureText(shown) + sentinel}));
  }
};

// One run of the editor, from the starting text and mode to what it gives back. The keys must
// include one that ends the edit, such as Enter or Esc, since the editor throws ProgramEnd when
// the script runs out.
struct EditCase {
  const char* what;
  int width;
  std::string text;
  bool insert;
  std::string keys;
  std::string result;
  // The mode expected after the edit; it differs from `insert` when the script holds an odd number
  // of Insert keys.
  bool insertAfter;
};

// The cursor starts behind the text, so Left and "x" on "OLD" give "OLxD" in insert mode and "OLx"
// in overwrite mode. A typed first key clears the field instead; any other first key, even one
// without effect, turns that off.
TEST_F(FieldEditor, EditsAsTheKeysSay) {
  // Inserting inside "ABCD" at width 5 shows the limit: Home and Right put the cursor on B, "x"
  // would make "AxBCD", and D is dropped to keep the last cell free, leaving "AxBC". With "ABCDE"
  // the last cell is already taken, so the insert is refused and nothing is lost.
  const std::vector<EditCase> cases = {
      // Typing as the first key replaces the old value, in either mode.
      {"first key typed, insert", 10, "OLD", true, "x" + kEnter, "x", true},
      {"first key typed, overwrite", 10, "OLD", false, "ab" + kEnter, "ab", false},
      {"arrow first, then typing edits", 10, "OLD", true, kLeft + "x" + kEnter, "OLxD", true},
      {"overwrite replaces under the cursor", 10, "OLD", false, kLeft + "x" + kEnter, "OLx", false},
      {"Enter alone keeps the text", 10, "OLD", true, kEnter, "OLD", true},
      // Width 5: inserting inside never fills the last cell, typing at the end can.
      {"insert inside drops the last character", 5, "ABCD", true, kHome + kRight + "x" + kEnter,
       "AxBC", true},
      {"typing at the end fills the field", 5, "ABCD", true, kEnd + "x" + kEnter, "ABCDx", true},
      {"a full field ignores more at the end", 5, "ABCD", true, kEnd + "xy" + kEnter, "ABCDx",
       true},
      {"overwrite inside a nearly full field", 5, "ABCD", false, kHome + "xy" + kEnter, "xyCD",
       false},
      // A text of exactly the width.
      {"full field: Right does nothing", 5, "ABCDE", true, kRight + "x" + kEnter, "ABCDE", true},
      {"full field: End, then typing is ignored", 5, "ABCDE", true, kEnd + "x" + kEnter, "ABCDE",
       true},
      {"full field: insert inside is ignored", 5, "ABCDE", true, kLeft + "x" + kEnter, "ABCDE",
       true},
      {"full field: overwrite after Left replaces the last", 5, "ABCDE", false,
       kLeft + "x" + kEnter, "ABCDx", false},
      // Deleting.
      {"Delete at the end changes nothing", 10, "OLD", true, kDelete + kEnter, "OLD", true},
      {"Backspace at the start changes nothing", 10, "OLD", true, kHome + kBackspace + kEnter,
       "OLD", true},
      {"Delete removes the character under the cursor", 10, "OLD", true, kHome + kDelete + kEnter,
       "LD", true},
      {"Backspace removes the character before the cursor", 10, "OLD", true,
       kLeft + kBackspace + "x" + kEnter, "OxD", true},
      {"Backspace as first key does not clear", 10, "OLD", true, kBackspace + kEnter, "OL", true},
      {"Home, End and the arrows together", 10, "OLD", true,
       kHome + kRight + kRight + kRight + kRight + "x" + kHome + "y" + kEnter, "yOLDx", true},
      {"Left at the start stays there", 10, "OLD", true, kHome + kLeft + "x" + kEnter, "xOLD",
       true},
      // The mode.
      {"Insert once switches to overwrite", 10, "OLD", true, kInsert + kHome + "x" + kEnter, "xLD",
       false},
      {"Insert once switches to insert", 10, "OLD", false, kInsert + kHome + "x" + kEnter, "xOLD",
       true},
      {"Insert twice leaves the mode", 10, "OLD", true, kInsert + kInsert + kHome + "x" + kEnter,
       "xOLD", true},
      {"Insert twice leaves overwrite", 10, "OLD", false, kInsert + kInsert + kHome + "x" + kEnter,
       "xLD", false},
      // Keys without effect still count as the first key read.
      {"Shift+Tab first", 10, "OLD", true, kShiftTab + "x" + kEnter, "OLDx", true},
      {"an unused extended key first", 10, "OLD", true, kF1 + "x" + kEnter, "OLDx", true},
      {"a control character first", 10, "OLD", true, "\x01x" + kEnter, "OLDx", true},
      // Any CP437 character of code 32 or more is typed.
      {"CP437 letters and graphics", 10, "", true, "\x82\xFE\x7F" + kEnter, "\x82\xFE\x7F", true},
      {"an empty text", 10, "", true, kLeft + "ab" + kEnter, "ab", true},
      // A hand-edited value longer than the field comes back whole unless it was changed.
      {"too long, Enter keeps it whole", 5, "ABCDEFGH", true, kEnter, "ABCDEFGH", true},
      {"too long, arrows and Enter keep it whole", 5, "ABCDEFGH", true, kHome + kEnter, "ABCDEFGH",
       true},
      {"too long, Esc keeps it whole", 5, "ABCDEFGH", true, "x" + kEsc, "ABCDEFGH", true},
      {"too long, edited as far as shown", 5, "ABCDEFGH", true, kBackspace + kEnter, "ABCD", true},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Restores the sentinel before each case. Without this, a width 5 case after a width 10 one
    // would find the old field's colours in column 25, where ExpectField wants an untouched cell.
    SetUp();
    testing::QueueKeys(keys_, c.keys);
    // EditField changes both the text and the mode through its parameters, so it gets copies and
    // the table entry stays as the expected starting point.
    std::string text = c.text;
    bool insert = c.insert;
    const std::string result =
        screen::EditField(screen_, kRow, kColumn, c.width, kForeground, kBackground, text, insert);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(insert, c.insertAfter);
    // The field must still show the result after the editor returns. For a text kept whole
    // although it is too long, this compares the part that fits.
    ExpectField(c.width, c.result);
    EXPECT_FALSE(screen_.grid.console.cursorVisible);
  }
}

// These four keys drop the edits, unlike Enter. The mode is the exception: it belongs to the
// caller across fields, so a change made by Insert survives.
TEST_F(FieldEditor, EscUpDownAndTabGiveBackTheSavedText) {
  for (const std::string& ending : {kEsc, kUp, kDown, kTab}) {
    // The last byte names the failing key as a number, as the keys themselves don't print: 27 for
    // Esc, 9 for Tab, and the scan codes 72 and 80 for Up and Down.
    SCOPED_TRACE(static_cast<int>(ending.back()));
    SetUp();
    // Edits first: a replaced value, a deletion, a mode change.
    testing::QueueKeys(keys_, "new" + kHome + kDelete + kInsert + "Q" + ending);
    // Traced through the script, "new" replaces "OLD", Home and Delete leave "ew", Insert switches
    // to overwrite, and "Q" makes it "Qw". The text differs from "OLD" when the ending key
    // arrives, so getting "OLD" back proves a restore.
    std::string text = "OLD";
    bool insert = true;
    EXPECT_EQ(screen::EditField(screen_, kRow, kColumn, 10, kForeground, kBackground, text, insert),
              "OLD");
    EXPECT_EQ(text, "OLD");
    EXPECT_FALSE(insert);  // the mode is not given back
    // The saved text must also be painted again over "Qw", not just returned.
    ExpectField(10, "OLD");
  }
}

// The editor must stop reading at the ending key, so that a key typed ahead reaches whatever asks
// for the next one.
TEST_F(FieldEditor, LeavesTheKeysAfterTheEndingKeyUnread) {
  testing::QueueKeys(keys_, "ab" + kEnter + "z");
  std::string text = "OLD";
  bool insert = true;
  screen::EditField(screen_, kRow, kColumn, 10, kForeground, kBackground, text, insert);
  EXPECT_EQ(screen::GetKey(screen_), screen::Key::Character('z'));
}

// The state of the screen at the moment the editor waits for a key. The scripts here hold no
// ending key, which is what keeps the edit open.
struct CursorCase {
  const char* what;
  int width;
  std::string text;
  bool insert;
  std::string keys;  // the script runs out while the editor waits for the next key
  // A column of the screen, not an offset into the field.
  int column;
  CursorShape shape;
  std::string shown;
};

// In a full field the position behind the text has no cell of its own, so the cursor rests on the
// last one: "ABCDE" at width 5 shows it in column 24, not 25. The editor still counts itself
// behind the text there, which is why typing is ignored and Left followed by an overwrite replaces
// E.
TEST_F(FieldEditor, ShowsTheCursorWhereTheNextCharacterGoes) {
  const std::vector<CursorCase> cases = {
      {"after the text at the start", 10, "OLD", true, "", kColumn + 3, CursorShape::Block, "OLD"},
      {"overwrite shows a low bar", 10, "OLD", false, "", kColumn + 3, CursorShape::LowBar, "OLD"},
      {"Insert changes the shape at once", 10, "OLD", true, kInsert, kColumn + 3,
       CursorShape::LowBar, "OLD"},
      {"Home", 10, "OLD", true, kHome, kColumn, CursorShape::Block, "OLD"},
      {"after one Left", 10, "OLD", true, kLeft, kColumn + 2, CursorShape::Block, "OLD"},
      {"the first typed key blanks the field", 10, "OLD", true, "x", kColumn + 1,
       CursorShape::Block, "x"},
      {"a full field at the start", 5, "ABCDE", true, "", kColumn + 4, CursorShape::Block, "ABCDE"},
      {"a field filled by typing", 5, "ABCD", false, kEnd + "x", kColumn + 4, CursorShape::LowBar,
       "ABCDx"},
      {"an empty text", 10, "", true, "", kColumn, CursorShape::Block, ""},
      {"too long a text", 5, "ABCDEFGH", true, "", kColumn + 4, CursorShape::Block, "ABCDE"},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    testing::QueueKeys(keys_, c.keys);
    std::string text = c.text;
    bool insert = c.insert;
    // Running out of scripted keys raises ProgramEnd from inside the wait. The cursor and field
    // stay as they were while waiting, so they can be examined afterwards.
    EXPECT_THROW(
        screen::EditField(screen_, kRow, kColumn, c.width, kForeground, kBackground, text, insert),
        ProgramEnd);
    EXPECT_TRUE(screen_.grid.console.cursorVisible);
    EXPECT_EQ(screen_.grid.console.row, kRow);
    EXPECT_EQ(screen_.grid.console.column, c.column);
    EXPECT_EQ(screen_.grid.console.cursorShape, c.shape);
    ExpectField(c.width, c.shown);
  }
}

// Columns 76 to 80 leave no cell to the right of the field. A write past its end would land at the
// start of the next row, so that cell is checked in place of a right-hand neighbour.
TEST_F(FieldEditor, AFieldEndingAtTheLastColumnWritesNothingElse) {
  testing::QueueKeys(keys_, "abc" + kEnter);
  std::string text = "OLD";
  bool insert = true;
  screen::EditField(screen_, kRow, 76, 5, kForeground, kBackground, text, insert);
  EXPECT_TRUE(GridPictureIs(screen_.grid, {kRow, 75, kRow, 80}, {"[4F]#[1E]abc  "}));
  EXPECT_TRUE(GridPictureIs(screen_.grid, {kRow + 1, 1, kRow + 1, 1}, {"[4F]#"}));
}

// Adds nothing to the fixture; TEST_F takes the suite's name from the class, so this lists the
// GetKey tests separately.
class KeyWaiting : public FieldEditor {};

using screen::Key;
namespace keys = screen::keys;

// The set is compared exactly, so both cases of a letter must be listed for either to be accepted.
TEST_F(KeyWaiting, DropsKeysOutsideTheSet) {
  testing::QueueKeys(keys_, "aQ" + kUp + kEnter + "n" + "x");
  const std::array<Key, 4> yesNo = {Key::Character('Y'), Key::Character('y'), Key::Character('N'),
                                    Key::Character('n')};
  EXPECT_EQ(screen::GetKey(screen_, yesNo), Key::Character('n'));
  // The keys before "n" were consumed, the one after not.
  EXPECT_EQ(screen::GetKey(screen_), Key::Character('x'));
}

TEST_F(KeyWaiting, AnyKeyComesBackWithItsText) {
  for (const std::string& key : {kUp, kEsc, std::string("\x01"), std::string("\xE1"), kF1}) {
    // Empties the queue so that each round reads its own key and not one left from before.
    keys_.keys.clear();
    testing::QueueKeys(keys_, key);
    const Key read = screen::GetKey(screen_);
    EXPECT_EQ(read.Text(), key);
    EXPECT_EQ(read, screen::KeyOfText(key));
  }
  // An empty set takes any key as well.
  testing::QueueKeys(keys_, kF1);
  // An empty set means no restriction, not that every key is refused, which would read on until
  // the script ended.
  EXPECT_EQ(screen::GetKey(screen_, std::span<const Key>{}), Key::Extended(59));
}

// The plain "y" and the extended Left are both dropped, so being an extended key is not enough to
// be accepted.
TEST_F(KeyWaiting, AcceptsExtendedKeysOfTheSet) {
  const std::array<Key, 4> set = {keys::kUp, keys::kDown, keys::kEnter, keys::kEsc};
  testing::QueueKeys(keys_, "y" + kLeft + kDown);
  EXPECT_EQ(screen::GetKey(screen_, set), keys::kDown);
}

TEST_F(KeyWaiting, APlainKeyIsNotTheExtendedKeyOfItsScanCode) {
  // H is 72, Up is NUL and 72: only Up is Up. Likewise P and Down, a lone NUL and either.
  const std::array<Key, 2> arrows = {keys::kUp, keys::kDown};
  // These are the plain letters with codes 72 and 80, the same numbers as the scan codes of Up and
  // Down.
  testing::QueueKeys(keys_, "HP");
  // Put into the queue directly, because in a script text a NUL is the first half of an extended
  // key and would be joined with what follows.
  keys_.keys.push_back(Key::Character(0));
  testing::QueueKeys(keys_, kDown + "z");
  EXPECT_EQ(screen::GetKey(screen_, arrows), keys::kDown);
  EXPECT_EQ(screen::GetKey(screen_), Key::Character('z'));
}

TEST(Keys, TextsAsDosGivesThem) {
  // The length is given because a string built from the literal alone would end at the NUL and
  // come out empty.
  EXPECT_EQ(keys::kUp.Text(), std::string("\0H", 2));
  EXPECT_EQ(keys::kShiftTab.Text(), std::string("\0\x0F", 2));
  EXPECT_EQ(keys::kEnter.Text(), "\r");
  EXPECT_EQ(Key{}.Text(), "");
  EXPECT_EQ(screen::KeyOfText(std::string("\0M", 2)), keys::kRight);
  EXPECT_EQ(screen::KeyOfText("\x1b"), keys::kEsc);
  // Neither one character nor NUL and a scan code: a key that is none of the named ones.
  EXPECT_EQ(screen::KeyOfText("ab"), Key{});
  // NUL and "a" make an extended key with scan code 97. It must not count as printable merely
  // because 97 is also the code of a letter.
  EXPECT_FALSE(screen::KeyOfText(std::string("\0a", 2)).Printable());
  EXPECT_TRUE(screen::KeyOfText(" ").Printable());
  // Backspace is a single character too, but its code 8 lies below 32, where the typed characters
  // start.
  EXPECT_FALSE(keys::kBackspace.Printable());
}

}  // namespace
}  // namespace kv
