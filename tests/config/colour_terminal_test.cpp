// The colour screen in a real 80 x 25 terminal: reached from the menu, read back with its
// colours as a sysop sees them, driven with the arrow keys, and saved.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/config_file.h"
#include "support/process.h"
#include "support/tmux.h"

namespace kv::testing {
namespace {

constexpr const char* kKeyHelp =
    "Arrow Keys to Select Color, [RETURN] or [TAB] to Change Fields, [ESC] to Exit  ";

// Columns 34 to 79 of rows 1 to 24.
const std::array<const char*, 24> kMockUps = {
    "           Ranking Bulletin Mock-Up           ",
    "╔════════════════════════════════════════════╗",
    "║                       Jane Q. Sysop        ║",
    "╠════════════════════════════════════════════╣",
    "║ Rank  Player's Name  Points  Military Rank ║",
    "╟────────────────────────────────────────────╢",
    "║  1    Dana Adler       19     Civilian     ║",
    "╠════════════════════════════════════════════╣",
    "║    Bulletin Last Updated on 06-21-1992     ║",
    "╚════════════════════════════════════════════╝",
    "                                              ",
    "        Games Info Bulletin Mock-Up           ",
    "╔════════════════════════════════════════════╗",
    "║                       Jane Q. Sysop        ║",
    "╠════════════════════════════════════════════╣",
    "║ Rank   Player's Name    Armies   Countries ║",
    "╟────────────────────────────────────────────╢",
    "║   3     Nora Whitley        24        13   ║",
    "║   3     Ralph Gorman       dead      dead  ║",
    "╠════════════════════════════════════════════╣",
    "║ One Fortification  Commends. Worth 8 Armies║",
    "╠════════════════════════════════════════════╣",
    "║     Bulletin Last Updated on 06-11-1992    ║",
    "╚════════════════════════════════════════════╝",
};

// The element each of those cells shows: "A" element 0 to "Y" element 24, "." a heading in
// white on black, " " a blank of the backdrop.
const std::array<const char*, 24> kElements = {
    "           ........................           ",
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
    "A                       BBBBBBBBBBBBB        A",
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
    "A FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF A",
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
    "A  G    HHHHHHHHHH       II     JJJJJJJJ     A",
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
    "A    CCCCCCCCCCCCCCCCCCCCCCCC BBBBBBBBBB     A",
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
    "                                              ",
    "        ...........................           ",
    "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
    "K                       MMMMMMMMMMMMM        K",
    "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
    "K NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN K",
    "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
    "K   P     RRRRRRRRRRRR        TT        TT   K",
    "K   Q     SSSSSSSSSSSS       UUUU      UUUU  K",
    "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
    "K VVVVVVVVVVVVVVVVV  WWWWWWWWWWWWWWWWWWWWWWWWK",
    "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
    "K     XXXXXXXXXXXXXXXXXXXXXXXX YYYYYYYYYY    K",
    "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
};

// Everything on the colour screen that differs from what the colour table `colours` (50 whole
// numbers) must show with element `current` blinking, the frame at its colours and `label` in
// the bottom frame line; empty when the screen is right.
std::vector<std::string> Differences(const TerminalScreen& screen, const std::vector<int>& colours,
                                     int current, const std::string& label) {
  std::vector<std::string> differences;
  auto check = [&](bool ok, int row, int column, const char* what) {
    if (!ok) {
      differences.push_back(std::string(what) + " at " + std::to_string(row) + "," +
                            std::to_string(column));
    }
  };
  const int f = colours[2 * current], b = colours[2 * current + 1];
  // The grid, with the frame's pieces white on the cell underneath, black outside.
  for (int row = 3; row <= 20; ++row) {
    for (int column = 3; column <= 28; ++column) {
      const bool onGrid = row >= 4 && row <= 19 && column >= 4 && column <= 27;
      const int cellForeground = onGrid ? row - 4 : 15;
      const int cellBackground = onGrid ? (column - 4) / 3 : 0;
      std::string text = onGrid && (column - 4) % 3 == 1 ? "x" : " ";
      const int dr = row - (f + 4), dc = column - (3 * b + 5);
      int foreground = cellForeground;
      if (dr >= -1 && dr <= 1 && dc >= -2 && dc <= 2 && !(dr == 0 && dc > -2 && dc < 2)) {
        static const char* pieces[3][5] = {
            {"┌", "─", "─", "─", "┐"}, {"│", "", "", "", "│"}, {"└", "─", "─", "─", "┘"}};
        text = pieces[dr + 1][dc + 2];
        foreground = 15;
      }
      const TerminalCell& cell = screen.At(row, column);
      check(cell.text == text, row, column, "grid character");
      check(text == " " || cell.foreground == foreground, row, column, "grid foreground");
      check(cell.background == cellBackground, row, column, "grid background");
      check(!cell.blink, row, column, "grid blink");
    }
  }
  std::string topLine = "╔";
  for (int i = 0; i < 26; ++i) topLine += "═";
  check(screen.Text(2, 2, 29) == topLine + "╗", 2, 2, "window top line");
  check(screen.Text(21, 2, 29) == label, 21, 2, "label line");
  check(screen.At(21, 15).foreground == 15 && screen.At(21, 15).background == 0, 21, 15,
        "label colour");
  check(screen.Text(25, 1, 79) == kKeyHelp, 25, 1, "key help");
  check(screen.At(25, 1).foreground == 15 && screen.At(25, 1).background == 1, 25, 1,
        "key help colour");

  // The mock-ups in the table's colours; only the current element blinks.
  for (int row = 1; row <= 24; ++row) {
    check(screen.Text(row, 34, 79) == kMockUps[row - 1], row, 34, "mock-up text");
    for (int column = 34; column <= 79; ++column) {
      const char mark = kElements[row - 1][column - 34];
      if (mark == ' ') continue;
      const TerminalCell& cell = screen.At(row, column);
      if (mark == '.') {
        check(cell.foreground == 15 && cell.background == 0 && !cell.blink, row, column,
              "heading colour");
        continue;
      }
      const int element = mark - 'A';
      check(cell.text == " " || cell.foreground == colours[2 * element], row, column,
            "mock-up foreground");
      check(cell.background == colours[2 * element + 1], row, column, "mock-up background");
      check(cell.blink == (element == current), row, column, "mock-up blink");
    }
  }
  return differences;
}

// Reads the screen until it shows the colour screen as expected (the software blink blanks the
// current element every other half second, and keys take a moment); fails with the
// differences of the last reading otherwise.
TerminalScreen ExpectColourScreen(TmuxSession& tmux, const std::vector<int>& colours, int current,
                                  const std::string& label) {
  TerminalScreen screen;
  std::vector<std::string> differences;
  for (int attempt = 0; attempt < 250; ++attempt) {
    screen = tmux.Screen();
    differences = Differences(screen, colours, current, label);
    if (differences.empty()) return screen;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::string report;
  for (std::size_t i = 0; i < differences.size() && i < 20; ++i) report += differences[i] + "\n";
  ADD_FAILURE() << differences.size() << " differences, the first:\n" << report << screen.AllText();
  return screen;
}

std::vector<int> DefaultColours() {
  std::vector<int> colours;
  for (const std::string& value : kDefaultColourLines) colours.push_back(std::stoi(value));
  return colours;
}

std::string BottomLine(int before, const std::string& label, int after) {
  std::string line = "╚";
  for (int i = 0; i < before; ++i) line += "═";
  line += label;
  for (int i = 0; i < after; ++i) line += "═";
  return line + "╝";
}

// Starts -C in `dir` and opens the colour screen from the menu.
void OpenColourScreen(TmuxSession& tmux) {
  ASSERT_TRUE(tmux.WaitForText("Color Configuration")) << tmux.CapturePlain();
  tmux.SendKeys({"Down", "Down", "Down", "Down"});
  ASSERT_TRUE(tmux.WaitForText("Press [ENTER] to Re-Configure ANSI Bulletin Colors"))
      << tmux.CapturePlain();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText("Arrow Keys to Select Color")) << tmux.CapturePlain();
}

TEST(ColourScreenOnTerminal, ShowsGridFrameLabelAndMockUpsAndSavesTheArrowKeys) {
  REQUIRE_TMUX();
  ScratchDir dir;
  TmuxSession tmux(dir.Path(), {"-C"});
  OpenColourScreen(tmux);

  std::vector<int> colours = DefaultColours();
  ExpectColourScreen(tmux, colours, 0, BottomLine(9, "Outline", 10));

  // Element 0: dark grey 8 on black becomes light blue 9 on blue.
  tmux.SendKeys({"Down", "Right"});
  colours[0] = 9;
  colours[1] = 1;
  ExpectColourScreen(tmux, colours, 0, BottomLine(9, "Outline", 10));

  // Element 1 with Tab: green 2 up twice to black 0, then over the top to white 15 on the
  // last column through a wrap on each axis.
  tmux.SendKeys({"Tab", "Up", "Up", "Up", "Left"});
  colours[2] = 15;
  colours[3] = 7;
  ExpectColourScreen(tmux, colours, 1, BottomLine(0, "═Sysop's Name/Time & Date", 1));

  // Enter to element 2, then on to element 24 and one more: element 0 again.
  std::vector<std::string> keys = {"Enter"};
  for (int e = 3; e <= 24; ++e) keys.push_back(e % 2 ? "Tab" : "Enter");
  tmux.SendKeys(keys);
  ASSERT_TRUE(tmux.WaitForText("═Time & Date═")) << tmux.CapturePlain();
  tmux.SendKeys({"Left"});  // background 0 wraps to 7
  colours[49] = 7;
  ExpectColourScreen(tmux, colours, 24, BottomLine(7, "Time & Date", 8));

  // Back to the menu, then save through the exit dialog.
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("Arrow Keys to Select Color")) << tmux.CapturePlain();
  ASSERT_TRUE(tmux.WaitForText("Vek Kol-Vane Configuration"));
  tmux.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(tmux.WaitForText("Save Your Changes (Y/n)?")) << tmux.CapturePlain();
  tmux.SendKeys({"y"});
  ASSERT_TRUE(tmux.WaitForExit());
  EXPECT_EQ(tmux.ExitStatus(), 0);

  const std::vector<std::string> lines = SplitCrLfLines(ReadBytes(dir.File("KOL-VANE.CFG")));
  ASSERT_EQ(lines.size(), 62u);
  std::vector<std::string> want = kDefaultColourLines;
  want[0] = " 9";  // one step down from 8
  want[1] = " 1";  // one step right from 0
  want[2] = "15";  // 2, 1, 0, then the wrap to 15
  want[3] = "7";   // the wrap from 0 to 7
  want[49] = "7";
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 12, lines.end()), want);
}

TEST(ColourScreenOnTerminal, TheCurrentElementBlinksInSoftwareAndNothingElseChanges) {
  REQUIRE_TMUX();
  ScratchDir dir;
  TmuxSession tmux(dir.Path(), {"-C"});
  OpenColourScreen(tmux);
  tmux.SendKeys({"Tab"});  // element 1: both "Jane Q. Sysop" and the date of the ranking box
  ASSERT_TRUE(tmux.WaitForText("═Sysop's Name/Time & Date═"));

  const TerminalScreen shown =
      ExpectColourScreen(tmux, DefaultColours(), 1, BottomLine(0, "═Sysop's Name/Time & Date", 1));
  // Wait for the other half of the blink: both texts blanked in their background colour.
  TerminalScreen blanked;
  bool sawBlanked = false;
  for (int attempt = 0; attempt < 100 && !sawBlanked; ++attempt) {
    blanked = tmux.Screen();
    sawBlanked = blanked.Text(3, 58, 70) == std::string(13, ' ');
    if (!sawBlanked) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(sawBlanked) << "the current element never blinked off:\n" << blanked.AllText();
  EXPECT_EQ(blanked.Text(9, 64, 73), std::string(10, ' '));
  EXPECT_EQ(blanked.At(3, 58).background, 0);
  // Every other cell of the screen, characters and colours, stays as it was.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool blinking =
          (row == 3 && column >= 58 && column <= 70) || (row == 9 && column >= 64 && column <= 73);
      if (blinking) continue;
      const TerminalCell& a = shown.At(row, column);
      const TerminalCell& b = blanked.At(row, column);
      EXPECT_EQ(a.text, b.text) << row << "," << column;
      EXPECT_EQ(a.foreground, b.foreground) << row << "," << column;
      EXPECT_EQ(a.background, b.background) << row << "," << column;
    }
  }
  // And the texts come back.
  ExpectColourScreen(tmux, DefaultColours(), 1, BottomLine(0, "═Sysop's Name/Time & Date", 1));
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForTextGone("Arrow Keys to Select Color"));
}

}  // namespace
}  // namespace kv::testing
