// Helpers for the tests that run the sample board's bulletins through the viewer, the web pages
// and a terminal: colour tables, and a bulletin read back by the tests' own terminal reader.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/process.h"
#include "support/tmux.h"

namespace kv::testing {

inline const char* const kBulletinTime = "2026-06-21 13:45:00";

// What a random colour table may hold beyond the grid's foregrounds 0-15 on backgrounds 0-7 with
// the two Outlines (pairs 0 and 10) on black.
struct RandomColours {
  bool blinking = false;          // foregrounds 0-31: the colour screen's blinking rows too
  bool colouredOutlines = false;  // the Outlines on any background as well
};

// A random colour table, the same for a seed on every machine (mt19937's output is fixed; no
// library distribution in between). A seed gives the same table as it always did when `kind`
// asks for nothing more.
inline std::vector<std::string> RandomColourTable(std::uint32_t seed, RandomColours kind = {}) {
  std::mt19937 random(seed);
  std::vector<std::string> colours;
  for (int pair = 0; pair < 25; ++pair) {
    const unsigned foreground = random() % (kind.blinking ? 32 : 16);
    const unsigned background = random() % 8;
    const bool outline = pair == 0 || pair == 10;
    colours.push_back(" " + std::to_string(foreground));
    colours.push_back(" " + std::to_string(outline && !kind.colouredOutlines ? 0 : background));
  }
  return colours;
}

// The colour table's corners: black and white, blinking and not, on black and on light grey,
// pair by pair in turn.
inline std::vector<std::string> CornerColourTable() {
  static const char* const kCorners[][2] = {{"0", "7"},  {"15", "0"}, {"16", "7"}, {"31", "0"},
                                            {"0", "0"},  {"15", "7"}, {"16", "0"}, {"31", "7"},
                                            {"13", "7"}, {"29", "0"}, {"8", "0"},  {"23", "7"}};
  std::vector<std::string> colours;
  for (int pair = 0; pair < 25; ++pair) {
    colours.push_back(kCorners[pair % 12][0]);
    colours.push_back(kCorners[pair % 12][1]);
  }
  return colours;
}

// A table that tells the pairs apart on the screen: pair p blinks in foreground p % 16 on
// background 1 + p / 16, so a blinking cell names its pair and every cell that does not blink is
// in a fixed colour, the same in every table.
inline std::vector<std::string> MarkerColourTable() {
  std::vector<std::string> colours;
  for (int pair = 0; pair < 25; ++pair) {
    colours.push_back(std::to_string(16 + pair % 16));
    colours.push_back(std::to_string(1 + pair / 16));
  }
  return colours;
}

// Lines 13 to 62 of the sample's KOL-VANE.CFG replaced by `colours` (none: the sample's own).
inline void SetColourTable(const ScratchDir& dir, const std::vector<std::string>& colours) {
  for (std::size_t i = 0; i < colours.size(); ++i) {
    SetLine(dir.File("KOL-VANE.CFG"), 13 + i, colours[i]);
  }
}

// Runs kol-vane in the directory under the bulletins' fixed time.
inline RunResult RunBoard(const ScratchDir& dir, const std::vector<std::string>& arguments) {
  RunOptions options;
  options.fakeTime = kBulletinTime;
  // The pages and JSON documents carry the time zone's offset.
  options.extraEnvironment = {"TZ=UTC"};
  return RunKolVane(dir.Path(), arguments, options);
}

// A cell as a terminal shows it, in PC colour numbers; the terminal's own colours count as
// light grey on black, as on a BBS caller's screen.
struct ShownCell {
  std::string text;  // one character, UTF-8
  int foreground = 7;
  int background = 0;
  bool blink = false;

  bool operator==(const ShownCell&) const = default;
};
using ShownRows = std::vector<std::vector<ShownCell>>;

// UTF-8 text with SGR sequences and line feeds, read as a terminal applies them.
inline ShownRows TerminalRows(const std::string& text) {
  std::size_t rows = 0;
  for (char c : text) rows += c == '\n';
  const TerminalScreen screen = tmux_detail::ParseCapture(text, static_cast<int>(rows), 1000);
  ShownRows shown;
  std::size_t start = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    // The characters of the line: ParseCapture pads every row with blanks.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b') {
        i = line.find('m', i) + 1;
        continue;
      }
      i += tmux_detail::Utf8Length(static_cast<unsigned char>(line[i]));
      ++characters;
    }
    std::vector<ShownCell> row;
    for (std::size_t c = 0; c < characters; ++c) {
      const TerminalCell& cell = screen.cells[r][c];
      row.push_back({cell.text, cell.foreground < 0 ? 7 : cell.foreground,
                     cell.background < 0 ? 0 : cell.background, cell.blink});
    }
    shown.push_back(row);
  }
  return shown;
}

// A bulletin file (CP437, CR LF) read by the tests' terminal reader: one row per line.
inline ShownRows BulletinRows(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return TerminalRows(platform::Cp437ToUtf8(text, true));
}

// The characters of rows, one text per row.
inline std::vector<std::string> RowTexts(const ShownRows& rows) {
  std::vector<std::string> texts;
  for (const auto& row : rows) {
    std::string text;
    for (const ShownCell& cell : row) text += cell.text;
    texts.push_back(text);
  }
  return texts;
}

// The rows a bulletin shows in `colours` (whole values, foregrounds 0-31 on backgrounds 0-7),
// from the rows of the same bulletin in MarkerColourTable: every cell of a pair in that pair's
// colours, as the colour screen's mock-ups show it; a cell in a fixed colour as it is.
inline ShownRows RowsInTable(ShownRows marked, const std::vector<std::string>& colours) {
  for (auto& row : marked) {
    for (ShownCell& cell : row) {
      if (!cell.blink) continue;
      const int pair = cell.foreground + 16 * (cell.background - 1);
      const int foreground = std::stoi(colours.at(2 * pair));
      cell.foreground = foreground & 15;
      cell.background = std::stoi(colours.at(2 * pair + 1));
      cell.blink = foreground >= 16;
    }
  }
  return marked;
}

// The first difference between two sets of rows, for a failure message; empty when equal.
inline std::string FirstDifference(const ShownRows& got, const ShownRows& want) {
  for (std::size_t r = 0; r < std::max(got.size(), want.size()); ++r) {
    if (r >= got.size() || r >= want.size()) {
      return "row " + std::to_string(r + 1) + " is missing on one side";
    }
    for (std::size_t c = 0; c < std::max(got[r].size(), want[r].size()); ++c) {
      if (c >= got[r].size() || c >= want[r].size()) {
        return "row " + std::to_string(r + 1) + " ends at column " +
               std::to_string(std::min(got[r].size(), want[r].size()) + 1) + " on one side";
      }
      const ShownCell& a = got[r][c];
      const ShownCell& b = want[r][c];
      if (a == b) continue;
      return "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": '" + a.text +
             "' " + std::to_string(a.foreground) + " on " + std::to_string(a.background) +
             (a.blink ? " blinking" : "") + " against '" + b.text + "' " +
             std::to_string(b.foreground) + " on " + std::to_string(b.background) +
             (b.blink ? " blinking" : "");
    }
  }
  return "";
}

}  // namespace kv::testing
