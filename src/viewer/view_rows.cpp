/*
 * Cuts coloured lines into rows of at most 80 cells and writes rows out as UTF-8, with or without
 * SGR colours. ViewSource pulls one line at a time from its file through the code reader and hands
 * out its rows call by call; AppendRows makes the same cut for a line already read. Both text
 * writers take their bytes from tables of 256 ready pieces, built on first use.
 */
#include "viewer/view_rows.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/cp437.h"

namespace kv::viewer {
namespace {

constexpr unsigned char kMarkerAttr = 0x08;  // dark grey on black
constexpr unsigned char kRule = 0xC4;        // ─

// PC colour numbers to the ANSI colour digit.
constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

// What a glyph or a colour change is written as, made once: every cell of the file passes
// here. A piece is copied whole, the bytes past its length written over by the next.
template <std::size_t kBytes>
struct Piece {
  std::uint8_t length = 0;
  std::array<char, kBytes> bytes{};
};

// The text made for a byte must fit in kBytes: the copy below takes its length from the text
// alone.
template <std::size_t kBytes, typename Append>
std::array<Piece<kBytes>, 256> PiecesOf(Append append) {
  std::array<Piece<kBytes>, 256> pieces;
  for (int i = 0; i < 256; ++i) {
    std::string text;
    append(text, static_cast<unsigned char>(i));
    pieces[i].length = static_cast<std::uint8_t>(text.size());
    text.copy(pieces[i].bytes.data(), text.size());
  }
  return pieces;
}

void AppendGlyph(std::string& out, unsigned char ch) {
  const char byte = static_cast<char>(ch);
  out += platform::Cp437ToUtf8(std::string_view(&byte, 1));
}

// The leading 0 clears a blink or intensity left by the attribute before. Attribute 0x1E gives ESC
// "[0;1;33;44m": bit 3 adds the 1, colour 6 becomes digit 3 and background 1 becomes digit 4.
void AppendSgr(std::string& out, unsigned char attr) {
  out += "\x1b[0;";
  if (attr & 0x08) out += "1;";
  if (attr & 0x80) out += "5;";
  out += '3';
  out += kAnsiDigit[attr & 0x07];
  out += ";4";
  out += kAnsiDigit[(attr >> 4) & 0x07];
  out += 'm';
}

using Glyph = Piece<4>;  // UTF-8 of the BMP: three bytes at most
using Sgr = Piece<16>;   // ESC "[0;1;5;37;47m"

const std::array<Glyph, 256>& Glyphs() {
  static const auto pieces = PiecesOf<4>(AppendGlyph);
  return pieces;
}
const std::array<Sgr, 256>& Sgrs() {
  static const auto pieces = PiecesOf<16>(AppendSgr);
  return pieces;
}

// Copies all kBytes, a size fixed at compile time, but moves on by the piece's length only; the
// target needs room for kBytes even when the glyph is one byte.
template <std::size_t kBytes>
inline char* Write(char* to, const Piece<kBytes>& piece) {
  std::memcpy(to, piece.bytes.data(), kBytes);
  return to + piece.length;
}

}  // namespace

Row PauseMarkerRow() {
  Row row;
  auto add = [&row](std::string_view text) {
    for (char c : text) row.push_back({static_cast<unsigned char>(c), kMarkerAttr});
  };
  const std::string rule(10, static_cast<char>(kRule));
  add(rule);
  add(" pause ");
  add(rule);
  return row;
}

void AppendRows(std::vector<Row>& rows, const colour::ShownLine& line) {
  if (line.pause) {
    rows.push_back(PauseMarkerRow());
    return;
  }
  const std::vector<colour::ShownCell>& cells = line.cells;
  std::size_t start = 0;
  // The test comes after the body so that a line without cells still gives its row; 160 cells give
  // two rows and no empty third.
  do {
    const std::size_t end = std::min(cells.size(), start + kViewColumns);
    rows.emplace_back(cells.begin() + static_cast<std::ptrdiff_t>(start),
                      cells.begin() + static_cast<std::ptrdiff_t>(end));
    start = end;
  } while (start < cells.size());
}

void AppendTerminalRowText(std::string& out, const Row& row) {
  static constexpr std::string_view kReset = "\x1b[0m";
  const auto& glyphs = Glyphs();
  const auto& sgrs = Sgrs();
  const std::size_t used = out.size();
  // Room for a new colour at every cell: 80 cells take 80 * (4 + 16) + 4 + 1 = 1605 bytes. Write
  // checks no bounds, so this must stay the worst case; the last resize cuts off what was not
  // used.
  out.resize(used + row.size() * (sizeof(Glyph::bytes) + sizeof(Sgr::bytes)) + kReset.size() + 1);
  char* to = out.data() + used;
  // No attribute equals -1, so the first cell writes its colour; an empty row leaves it at -1 and
  // gets no reset.
  int shownAttr = -1;
  for (const colour::ShownCell& cell : row) {
    if (cell.attr != shownAttr) {
      to = Write(to, sgrs[cell.attr]);
      shownAttr = cell.attr;
    }
    to = Write(to, glyphs[cell.ch]);
  }
  if (shownAttr >= 0) {
    std::memcpy(to, kReset.data(), kReset.size());
    to += kReset.size();
  }
  *to++ = '\n';
  out.resize(static_cast<std::size_t>(to - out.data()));
}

void AppendPlainRowText(std::string& out, const Row& row) {
  const auto& glyphs = Glyphs();
  const std::size_t used = out.size();
  out.resize(used + row.size() * sizeof(Glyph::bytes) + 1);
  char* to = out.data() + used;
  for (const colour::ShownCell& cell : row) to = Write(to, glyphs[cell.ch]);
  *to++ = '\n';
  out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string TerminalRowText(const Row& row) {
  std::string out;
  AppendTerminalRowText(out, row);
  return out;
}

std::string PlainRowText(const Row& row) {
  std::string out;
  AppendPlainRowText(out, row);
  return out;
}

ViewSource::ViewSource(platform::InputFile file, const colour::CodeSet* codeSet)
    : file_(std::move(file)), reader_{codeSet} {}

bool ViewSource::Next(Row& row) {
  if (!rowsLeft_) {
    if (!file_.ReadLine(text_, platform::InputFile::LineEnds::Cr)) return false;
    colour::ReadShownLine(reader_, text_, line_);
    next_ = 0;
  }
  if (line_.pause) {
    row = PauseMarkerRow();
    rowsLeft_ = false;
    return true;
  }
  // The cells 80 at a time; an empty line is one empty row.
  const std::size_t end = std::min(line_.cells.size(), next_ + kViewColumns);
  row.assign(line_.cells.begin() + static_cast<std::ptrdiff_t>(next_),
             line_.cells.begin() + static_cast<std::ptrdiff_t>(end));
  next_ = end;
  // With 170 cells next_ goes 80, 160, 170 and this is true, true, false; the call after that
  // reads a new line.
  rowsLeft_ = next_ < line_.cells.size();
  return true;
}

}  // namespace kv::viewer
