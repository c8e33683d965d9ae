#include "viewer/view_rows.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"

namespace kv::viewer {
namespace {

constexpr unsigned char kMarkerAttr = 0x08;  // dark grey on black
constexpr unsigned char kRule = 0xC4;        // ─

// PC colour numbers to the ANSI colour digit.
constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

void AppendGlyph(std::string& out, unsigned char ch) {
  // Made once: every cell of the file passes here.
  static const std::array<std::string, 256> kGlyphs = [] {
    std::array<std::string, 256> glyphs;
    for (int code = 0; code < 256; ++code) {
      const char byte = static_cast<char>(code);
      glyphs[code] = platform::Cp437ToUtf8(std::string_view(&byte, 1));
    }
    return glyphs;
  }();
  out += kGlyphs[ch];
}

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
  do {
    const std::size_t end = std::min(cells.size(), start + kViewColumns);
    rows.emplace_back(cells.begin() + static_cast<std::ptrdiff_t>(start),
                      cells.begin() + static_cast<std::ptrdiff_t>(end));
    start = end;
  } while (start < cells.size());
}

std::string TerminalRowText(const Row& row) {
  std::string out;
  int shownAttr = -1;
  for (const colour::ShownCell& cell : row) {
    if (cell.attr != shownAttr) {
      AppendSgr(out, cell.attr);
      shownAttr = cell.attr;
    }
    AppendGlyph(out, cell.ch);
  }
  if (shownAttr >= 0) out += "\x1b[0m";
  out += '\n';
  return out;
}

std::string PlainRowText(const Row& row) {
  std::string out;
  for (const colour::ShownCell& cell : row) AppendGlyph(out, cell.ch);
  out += '\n';
  return out;
}

ViewSource::ViewSource(platform::InputFile file, const colour::CodeSet* codeSet)
    : file_(std::move(file)), reader_{codeSet} {}

bool ViewSource::Next(Row& row) {
  if (next_ == pending_.size()) {
    pending_.clear();
    next_ = 0;
    if (!file_.ReadLine(line_, platform::InputFile::LineEnds::Cr)) return false;
    AppendRows(pending_, colour::ReadShownLine(reader_, line_));
  }
  row = std::move(pending_[next_++]);
  return true;
}

}  // namespace kv::viewer
