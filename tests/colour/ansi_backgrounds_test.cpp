// Coloured backgrounds in the ANSI bulletins, seen the way callers see them: through renderers
// this program does not contain. ansilove draws the ANSI and the PC-BOARD bulletins of one run,
// and tmux shows the ANSI bulletin as a caller's terminal would.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "colour/ansi.h"
#include "platform/cp437.h"
#include "support/bulletin_runs.h"
#include "support/process.h"
#include "support/tmux.h"

namespace kv::testing {
namespace {

const char* const kFakeTime = "2026-06-21 13:45:00";
const char* const kConvert = "/usr/bin/convert";

// Pairs of bulletin elements (3, 4 and 14 colour nothing) whose background the reset of a
// normal intensity can undo.
int NormalOnColouredPairs(const std::vector<std::string>& colours) {
  int count = 0;
  for (int pair = 0; pair < 25; ++pair) {
    if (pair == 3 || pair == 4 || pair == 14) continue;
    const int foreground = std::stoi(colours[2 * pair]) & 15;
    if (foreground < 8 && std::stoi(colours[2 * pair + 1]) > 0) ++count;
  }
  return count;
}

const std::uint32_t kSeeds[] = {1, 2, 3, 4, 5, 6};

// Tables with blinking foregrounds and coloured Outlines: the switch after a blinking or a
// coloured element carries none of it over.
const std::uint32_t kBlinkingSeeds[] = {41, 42, 43};

// A table to draw, and whether it has blinking elements.
struct Table {
  std::string name;
  std::vector<std::string> colours;
  bool blinking;
};
std::vector<Table> Tables() {
  std::vector<Table> tables;
  for (std::uint32_t seed : kSeeds) {
    tables.push_back({"seed " + std::to_string(seed), RandomColourTable(seed), false});
    EXPECT_GT(NormalOnColouredPairs(tables.back().colours), 3) << "seed " << seed;
  }
  for (std::uint32_t seed : kBlinkingSeeds) {
    tables.push_back({"blinking seed " + std::to_string(seed),
                      RandomColourTable(seed, {.blinking = true, .colouredOutlines = true}), true});
  }
  tables.push_back({"corners", CornerColourTable(), true});
  return tables;
}

// The two bulletins with their sample file names.
struct Bulletin {
  const char* name;
  const char* ansiFile;
  const char* codedFile;
};
const Bulletin kBulletins[] = {{"ranking", "RANKING.ANS", "RANKING.BBS"},
                               {"information", "INFO.ANS", "INFO.BBS"}};

// The sample installed with `colours` and the PC-BOARD code set; both jobs in one run unless
// `switches` say otherwise.
void RunSample(const ScratchDir& dir, const std::vector<std::string>& colours,
               const std::string& switches = "-R -I") {
  dir.InstallSample();
  const std::string config = dir.File("KOL-VANE.CFG");
  SetLine(config, 6, "4");
  for (std::size_t i = 0; i < colours.size(); ++i) SetLine(config, 13 + i, colours[i]);
  std::vector<std::string> arguments;
  std::istringstream words(switches);
  for (std::string word; words >> word;) arguments.push_back(word);
  RunOptions options;
  options.fakeTime = kFakeTime;
  const RunResult run = RunKolVane(dir.Path(), arguments, options);
  ASSERT_EQ(run.status, 0) << run.err;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct CodedCell {
  unsigned char character;
  int foreground;
  int background;
  bool blink;
};

// The cells of PC-BOARD lines: "@X" with a background and a foreground digit sets the colour
// until the next one; a background digit 8-F is the background 0-7 with the blink bit. A BBS
// starts in light grey on black.
std::vector<std::vector<CodedCell>> PcBoardCells(const std::vector<std::string>& lines) {
  std::vector<std::vector<CodedCell>> cells;
  int foreground = 7, background = 0;
  for (const std::string& line : lines) {
    std::vector<CodedCell> row;
    for (std::size_t i = 0; i < line.size();) {
      if (line.compare(i, 2, "@X") == 0 && i + 3 < line.size() && HexDigit(line[i + 2]) >= 0 &&
          HexDigit(line[i + 3]) >= 0) {
        background = HexDigit(line[i + 2]);
        foreground = HexDigit(line[i + 3]);
        i += 4;
      } else {
        row.push_back(
            {static_cast<unsigned char>(line[i]), foreground, background & 7, background >= 8});
        ++i;
      }
    }
    cells.push_back(row);
  }
  return cells;
}

// Runs a program to its end; true when it ended with status 0.
bool Succeeds(const std::vector<std::string>& command) {
  int status = -1;
  tmux_detail::Run(command, &status);
  return status == 0;
}

// ansilove's default font draws 80 columns of 8 x 16 pixels.
constexpr std::size_t kCellWidth = 8, kCellHeight = 16, kPictureWidth = 80 * kCellWidth;

// ansilove's picture of `file` read as `type`, cut to its top `rows` text rows, as RGB bytes.
// With `ice` the blink bit is drawn as the bright background (iCE colours) in both types;
// without, an ANSI picture leaves blinking out, where a PC-BOARD one still draws it so.
std::string Picture(const ScratchDir& dir, const std::string& file, const std::string& type,
                    std::size_t rows, bool ice) {
  const std::string png = dir.File(file + ".png");
  const std::string rgb = dir.File(file + ".rgb");
  std::vector<std::string> command = {"ansilove", "-q", "-t", type, "-o", png, dir.File(file)};
  if (ice) command.insert(command.begin() + 2, "-i");
  if (!Succeeds(command)) return "";
  const std::string crop =
      std::to_string(kPictureWidth) + "x" + std::to_string(rows * kCellHeight) + "+0+0";
  if (!Succeeds({kConvert, png, "-crop", crop, "+repage", "-depth", "8", "rgb:" + rgb})) return "";
  return ReadBytes(rgb);
}

// The numbers of a sequence applied one after the other, as ECMA-48 has a terminal do it.
tmux_detail::Pen Applied(const std::string& sequence, tmux_detail::Pen pen) {
  EXPECT_EQ(sequence.substr(0, 2), "\x1b[");
  EXPECT_EQ(sequence.back(), 'm');
  tmux_detail::ApplySgr(sequence.substr(2, sequence.size() - 3), pen);
  return pen;
}

TEST(AnsiBackgrounds, EveryPairShowsItsColoursWhateverCameBefore) {
  // What an earlier element can leave behind: a fresh terminal, or bright blinking yellow on
  // cyan.
  tmux_detail::Pen dirty;
  dirty.foreground = 3;
  dirty.background = 6;
  dirty.bold = dirty.blink = true;
  constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (const tmux_detail::Pen& before : {tmux_detail::Pen{}, dirty}) {
    for (int f = 0; f < 32; ++f) {
      for (int b = 0; b < 8; ++b) {
        const tmux_detail::Pen pen =
            Applied(colour::AnsiSequence({static_cast<double>(f), static_cast<double>(b)}), before);
        const bool bright = (f & 8) != 0;
        SCOPED_TRACE(std::to_string(f) + " on " + std::to_string(b));
        // Black may be the terminal's own background, which a BBS caller's screen shows black.
        EXPECT_EQ(pen.background < 0 ? 0 : pen.background, kAnsiOfPc[b]);
        EXPECT_EQ(pen.foreground, kAnsiOfPc[f & 7]);
        EXPECT_EQ(pen.bold, bright);
        // A bright colour does not reset, so it leaves an earlier blink on.
        if (!bright || f >= 16) {
          EXPECT_EQ(pen.blink, f >= 16);
        }
        // The form of a bulletin that is not plain resets first, and so sets all of it.
        const tmux_detail::Pen reset = Applied(
            colour::AnsiResetSequence({static_cast<double>(f), static_cast<double>(b)}), before);
        EXPECT_EQ(reset.background < 0 ? 0 : reset.background, kAnsiOfPc[b]);
        EXPECT_EQ(reset.foreground, kAnsiOfPc[f & 7]);
        EXPECT_EQ(reset.bold, bright);
        EXPECT_EQ(reset.blink, f >= 16);
      }
    }
  }
}

TEST(AnsiBackgrounds, AnsiloveDrawsAnsiAndPcBoardBulletinsAlike) {
  if (!Succeeds({"ansilove", "-v"})) GTEST_SKIP() << "ansilove is not installed";
  if (!PathExists(kConvert)) GTEST_SKIP() << "ImageMagick is not installed";
  for (const Table& table : Tables()) {
    ScratchDir dir;
    RunSample(dir, table.colours);
    for (const Bulletin& b : kBulletins) {
      SCOPED_TRACE(std::string(b.name) + " bulletin, colours of " + table.name);
      const std::vector<std::string> ansi = SplitCrLfLines(ReadBytes(dir.File(b.ansiFile)));
      const std::vector<std::string> coded = SplitCrLfLines(ReadBytes(dir.File(b.codedFile)));
      // The CODED bulletin is the ANSI one's lines and the pause line; only those lines compare.
      ASSERT_EQ(coded.size(), ansi.size() + 1);
      ASSERT_EQ(coded.back(), "@PAUSE@");
      const std::string ansiPicture = Picture(dir, b.ansiFile, "ans", ansi.size(), table.blinking);
      const std::string codedPicture =
          Picture(dir, b.codedFile, "pcb", ansi.size(), table.blinking);
      ASSERT_EQ(ansiPicture.size(), ansi.size() * kCellHeight * kPictureWidth * 3);
      ASSERT_EQ(codedPicture.size(), ansiPicture.size());
      std::set<std::pair<std::size_t, std::size_t>> cells;  // (row, column), from 1
      for (std::size_t i = 0; i < ansiPicture.size(); ++i) {
        if (ansiPicture[i] == codedPicture[i]) continue;
        const std::size_t pixel = i / 3;
        cells.insert(
            {pixel / kPictureWidth / kCellHeight + 1, pixel % kPictureWidth / kCellWidth + 1});
      }
      std::string where;
      for (const auto& [row, column] : cells) {
        if (where.size() > 200) break;
        where += " " + std::to_string(row) + ":" + std::to_string(column);
      }
      EXPECT_TRUE(cells.empty()) << cells.size() << " cells (row:column) differ:" << where;
    }
  }
}

TEST(AnsiBackgrounds, TerminalShowsEveryCellInItsElementsColours) {
  REQUIRE_TMUX();
  for (const Table& table : Tables()) {
    ScratchDir dir;
    RunSample(dir, table.colours);
    for (const Bulletin& b : kBulletins) {
      SCOPED_TRACE(std::string(b.name) + " bulletin, colours of " + table.name);
      const std::string ansi = ReadBytes(dir.File(b.ansiFile));
      std::vector<std::string> coded = SplitCrLfLines(ReadBytes(dir.File(b.codedFile)));
      coded.pop_back();  // the pause line
      // Each cell's element colours, as the PC-BOARD bulletin gives them.
      const std::vector<std::vector<CodedCell>> expected = PcBoardCells(coded);
      // A caller's terminal decodes the bulletin as code page 437; this one takes UTF-8.
      WriteBytes(dir.File("shown.txt"), platform::Cp437ToUtf8(ansi, true));
      TmuxOptions options;
      options.program = "cat";
      options.rows = static_cast<int>(expected.size()) + 2;  // the whole bulletin, no scrolling
      TmuxSession tmux(dir.Path(), {"shown.txt"}, options);
      ASSERT_TRUE(tmux.WaitForExit());
      const TerminalScreen screen = tmux.Screen();
      int wrong = 0;
      std::string first;
      for (std::size_t r = 0; r < expected.size(); ++r) {
        ASSERT_LE(expected[r].size(), 80u) << "row " << r + 1;
        for (std::size_t c = 0; c < expected[r].size(); ++c) {
          const CodedCell& want = expected[r][c];
          const TerminalCell& got = screen.At(static_cast<int>(r + 1), static_cast<int>(c + 1));
          // The terminal's own colours stand for light grey on black, as on a BBS caller's
          // screen.
          const int foreground = got.foreground < 0 ? 7 : got.foreground;
          const int background = got.background < 0 ? 0 : got.background;
          const std::string text = platform::Cp437ToUtf8(std::string(1, want.character));
          if (got.text == text && foreground == want.foreground && background == want.background &&
              got.blink == want.blink) {
            continue;
          }
          if (++wrong <= 5) {
            first += " row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": '" +
                     got.text + "' " + std::to_string(foreground) + " on " +
                     std::to_string(background) + (got.blink ? " blinking" : "") + " for '" + text +
                     "' " + std::to_string(want.foreground) + " on " +
                     std::to_string(want.background) + (want.blink ? " blinking" : "") + ";";
          }
        }
      }
      EXPECT_EQ(wrong, 0) << "cells shown wrongly, the first:" << first;
    }
  }
}

// The ranking sample with invisible names until the sequence set its reset first: black on
// light grey, a blinking colour on red, and a bright one on blue, which was always right.
TEST(AnsiBackgrounds, RankingBulletinWithGreyBackgroundNames) {
  std::vector<std::string> colours = {
      " 8",  " 0", " 2",  " 0",  " 10", " 0",  " 11", " 0", " 9",  " 0",  " 13", " 0", " 15",
      " 0",  " 0", " 7",  " 22", " 4",  " 14", " 1",  " 8", " 0",  " 10", " 0",  " 2", " 0",
      " 13", " 0", " 12", " 0",  " 15", " 0",  " 7",  " 0", " 11", " 0",  " 3",  " 0", " 9",
      " 0",  " 1", " 0",  " 14", " 0",  " 12", " 0",  " 2", " 0",  " 10", " 0"};
  ScratchDir dir;
  RunSample(dir, colours, "-R");
  EXPECT_EQ(ReadBytes(dir.File("RANKING.ANS")),
            ReadBytes(std::string(KV_SOURCE_DIR) + "/tests/colour/data/grey_names.ans"));
}

}  // namespace
}  // namespace kv::testing
