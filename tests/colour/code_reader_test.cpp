/*
 * Checks how text with colour codes becomes characters that each carry an attribute byte:
 * foreground in bits 0-3, background in bits 4-6, blink in bit 7. Tables pair a code set and a raw
 * line with the expected cells, which Cells and operator+ build piece by piece; ExpectLines reads
 * the line with ReadShownLine and compares both sides as text. A null set means ANSI sequences
 * alone. The other tests cover pause lines, whole texts whose colour carries from line to line,
 * and the output of AnsiSequence read back.
 */
#include "colour/code_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colour/ansi.h"

namespace kv::colour {
namespace {

// Cells written compactly: the characters, and one attribute per character.
struct Expected {
  std::string text;
  // Must stay as long as `text`: CellsOf looks an attribute up by its character's position, with
  // no check.
  std::vector<unsigned char> attrs;
};

// `text` in one attribute.
Expected Cells(const std::string& text, unsigned char attr) {
  return {text, std::vector<unsigned char>(text.size(), attr)};
}

// Joins stretches of different colours; appending to both members keeps them the same length.
// Cells("A", 0x0C) + Cells("B", 0x02) gives "AB" with the attributes 0C 02.
Expected operator+(Expected a, const Expected& b) {
  a.text += b.text;
  a.attrs.insert(a.attrs.end(), b.attrs.begin(), b.attrs.end());
  return a;
}

std::vector<ShownCell> CellsOf(const Expected& e) {
  std::vector<ShownCell> cells;
  for (std::size_t i = 0; i < e.text.size(); ++i) {
    // Without the cast a byte such as 0x9B would be negative where char is signed, and the braces
    // would not accept the narrowing.
    cells.push_back({static_cast<unsigned char>(e.text[i]), e.attrs[i]});
  }
  return cells;
}

// Writes each cell as its character, a slash and the attribute in hex, so that a failed comparison
// can be read: a light grey A is "A/07 ", and an ESC in the same colour, being unprintable, is
// "\27/07 " with its code in decimal.
std::string Describe(const std::vector<ShownCell>& cells) {
  std::string text;
  char attr[8];
  for (const ShownCell& cell : cells) {
    std::snprintf(attr, sizeof attr, "%02X", cell.attr);
    text += cell.ch >= 32 && cell.ch < 127 ? std::string(1, static_cast<char>(cell.ch))
                                           : "\\" + std::to_string(cell.ch);
    text += std::string("/") + attr + " ";
  }
  return text;
}

const CodeSet* Set(std::string_view key) {
  const CodeSet* set = CodeSetOfKey(key);
  // This does not stop the test: an unknown key is reported, then its case still runs with a null
  // set.
  EXPECT_NE(set, nullptr) << key;
  return set;
}

std::string_view KeyOf(const CodeSet* set) {
  return set == nullptr ? "none" : set->key;
}

// Synchronet codes written with "^" for Ctrl-A.
std::string CtrlA(std::string text) {
  for (char& c : text) {
    if (c == '^') c = '\x01';
  }
  return text;
}

struct Case {
  const CodeSet* set;
  std::string line;
  Expected shown;
};

void ExpectLines(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // A new reader for each case, so no colour carries over from the row before; the expected 0x07
    // of uncoded text is the reader's starting attribute.
    CodeReader reader{c.set};
    const ShownLine line = ReadShownLine(reader, c.line);
    EXPECT_FALSE(line.pause) << c.line;
    EXPECT_EQ(Describe(line.cells), Describe(CellsOf(c.shown))) << KeyOf(c.set) << ": " << c.line;
  }
}

// ANSI and the attribute byte number colours differently, with red and blue swapped: in "0;44;31"
// the background 44 becomes 1 and the foreground 31 becomes 4, giving 0x14. Bold adds 8 to the
// foreground and 5 sets the blink bit. An empty number counts as 0, so ";1" resets and then
// brightens to 0x0F. 39 restores only the colour and keeps bold, which turns 0x1E into 0x1F.
TEST(CodeReader, AnsiSequencesApplyTheirNumbersInOrder) {
  const CodeSet* none = nullptr;
  ExpectLines({
      {none, "plain", Cells("plain", 0x07)},
      {none, "\x1b[1;31mA\x1b[0;32mB", Cells("A", 0x0C) + Cells("B", 0x02)},
      {none, "\x1b[40;1;30mA", Cells("A", 0x08)},
      // A terminal applies the 0 after the background: the background is gone again.
      {none, "\x1b[44;0;31mA", Cells("A", 0x04)},
      {none, "\x1b[0;44;31mA", Cells("A", 0x14)},
      {none, "\x1b[47;0;5;30mA", Cells("A", 0x80)},
      {none, "\x1b[41;1;5;37mA\x1b[25mB\x1b[22mC",
       Cells("A", 0xCF) + Cells("B", 0x4F) + Cells("C", 0x47)},
      {none, "\x1b[1;33;44mA\x1b[39mB\x1b[49mC",
       Cells("A", 0x1E) + Cells("B", 0x1F) + Cells("C", 0x0F)},
      {none, "\x1b[1;36mA\x1b[mB\x1b[;1mC", Cells("A", 0x0B) + Cells("B", 0x07) + Cells("C", 0x0F)},
      {none, "\x1b[1;31m\x1b[40;m", Cells("", 0)},
      // A fixed highlight switches only the foreground: the background stays.
      {none, "\x1b[46;0;34m\x1b[1;31mA", Cells("A", 0x0C)},
      {none, "\x1b[0;46;34m\x1b[1;31mA", Cells("A", 0x3C)},
  });
}

// A sequence is taken whole or not at all: in "31;4" the unsupported 4 keeps the valid 31 from
// applying too. Reading goes on right after a rejected ESC, so of two in a row the first is shown
// and the second can still start a sequence. The text with a NUL needs its explicit length, as the
// literal would otherwise end there.
TEST(CodeReader, WhatIsNoAnsiCodeIsShownAsItsCharacters) {
  const CodeSet* none = nullptr;
  const std::string esc = "\x1b";
  ExpectLines({
      {none, esc + "[4mA", Cells(esc + "[4mA", 0x07)},  // underline: not a bulletin colour
      {none, esc + "[2J", Cells(esc + "[2J", 0x07)},
      {none, esc + "[1;31", Cells(esc + "[1;31", 0x07)},      // cut short at the line end
      {none, esc + "[31;4mA", Cells(esc + "[31;4mA", 0x07)},  // nothing of it applies
      {none, esc + "[1234m", Cells(esc + "[1234m", 0x07)},
      {none, esc + "[0031m", Cells(esc + "[0031m", 0x07)},
      {none, esc + "(B", Cells(esc + "(B", 0x07)},
      {none, esc, Cells(esc, 0x07)},
      {none, esc + esc + "[1mA", Cells(esc, 0x07) + Cells("A", 0x0F)},
      {none, esc + "[" + std::string(70, ';') + "m",
       Cells(esc + "[" + std::string(70, ';') + "m", 0x07)},
      {none,
       "\x9b"
       "1m",
       Cells("\x9b"
             "1m",
             0x07)},  // CP437 has no 8-bit CSI: a character
      {none, "\x01\x06\x08\x09\x0a\x0c\x07", Cells("\x01\x06\x08\x09\x0a\x0c\x07", 0x07)},
      {none, std::string("a\0b", 3), Cells(std::string("a\0b", 3), 0x07)},
  });
}

// Malformed codes stay visible, and matching is exact about case: "@1e@" is text where "@1E@" is a
// colour. Codes that set one part leave the rest: after "|25|15" the "|07" changes only the
// foreground, 0x9F to 0x97. Pipe backgrounds count from 16, so 25 is 9, which is background 1 with
// blink. In the maximus set "[[" shows a single bracket.
TEST(CodeReader, TheCodesOfEachSet) {
  ExpectLines({
      {Set("wildcat"), "@1E@X@0C@Y", Cells("X", 0x1E) + Cells("Y", 0x0C)},
      {Set("wildcat"), "@9F@X", Cells("X", 0x9F)},
      {Set("wildcat"), "@1e@X", Cells("@1e@X", 0x07)},
      {Set("wildcat"), "@1E", Cells("@1E", 0x07)},
      {Set("wildcat"), "@0@X", Cells("@0@X", 0x07)},
      {Set("wildcat"), "@@1E@X", Cells("@", 0x07) + Cells("X", 0x1E)},
      {Set("wildcat"), "@X1EX", Cells("@X1EX", 0x07)},
      {Set("ra"), "\x06[1EX\x06[0CY", Cells("X", 0x1E) + Cells("Y", 0x0C)},
      {Set("ra"), "\x06[1", Cells("\x06[1", 0x07)},
      {Set("ra"),
       "\x06"
       "1E",
       Cells("\x06"
             "1E",
             0x07)},
      {Set("maximus"), "[YELLOW on BLUE]X", Cells("X", 0x1E)},
      {Set("maximus"), "[LIGHTMAGENTA on BLACK]X", Cells("X", 0x0D)},
      // Two words are no colour name of the display compiler.
      {Set("maximus"), "[LIGHT MAGENTA on BLACK]X", Cells("[LIGHT MAGENTA on BLACK]X", 0x07)},
      {Set("maximus"), "[RED on BLUE BLINK]X", Cells("X", 0x94)},
      {Set("maximus"), "[WHITE on BLUE BLINK]X", Cells("X", 0x9F)},
      {Set("maximus"), "[DARKGRAY on GRAY BLINK]X", Cells("X", 0xF8)},
      {Set("maximus"), "[[hangup] [[X", Cells("[hangup] [X", 0x07)},
      {Set("maximus"), "[BLACK]X", Cells("[BLACK]X", 0x07)},
      {Set("maximus"), "[GRAY on  BLINK]", Cells("[GRAY on  BLINK]", 0x07)},
      {Set("maximus"), "[yellow on blue]", Cells("[yellow on blue]", 0x07)},
      {Set("maximus"), "[YELLOW on BLUE", Cells("[YELLOW on BLUE", 0x07)},
      {Set("pcboard"), "@X1EX@X0CY", Cells("X", 0x1E) + Cells("Y", 0x0C)},
      {Set("pcboard"), "@X1", Cells("@X1", 0x07)},
      {Set("pcboard"), "@x1EX", Cells("@x1EX", 0x07)},
      {Set("pcboard"), "@1E@X", Cells("@1E@X", 0x07)},
      {Set("synchronet"), CtrlA("^N^4^H^YX"), Cells("X", 0x1E)},
      {Set("synchronet"), CtrlA("^1^IX^NY"), Cells("X", 0xC7) + Cells("Y", 0x07)},
      {Set("synchronet"), CtrlA("^HX^CY"), Cells("X", 0x0F) + Cells("Y", 0x0B)},
      {Set("synchronet"), CtrlA("^Z^y^8"), Cells(CtrlA("^Z^y^8"), 0x07)},
      {Set("synchronet"), "X\x01", Cells("X\x01", 0x07)},
      {Set("pipe"), "|17|14X|16|12Y", Cells("X", 0x1E) + Cells("Y", 0x0C)},
      {Set("pipe"), "|25|15X|07Y", Cells("X", 0x9F) + Cells("Y", 0x97)},
      {Set("pipe"), "|32|1|XX!07", Cells("|32|1|XX!07", 0x07)},
      {Set("pipe"), "||07X", Cells("|", 0x07) + Cells("X", 0x07)},
      // ANSI sequences are read in every set; other sets' codes are characters.
      {Set("maximus"), "\x1b[1;31mX", Cells("X", 0x0C)},
      {nullptr, "@1E@|07@X1E[YELLOW on BLUE]", Cells("@1E@|07@X1E[YELLOW on BLUE]", 0x07)},
  });
}

// A pause code counts only when it is the entire line and belongs to the reader's own set; a
// leading "x" or a trailing blank is enough to make it ordinary text.
TEST(CodeReader, PauseLinesAreWholeLinesOfThePauseCode) {
  struct PauseCase {
    const CodeSet* set;
    const char* line;
    bool pause;
  } cases[] = {
      {Set("wildcat"), "@PAUSE@", true},
      {Set("pcboard"), "@PAUSE@", true},
      {Set("ra"), "\x01", true},
      {Set("maximus"), "[MORE]", true},
      {Set("synchronet"), "\x01P", true},
      {Set("pipe"), "|PA", true},
      {Set("wildcat"), "x@PAUSE@", false},
      {Set("pipe"), "|PA ", false},
      {Set("maximus"), "@PAUSE@", false},
      {nullptr, "@PAUSE@", false},
      {nullptr, "", false},
  };
  for (const PauseCase& c : cases) {
    // Starts from a colour other than the default, so that a pause line that reset the attribute
    // would be noticed below.
    CodeReader reader{c.set, 0x1E};
    const ShownLine line = ReadShownLine(reader, c.line);
    EXPECT_EQ(line.pause, c.pause) << KeyOf(c.set) << ": " << c.line;
    if (c.pause) {
      EXPECT_TRUE(line.cells.empty());
    }
    EXPECT_EQ(reader.attr, 0x1E);
  }
}

// CR LF and a lone CR each end a line, so "B\rC" gives two. The colour is set once, before the A,
// and must still hold on the last line. The G after the Ctrl-Z is dropped, and the CR LF behind it
// adds no seventh line. Text without a final line end still counts as a line, while empty text has
// none.
TEST(CodeReader, WholeTextsCarryColoursAcrossLines) {
  const std::vector<ShownLine> lines =
      ReadShownText("\x1b[1;31mA\r\nB\rC\r\n\r\nD\nE\r\nF\x1aG\r\n", nullptr);
  // Fatal on a mismatch, because the checks below index the lines directly.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].cells, CellsOf(Cells("A", 0x0C)));
  EXPECT_EQ(lines[1].cells, CellsOf(Cells("B", 0x0C)));
  EXPECT_EQ(lines[2].cells, CellsOf(Cells("C", 0x0C)));
  EXPECT_TRUE(lines[3].cells.empty());
  EXPECT_EQ(lines[4].cells, CellsOf(Cells("D\nE", 0x0C)));  // a lone LF is a character
  EXPECT_EQ(lines[5].cells, CellsOf(Cells("F", 0x0C)));     // and a Ctrl-Z ends the text
  EXPECT_TRUE(ReadShownText("", nullptr).empty());
  EXPECT_EQ(ReadShownText("x", nullptr).size(), 1u);
}

// The writers' ANSI sequences on a black background read back as their pairs.
TEST(CodeReader, AnsiSequenceOnBlackReadsBackAsItsPair) {
  for (int foreground = 0; foreground < 32; ++foreground) {
    // Starts on a light grey background, so the sequence has to set black itself. The blink bit
    // starts clear because a bright colour's sequence does not reset an earlier blink.
    CodeReader reader{nullptr, 0x7F};
    const ShownLine line =
        ReadShownLine(reader, AnsiSequence({static_cast<double>(foreground), 0}) + "x");
    ASSERT_EQ(line.cells.size(), 1u);
    // Foregrounds from 16 up are the colours 0-15 with blink: 20 is 4 with the top bit set, 0x84.
    EXPECT_EQ(line.cells[0].attr, (foreground & 15) | (foreground >= 16 ? 0x80 : 0)) << foreground;
  }
}

}  // namespace
}  // namespace kv::colour
