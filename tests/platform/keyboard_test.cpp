// The keyboard both hosts share, on a fake host: the one table of DOS keys, and how keys are
// waited for, repeated, skipped and taken.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "platform/grid.h"
#include "platform/key.h"
#include "platform/terminal.h"
#include "platform/terminal_host.h"
#include "support/fake_terminal_host.h"
#include "support/key_script.h"

namespace kv::platform {
namespace {

using testing::FakeTerminal;
using testing::HostRead;
using testing::NamedHostKey;
using testing::NoDosKey;
using testing::TypedKey;

// An extended key is a NUL followed by its scan code, written here as the character with that
// number: F1 to F10 run from ';' (59) to 'D' (68). The explicit length of 2 keeps the leading NUL
// in the string.
TEST(KeyTable, EveryKeyAHostNamesHasItsDosKeyText) {
  const struct {
    NamedKey named;
    std::string text;
  } cases[] = {
      {NamedKey::Enter, "\r"},
      {NamedKey::Backspace, "\b"},
      {NamedKey::Escape, "\x1B"},
      {NamedKey::Tab, "\t"},
      {NamedKey::ShiftTab, std::string("\0\x0F", 2)},
      {NamedKey::Up, std::string("\0H", 2)},
      {NamedKey::Down, std::string("\0P", 2)},
      {NamedKey::Left, std::string("\0K", 2)},
      {NamedKey::Right, std::string("\0M", 2)},
      {NamedKey::Home, std::string("\0G", 2)},
      {NamedKey::End, std::string("\0O", 2)},
      {NamedKey::Insert, std::string("\0R", 2)},
      {NamedKey::Delete, std::string("\0S", 2)},
      {NamedKey::PageUp, std::string("\0I", 2)},
      {NamedKey::PageDown, std::string("\0Q", 2)},
      {NamedKey::F1, std::string("\0;", 2)},
      {NamedKey::F2, std::string("\0<", 2)},
      {NamedKey::F3, std::string("\0=", 2)},
      {NamedKey::F4, std::string("\0>", 2)},
      {NamedKey::F5, std::string("\0?", 2)},
      {NamedKey::F6, std::string("\0@", 2)},
      {NamedKey::F7, std::string("\0A", 2)},
      {NamedKey::F8, std::string("\0B", 2)},
      {NamedKey::F9, std::string("\0C", 2)},
      {NamedKey::F10, std::string("\0D", 2)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyOfHostKey(NamedHostKey(c.named).key).Text(), c.text) << static_cast<int>(c.named);
  }
}

// Alt alone turns a character into an extended key made from its scan code, so Alt-X gives 45.
// With Ctrl held too, as AltGr reports itself, the character wins, and it also wins when the scan
// code is 0 and there is nothing to build an extended key from. Shift-Tab gives the same key
// whether the host types it or names it.
TEST(KeyTable, CharactersWithTheirShiftKeysAsDosHasThem) {
  const auto typed = [](char32_t ch, bool shift, bool ctrl, bool alt, unsigned char scan) {
    HostKey key = TypedKey(ch).key;
    key.shift = shift;
    key.ctrl = ctrl;
    key.alt = alt;
    key.scan = scan;
    return key;
  };
  HostKey shiftedTab = NamedHostKey(NamedKey::Tab).key;
  shiftedTab.shift = true;
  HostKey scanOnly;
  scanOnly.kind = HostKey::Kind::Scan;
  scanOnly.scan = 68;
  // Copied from scanOnly so that the two differ in the scan code alone: 68 gives a key, 0 gives
  // none.
  HostKey noScan = scanOnly;
  noScan.scan = 0;
  const struct {
    const char* what;
    HostKey key;
    Key dos;
  } cases[] = {
      {"a letter", typed(U'a', false, false, false, 30), Key::Character('a')},
      {"a letter with Shift", typed(U'A', true, false, false, 30), Key::Character('A')},
      {"Alt-X, an extended key", typed(U'x', false, false, true, 45), Key::Extended(45)},
      {"AltGr types its character", typed(U'@', false, true, true, 16), Key::Character('@')},
      {"Alt with no scan code", typed(U'x', false, false, true, 0), Key::Character('x')},
      {"Shift-Tab typed", typed(U'\t', true, false, false, 15), Key::Extended(kScanShiftTab)},
      {"Shift-Tab named", shiftedTab, Key::Extended(kScanShiftTab)},
      {"a-umlaut in code page 437", typed(U'\u00E4', false, false, false, 0), Key::Character(0x84)},
      {"a NUL typed", typed(U'\0', false, false, false, 0), Key::Character(0)},
      {"the euro sign: none", typed(U'\u20AC', false, false, false, 0), Key{}},
      {"a scan code alone", scanOnly, Key::Extended(68)},
      {"no scan code: none", noScan, Key{}},
      {"no key at all", HostKey{}, Key{}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyOfHostKey(c.key), c.dos) << c.what;
  }
}

// The terminal is built on the fake's host, so fake_ must stay declared before terminal_. Tests
// script the fake's reads and then check its counters and recorded frames.
class KeyboardOnAHost : public ::testing::Test {
 protected:
  FakeTerminal fake_;
  Grid grid_;
  Terminal terminal_{fake_.Host()};
  Keyboard keyboard_;

  // Without a started terminal the keyboard would not ask the host at all, so a failed start ends
  // the test before its body runs.
  void SetUp() override { ASSERT_TRUE(terminal_.Start(grid_)); }
};

TEST_F(KeyboardOnAHost, WaitsPastSilenceAndKeysWithNoDosCounterpart) {
  fake_.keys = {
      HostRead(HostKeyRead::Outcome::Nothing), NoDosKey(),     TypedKey(U'\u20AC'),
      HostRead(HostKeyRead::Outcome::Nothing), TypedKey(U'a'), NamedHostKey(NamedKey::Up)};
  const std::size_t framesBefore = fake_.frames.size();
  EXPECT_EQ(keyboard_.ReadKey(terminal_, grid_), Key::Character('a'));
  // Two silences, a key with no DOS counterpart, the euro sign and the 'a' make five reads. The Up
  // key stays queued for the next ReadKey.
  EXPECT_EQ(fake_.nextKeyCalls, 5);
  EXPECT_EQ(fake_.frames.size(), framesBefore + 1) << "presented once, before the wait";
  EXPECT_EQ(keyboard_.ReadKey(terminal_, grid_), Key::Extended(kScanUp));
}

TEST_F(KeyboardOnAHost, TheScreenBlinksWhileNoKeyComesAndShowsAgainWhenOneDoes) {
  // Attribute 0x8E is bright yellow on black with the top bit, the blink bit, set.
  CellAt(grid_, 2, 2) = Cell{'*', 0x8E};
  fake_.millisecondsPerRead = 300;  // the blink's clock starts at 300 and turns at 800
  fake_.keys = {HostRead(HostKeyRead::Outcome::Nothing), HostRead(HostKeyRead::Outcome::Nothing),
                HostRead(HostKeyRead::Outcome::Nothing), TypedKey(U'c')};
  const std::size_t framesBefore = fake_.frames.size();
  EXPECT_EQ(keyboard_.ReadKey(terminal_, grid_), Key::Character('c'));
  // The reads move the clock to 300, 600 and 900, and 900 is the first past 800. That makes two
  // frames: the one before the wait and the one with the blinking text blanked.
  ASSERT_EQ(fake_.frames.size(), framesBefore + 2);
  // Only the blinking cell is redrawn: row 2, column 2 is index (2 - 1) * 80 + 1 = 81.
  EXPECT_EQ(fake_.frames.back().drawn, (std::vector<int>{80 + 1}));
  EXPECT_TRUE(fake_.Shown(2, 2).blanked);
  // The key's arrival draws nothing by itself, so the cell stays blanked until the next Present.
  terminal_.Present(grid_);
  EXPECT_FALSE(fake_.Shown(2, 2).blanked) << "a key came: the blinking text shows again";
}

TEST_F(KeyboardOnAHost, AKeyHeldDownGivesItsRepeatsUntilTaken) {
  // The second argument is the repeat count: one host read of x serves three ReadKey calls, and
  // one of y serves two.
  fake_.keys = {TypedKey(U'x', 3), TypedKey(U'y', 2)};
  EXPECT_EQ(keyboard_.ReadKey(terminal_, grid_), Key::Character('x'));
  const int asked = fake_.keyWaitingAsked;
  EXPECT_TRUE(keyboard_.KeyWaiting(terminal_));
  EXPECT_EQ(fake_.keyWaitingAsked, asked) << "a repeat waits in the keyboard, not the host";
  EXPECT_EQ(keyboard_.ReadKey(terminal_, grid_), Key::Character('x'));
  EXPECT_EQ(keyboard_.ReadKey(terminal_, grid_), Key::Character('x'));
  EXPECT_EQ(keyboard_.ReadKey(terminal_, grid_), Key::Character('y'));
  // One y is still held here. Taking what waits drops that repeat and also passes the request on
  // to the host, once.
  keyboard_.TakeWaitingKey(terminal_);
  EXPECT_EQ(fake_.takeWaitingCalls, 1);
  EXPECT_FALSE(keyboard_.KeyWaiting(terminal_)) << "the repeat of y went with what was taken";
}

TEST_F(KeyboardOnAHost, AGoneTerminalEndsTheRunAsAHangUp) {
  fake_.keys = {HostRead(HostKeyRead::Outcome::Gone)};
  // A plain EXPECT_THROW could not look at the status. 129 is 128 + 1, the shell's way of
  // reporting an end by SIGHUP.
  try {
    keyboard_.ReadKey(terminal_, grid_);
    ADD_FAILURE() << "a key came from a terminal that went away";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 129);
  }
}

TEST_F(KeyboardOnAHost, WaitingAsksTheHostOnlyWhenNothingIsWaiting) {
  // A negative time reaches the host as 0, a check that does not block.
  EXPECT_FALSE(keyboard_.WaitForKey(terminal_, -5));
  EXPECT_EQ(fake_.waits, (std::vector<int>{0}));
  EXPECT_FALSE(keyboard_.WaitForKey(terminal_, 300));
  EXPECT_EQ(fake_.waits, (std::vector<int>{0, 300}));
  fake_.keyWaiting = true;
  EXPECT_TRUE(keyboard_.WaitForKey(terminal_, 300));
  // With a key already waiting the answer comes at once, so the host's list of waits does not
  // grow.
  EXPECT_EQ(fake_.waits.size(), 2u);
}

TEST_F(KeyboardOnAHost, AScriptOrAHeadlessTerminalNeverReachesTheHost) {
  KeyScript script;
  testing::QueueKeys(script, std::string("a") + ExtendedKey(kScanUp));
  // This keyboard has a script, so even on a started terminal its keys come from there. Once the
  // script is used up, waiting returns false and reading throws, without falling back to the host.
  Keyboard scripted(script);
  EXPECT_EQ(scripted.ReadKey(terminal_, grid_), Key::Character('a'));
  EXPECT_EQ(scripted.ReadKey(terminal_, grid_), Key::Extended(kScanUp));
  EXPECT_FALSE(scripted.WaitForKey(terminal_, 100));
  EXPECT_THROW(scripted.ReadKey(terminal_, grid_), ProgramEnd);
  scripted.TakeWaitingKey(terminal_);

  FakeTerminal stopped;
  // This terminal has a host but is never started, and the keyboard treats it as having no keys:
  // nothing waits, reading ends the program, and taking waiting keys does nothing.
  Terminal notShown(stopped.Host());
  EXPECT_FALSE(keyboard_.KeyWaiting(notShown));
  EXPECT_THROW(keyboard_.ReadKey(notShown, grid_), ProgramEnd);
  keyboard_.TakeWaitingKey(notShown);
  // Sums over both fakes, so a single call to either host would make the total non-zero.
  EXPECT_EQ(fake_.nextKeyCalls + stopped.nextKeyCalls, 0);
  EXPECT_TRUE(fake_.waits.empty());
  EXPECT_EQ(fake_.takeWaitingCalls + stopped.takeWaitingCalls + stopped.keyWaitingAsked, 0);
}

}  // namespace
}  // namespace kv::platform
