/*
 * Checks how coloured lines are cut into screen rows of at most 80 cells and how rows are written
 * out as terminal or plain text. Hand-made lines and rows go straight to AppendRows and the two
 * text functions. ViewSource reads bytes in memory or a real file, and its rows must match what
 * the lines give on their own.
 */
#include "viewer/view_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "colour/bbs_codes.h"
#include "platform/files.h"
#include "support/process.h"
#ifndef _WIN32
#include "support/tmux.h"
#endif

namespace kv::viewer {
namespace {

using testing::ScratchDir;
using testing::WriteBytes;

// The letters repeat after 26 cells, which does not divide 80, so a second row starts with 'c' (80
// % 26 = 2) and rows swapped or doubled show in the joined cells.
colour::ShownLine LineOfLength(std::size_t length) {
  colour::ShownLine line;
  for (std::size_t i = 0; i < length; ++i) {
    line.cells.push_back({static_cast<unsigned char>('a' + i % 26), 0x1E});
  }
  return line;
}

TEST(ViewRows, LinesWiderThanTheScreenCarryOn) {
  struct Case {
    std::size_t length;
    std::vector<std::size_t> rows;
  } cases[] = {
      {0, {0}},      {1, {1}},        {79, {79}},          {80, {80}},
      {81, {80, 1}}, {160, {80, 80}}, {200, {80, 80, 40}},
  };
  // An empty line still takes one row, of no cells, while a line of exactly 80 or 160 cells gets
  // no empty row after it.
  for (const Case& c : cases) {
    std::vector<Row> rows;
    const colour::ShownLine line = LineOfLength(c.length);
    AppendRows(rows, line);
    std::vector<std::size_t> widths;
    Row joined;
    for (const Row& row : rows) {
      widths.push_back(row.size());
      joined.insert(joined.end(), row.begin(), row.end());
    }
    EXPECT_EQ(widths, c.rows) << c.length;
    EXPECT_EQ(joined, line.cells) << c.length;
  }
}

// A file's rows as ViewSource hands them out, one row at a time into the same row, are the
// rows of its lines one after another: long lines carried on, empty lines and pause lines.
TEST(ViewRows, SourceHandsOutTheRowsOfEveryLine) {
  const colour::CodeSet* wildcat = colour::CodeSetOfNumber(colour::kWildcat);
  std::string bytes;
  std::vector<std::string> lines;
  // The lengths give 1, 1, 1, 1, 2, 1, 2, 3 and 1 rows, 13 in all; the two pause lines added below
  // make the 15 expected.
  for (std::size_t length : {0, 1, 79, 80, 81, 0, 160, 161, 3}) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    if (length == 3) text = "@1E@" + text;
    lines.push_back(text);
  }
  lines.insert(lines.begin() + 4, std::string(wildcat->pauseLine));
  lines.emplace_back(wildcat->pauseLine);
  for (const std::string& line : lines) bytes += line + "\r\n";

  std::vector<Row> expected;
  // One reader serves all the lines in order, because a colour set in one line holds on into the
  // next.
  colour::CodeReader reader{wildcat};
  for (const std::string& line : lines) AppendRows(expected, colour::ReadShownLine(reader, line));
  ViewSource source(platform::ReadingBytes(bytes, "X.BBS"), wildcat);
  std::vector<Row> rows;
  Row row = {{'z', 0x07}};  // what the row held is replaced
  while (source.Next(row)) rows.push_back(row);
  EXPECT_EQ(rows.size(), 15u);
  EXPECT_TRUE(rows == expected);
  EXPECT_FALSE(source.Next(row));
}

TEST(ViewRows, PauseLineIsADimMarker) {
  std::vector<Row> rows;
  colour::ShownLine pause;
  pause.pause = true;
  AppendRows(rows, pause);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], PauseMarkerRow());
  EXPECT_EQ(PlainRowText(rows[0]),
            "\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80"
            "\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80 pause "
            "\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80"
            "\xe2\x94\x80\xe2\x94\x80\xe2\x94\x80\n");
  for (const colour::ShownCell& cell : rows[0]) EXPECT_EQ(cell.attr, 0x08);
}

TEST(ViewRows, TerminalAndPlainText) {
  // 0x9C is blink (0x80), background 1 and foreground 12, hence 5, 44 and 1;31: DOS and ANSI
  // number red and blue the other way round. Bytes 0x1B and 0 must come out as an arrow and a
  // space, not as control characters.
  const Row row = {{'A', 0x07}, {'B', 0x07}, {'C', 0x9C}, {0xC9, 0x9C}, {0x1B, 0x70}, {0, 0x0E}};
  EXPECT_EQ(TerminalRowText(row),
            "\x1b[0;37;40mAB\x1b[0;1;5;31;44mC\xe2\x95\x94\x1b[0;30;47m\xe2\x86\x90"
            "\x1b[0;1;33;40m \x1b[0m\n");
  EXPECT_EQ(PlainRowText(row), "ABC\xe2\x95\x94\xe2\x86\x90 \n");
  EXPECT_EQ(TerminalRowText({}), "\n");
  EXPECT_EQ(PlainRowText({}), "\n");
}

// What TerminalRowText writes, read by the tests' own reader of terminal output: every
// attribute comes out as the colours it stands for. The reader lives beside the tests' tmux,
// which a Windows build has not.
#ifndef _WIN32
TEST(ViewRows, TerminalTextGivesEveryAttributeItsColours) {
  Row row;
  for (int attr = 0; attr < 256; ++attr) row.push_back({'x', static_cast<unsigned char>(attr)});
  const testing::TerminalScreen screen =
      testing::tmux_detail::ParseCapture(TerminalRowText(row), 1, 256);
  for (int attr = 0; attr < 256; ++attr) {
    // Screen columns count from 1, so attribute 0x9C stands in column 157.
    const testing::TerminalCell& cell = screen.At(1, attr + 1);
    EXPECT_EQ(cell.text, "x");
    EXPECT_EQ(cell.foreground, attr & 0x0F) << attr;
    EXPECT_EQ(cell.background, (attr >> 4) & 0x07) << attr;
    EXPECT_EQ(cell.blink, (attr & 0x80) != 0) << attr;
  }
}
#endif  // _WIN32

TEST(ViewRows, SourceReadsTheFileRowByRow) {
  ScratchDir dir;
  // The colour code takes no cell: 85 letters make rows of 80 and 5. Ctrl-Z ends the text, and its
  // literal is split there because the 'a' and 'f' of "after" would be read as more hex digits.
  WriteBytes(dir.File("BULL.BBS"), "@1E@" + std::string(85, 'x') +
                                       "\r\n@PAUSE@\r\nend\x1a"
                                       "after");
  ViewSource source(platform::OpenForReading(platform::Drives{}, dir.File("bull.bbs"), false),
                    colour::CodeSetOfKey("wildcat"));
  std::vector<Row> rows;
  Row row;
  while (source.Next(row)) rows.push_back(row);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], Row(80, {'x', 0x1E}));
  EXPECT_EQ(rows[1], Row(5, {'x', 0x1E}));
  EXPECT_EQ(rows[2], PauseMarkerRow());
  EXPECT_EQ(rows[3], (Row{{'e', 0x1E}, {'n', 0x1E}, {'d', 0x1E}}));
  EXPECT_FALSE(source.Next(row));
}

}  // namespace
}  // namespace kv::viewer
