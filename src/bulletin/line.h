// A bulletin line as runs of text, each shown in a colour. A line is built once and handed to
// the encoder of every flavour (bulletin/encoder.h), which turns it into that flavour's bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/names.h"

namespace kv::bulletin {

// The colour table has 25 pairs: 0 to 9 colour the ranking bulletin, 10 to 24 the
// information bulletin.
inline constexpr int kColourPairs = 25;
inline constexpr int kInfoPairs = 10;  // the first pair of the information bulletin

// The fixed colours of the title, maker and reset lines: a bright or normal foreground on
// black, independent of the colour table (colour::FixedAnsi writes them in ANSI).
enum class Highlight : std::uint8_t { kRed, kYellow, kGreen, kDarkGreen };
inline constexpr int kHighlights = 4;

struct HighlightColour {
  int foreground;  // 12, 14, 10, 2
};
const HighlightColour& HighlightOf(Highlight highlight);

// What a run switches to before its text.
struct Colour {
  enum class Kind : std::uint8_t {
    kKeep,       // no switch: the colour in force goes on
    kElement,    // an element of the bulletin: a pair of the colour table
    kHighlight,  // a fixed colour
  };
  Kind kind = Kind::kKeep;
  std::uint8_t value = 0;  // kElement: the pair, 0 to 24; kHighlight: a Highlight

  friend constexpr bool operator==(Colour, Colour) = default;
};

constexpr Colour Keep() {
  return {};
}
constexpr Colour Element(int pair) {
  return {Colour::Kind::kElement, static_cast<std::uint8_t>(pair)};
}
constexpr Colour Fixed(Highlight highlight) {
  return {Colour::Kind::kHighlight, static_cast<std::uint8_t>(highlight)};
}

// Where a run's text comes from. A name comes from a caller: every encoder writes it made safe
// for its output, so it cannot carry a control or colour code into a file the BBS shows.
enum class Source : std::uint8_t { kOwn, kName };

// In which flavours a run is written. The information bulletin lays out its title in the
// plain flavour differently from the coloured ones.
enum class Shown : std::uint8_t { kAlways, kInColour, kInPlain };

// One run: from `begin` in Line::text up to the next run's begin (or the end of the text).
struct Run {
  Colour colour;
  Source source = Source::kOwn;
  Shown shown = Shown::kAlways;
  std::uint32_t begin = 0;
};

// What a line says as data, for the web page's table beside the painted bulletin (screen
// readers and search engines read the table; the other outputs ignore it).
enum class Data : std::uint8_t {
  kNone,
  kHeader,   // the column titles
  kRow,      // one row: a player
  kGroup,    // a rule between groups of rows (the teams of a game)
  kTable,    // a table of its own begins; cells[0] is its caption (an active game)
  kNote,     // said of the table after its rows (a game's rules)
  kUpdated,  // cells: the moment as ISO 8601, and as the bulletin words it
};

// A line without its line end. Build it with the functions below, which append to the last
// run; a line is reused from record to record, so building it allocates nothing once warm.
struct Line {
  static constexpr std::size_t kMaxVarying = 2;

  std::string text;       // the text of every run, in order
  std::vector<Run> runs;  // never empty: the first run begins at 0
  Data data = Data::kNone;
  std::vector<std::string> cells;  // the data's texts (CP437), blanks around them left out
  // A line written again and again in one shape (a player line of the same points) says so:
  // the lines of one `shape` (0: none) differ only in the text of the runs `varying`, each as
  // long as before, and in their cells. An encoder may keep what it wrote for the shape and
  // write only those anew.
  std::uint32_t shape = 0;
  std::array<std::uint32_t, kMaxVarying> varying{};  // run indices, in order
  std::size_t varyingCount = 0;
  // No name run holds a byte that every encoder replaces (HoldsReplacedByte): an encoder
  // writing a shape's line again need look for its own code set's bytes only.
  bool plainNames = true;
  std::size_t nameRuns = 0;  // how many runs are names

  Line() { Clear(); }

  // Back to one empty run in the colour in force, of no shape.
  void Clear() {
    text.clear();
    runs.assign(1, Run{});
    shape = 0;
    varyingCount = 0;
    plainNames = true;
    nameRuns = 0;
    data = Data::kNone;
    cells.clear();
  }

  // Marks the line as data with these cells, each without the blanks around it.
  Line& Says(Data kind, std::initializer_list<std::string_view> texts) {
    data = kind;
    cells.resize(texts.size());
    std::size_t i = 0;
    for (std::string_view t : texts) SetCell(i++, t);
    return *this;
  }
  // Cell i of those the line says becomes `t` without the blanks around it.
  void SetCell(std::size_t i, std::string_view t) {
    const std::size_t first = t.find_first_not_of(' ');
    if (first == std::string_view::npos) {
      cells[i].clear();
    } else {
      cells[i].assign(t.substr(first, t.find_last_not_of(' ') - first + 1));
    }
  }

  // Run `run` is one whose text varies within the shape (runs marked in order).
  void Varies(std::size_t run) { varying[varyingCount++] = static_cast<std::uint32_t>(run); }

  // Starts a run in `colour`. Every switch is kept, even with no text before the next one.
  Line& In(Colour colour, Shown shown = Shown::kAlways) {
    Begin(Run{colour, Source::kOwn, shown, Offset()});
    return *this;
  }
  // A run of outside text (a player's name, cut or padded to its cell) in the colour in
  // force; the text after it starts a run of its own.
  Line& Name(std::string_view name) {
    const Shown shown = runs.back().shown;
    Begin(Run{Keep(), Source::kName, shown, Offset()});
    text += name;
    plainNames = plainNames && !HoldsReplacedByte(name);
    ++nameRuns;
    runs.push_back(Run{Keep(), Source::kOwn, shown, Offset()});
    return *this;
  }

  // Text of the current run.
  Line& Put(std::string_view part) {
    text += part;
    return *this;
  }
  Line& Put(char c) {
    text += c;
    return *this;
  }
  Line& Repeat(std::size_t count, char c) {
    text.append(count, c);
    return *this;
  }

  // Writes `part` over the text from `at` on, in place of as many bytes: a line kept and
  // written again with other texts in its varying runs.
  void WriteOver(std::size_t at, std::string_view part) {
    if (at + part.size() <= text.size()) std::memcpy(text.data() + at, part.data(), part.size());
  }
  // The same for the whole text of a name run, from its begin `at` on.
  void WriteNameOver(std::size_t at, std::string_view name) {
    WriteOver(at, name);
    plainNames = !HoldsReplacedByte(name);
    if (nameRuns < 2) return;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (runs[i].source == Source::kName && HoldsReplacedByte(TextOf(i))) plainNames = false;
    }
  }

  // The text of run i.
  std::string_view TextOf(std::size_t i) const {
    const std::size_t end = i + 1 < runs.size() ? runs[i + 1].begin : text.size();
    return std::string_view(text).substr(runs[i].begin, end - runs[i].begin);
  }

 private:
  std::uint32_t Offset() const { return static_cast<std::uint32_t>(text.size()); }
  // An empty run that switches nothing is taken over by the next one.
  void Begin(const Run& run) {
    const Run& last = runs.back();
    if (last.begin == run.begin && last.colour == Keep() && last.source == Source::kOwn) {
      runs.back() = run;
    } else {
      runs.push_back(run);
    }
  }
};

// Receives each line of a bulletin as soon as it is built; the builder may change the line
// once the sink returns.
using LineSink = std::function<void(const Line&)>;

}  // namespace kv::bulletin
