#include "bulletin/html_page.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/cp437.h"

namespace kv::bulletin {
namespace {

// Everything inline: the page is one file a board can put anywhere, and its policy lets it
// load nothing. No rule turns the blinking off under prefers-reduced-motion: blinking is a
// colour the sysop chose, as a PC screen shows it, and the page keeps it. At line height 1 a
// font's descenders reach into the next line, whose backgrounds are painted after them; black
// is the <pre>'s own background, so only the other seven paint a span and cover them. A glyph
// from a fallback font stands a pixel or two below its line: the padding below the last line
// holds it, so a narrow screen's sideways scroll bar covers nothing and no second, vertical
// bar appears inside the bulletin.
constexpr std::string_view kStyle =
    "html,body{margin:0;background:#000}\n"
    "body{padding:8px}\n"
    "pre{margin:0;color:#aaa;background:#000;"
    "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Consolas,Menlo,monospace;"
    "font-size:clamp(12px,1.9vw,16px);line-height:1;white-space:pre;"
    "overflow-x:auto;overflow-y:hidden;padding-bottom:.25em}\n"
    ".f0{color:#000}.f1{color:#00a}.f2{color:#0a0}.f3{color:#0aa}\n"
    ".f4{color:#a00}.f5{color:#a0a}.f6{color:#a50}.f7{color:#aaa}\n"
    ".f8{color:#555}.f9{color:#55f}.f10{color:#5f5}.f11{color:#5ff}\n"
    ".f12{color:#f55}.f13{color:#f5f}.f14{color:#ff5}.f15{color:#fff}\n"
    ".b0{background:transparent}.b1{background:#00a}.b2{background:#0a0}.b3{background:#0aa}\n"
    ".b4{background:#a00}.b5{background:#a0a}.b6{background:#a50}.b7{background:#aaa}\n"
    ".k{animation:kv-blink 1s step-end infinite}\n"
    "@keyframes kv-blink{50%{color:transparent}}\n"
    ".kv-data{position:absolute;width:1px;height:1px;padding:0;margin:-1px;overflow:hidden;"
    "clip:rect(0,0,0,0);clip-path:inset(50%);white-space:nowrap;border:0}\n";

// The cell's character as the page's text: the PC glyph (code 0 a blank), escaped.
void AppendCellCharacter(std::string& out, unsigned char ch) {
  switch (ch) {
    case '&':
      out += "&amp;";
      return;
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    default:
      platform::AppendUtf8(out, platform::Cp437ToUnicode(ch));
  }
}

void AppendSpanStart(std::string& out, unsigned char attr) {
  out += "<span class=\"f";
  out += std::to_string(attr & 0x0F);
  out += " b";
  out += std::to_string((attr >> 4) & 0x07);
  if (attr & 0x80) out += " k";
  out += "\">";
}

// What a byte or an attribute is written as, made once: a page holds millions of cells. A
// piece is copied whole and the bytes past its length written over by the next.
template <std::size_t kBytes>
struct Piece {
  std::uint8_t length = 0;
  std::array<char, kBytes> bytes{};
};
using Character = Piece<8>;  // "&amp;" at most
using SpanStart = Piece<32>;

template <typename PieceType, typename Append>
std::array<PieceType, 256> PiecesOf(Append append) {
  std::array<PieceType, 256> pieces;
  for (int i = 0; i < 256; ++i) {
    std::string text;
    append(text, static_cast<unsigned char>(i));
    pieces[i].length = static_cast<std::uint8_t>(text.size());
    text.copy(pieces[i].bytes.data(), text.size());
  }
  return pieces;
}

// A table of characters, and which bytes it writes as themselves: most of a page's text.
struct Characters {
  template <typename Append>
  explicit Characters(Append append) : pieces(PiecesOf<Character>(append)) {
    for (int ch = 0; ch < 256; ++ch) {
      same[ch] = pieces[ch].length == 1 && pieces[ch].bytes[0] == static_cast<char>(ch);
    }
  }
  std::array<Character, 256> pieces;
  std::array<bool, 256> same{};
};

// A cell's character.
const Characters& CellCharacters() {
  static const Characters characters(AppendCellCharacter);
  return characters;
}
const std::array<SpanStart, 256>& SpanStarts() {
  static const auto pieces = PiecesOf<SpanStart>(AppendSpanStart);
  return pieces;
}

// A byte of a data cell's text: its glyph, escaped as AppendEscapedHtml escapes.
const Characters& EscapedCharacters() {
  static const Characters characters([](std::string& out, unsigned char ch) {
    AppendEscapedHtml(out,
                      platform::Cp437ToUtf8(std::string_view(reinterpret_cast<char*>(&ch), 1)));
  });
  return characters;
}

constexpr std::string_view kSpanEnd = "</span>";

template <std::size_t kBytes>
inline char* Write(char* to, const Piece<kBytes>& piece) {
  std::memcpy(to, piece.bytes.data(), kBytes);
  return to + piece.length;
}

// Every byte of `text` through `characters`, at `to`, which has room for a whole piece per
// byte. A byte written as itself is stored alone: the next one need not wait for a length.
inline char* Write(char* to, std::string_view text, const Characters& characters) {
  for (const char c : text) {
    const auto ch = static_cast<unsigned char>(c);
    if (characters.same[ch]) {
      *to++ = c;
    } else {
      to = Write(to, characters.pieces[ch]);
    }
  }
  return to;
}

}  // namespace

std::string PageTitle(std::string_view boardName, std::string_view subject) {
  const std::size_t first = boardName.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string(subject);
  const std::size_t last = boardName.find_last_not_of(' ');
  return platform::Cp437ToUtf8(boardName.substr(first, last - first + 1)) + " - " +
         std::string(subject);
}

void AppendEscapedHtml(std::string& out, std::string_view utf8) {
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

std::string HtmlPageStart(std::string_view title) {
  std::string page =
      "<!doctype html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'\">\n"
      "<title>";
  AppendEscapedHtml(page, title);
  page += "</title>\n<style>\n";
  page += kStyle;
  page += "</style>\n</head>\n<body>\n<pre aria-hidden=\"true\">";
  return page;
}

void AppendHtmlLine(std::string& out, const colour::ShownLine& line) {
  AppendHtmlLine(out, line.cells);
}

void AppendHtmlLine(std::string& out, const std::vector<colour::ShownCell>& cells) {
  static thread_local HtmlLine line;
  static thread_local std::string run;
  StartHtmlLine(line);
  for (std::size_t i = 0; i < cells.size();) {
    const unsigned char attr = cells[i].attr;
    run.clear();
    for (; i < cells.size() && cells[i].attr == attr; ++i) run += static_cast<char>(cells[i].ch);
    AppendHtmlCells(line, run, attr);
  }
  EndHtmlLine(line, out);
}

void StartHtmlLine(HtmlLine& line) {
  line.used = 0;
  line.attr = -1;
}

std::size_t AppendHtmlCells(HtmlLine& line, std::string_view cells, unsigned char attr) {
  if (cells.empty()) return line.used;
  // Room for the most the cells can take, a span's end and start, and a whole piece to spare
  // at the end; the end of the line's span goes into it too.
  const std::size_t most = line.used + cells.size() * sizeof(Character::bytes) +
                           2 * (sizeof(SpanStart::bytes) + kSpanEnd.size()) + 1;
  if (line.buffer.size() < most) line.buffer.resize(std::max(most, line.buffer.size() * 2));
  char* to = line.buffer.data() + line.used;
  if (line.attr != attr) {
    if (line.attr >= 0) {
      std::memcpy(to, kSpanEnd.data(), kSpanEnd.size());
      to += kSpanEnd.size();
    }
    to = Write(to, SpanStarts()[attr]);
    line.attr = attr;
  }
  const auto begin = static_cast<std::size_t>(to - line.buffer.data());
  to = WriteHtmlCharacters(to, cells);
  line.used = static_cast<std::size_t>(to - line.buffer.data());
  return begin;
}

char* WriteHtmlCharacters(char* to, std::string_view cells) {
  static_assert(sizeof(Character::bytes) == kHtmlCharacterRoom);
  return Write(to, cells, CellCharacters());
}

void EndHtmlLine(HtmlLine& line, std::string& out) {
  if (line.attr >= 0) {
    // AppendHtmlCells left room for it.
    std::memcpy(line.buffer.data() + line.used, kSpanEnd.data(), kSpanEnd.size());
    line.used += kSpanEnd.size();
  }
  out.append(line.buffer.data(), line.used);
  out += '\n';
  line.used = 0;
  line.attr = -1;
}

std::string HtmlPageEnd(std::string_view data) {
  std::string end(kHtmlPaintedEnd);
  end += data;
  end += kHtmlDocumentEnd;
  return end;
}

namespace {

// Runs of the bytes written as they are (most of a name) are copied whole.
void AppendEscapedCp437(std::string& out, std::string_view cp437) {
  const Characters& characters = EscapedCharacters();
  std::size_t start = 0;
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    const auto ch = static_cast<unsigned char>(cp437[i]);
    if (characters.same[ch]) continue;
    out.append(cp437.data() + start, i - start);
    out.append(characters.pieces[ch].bytes.data(), characters.pieces[ch].length);
    start = i + 1;
  }
  out.append(cp437.data() + start, cp437.size() - start);
}

void AppendCells(std::string& out, const std::vector<std::string>& cells, std::string_view open,
                 std::string_view close) {
  out += "<tr>";
  for (const std::string& cell : cells) {
    out += open;
    AppendEscapedCp437(out, cell);
    out += close;
  }
  out += "</tr>\n";
}

constexpr std::string_view kGroupStart = "</tbody>\n<tbody>\n", kRowStart = "<tr>",
                           kRowEnd = "</tr>\n", kCellStart = "<td>", kCellEnd = "</td>";
// Rows are handed to the scratch bytes this many at a time.
constexpr std::size_t kRowsHeld = 64 * 1024;

inline char* Copy(char* to, std::string_view bytes) {
  std::memcpy(to, bytes.data(), bytes.size());
  return to + bytes.size();
}

void HandOverRows(HtmlData& data) {
  if (data.rowBytes == 0) return;
  (data.firstDone ? data.rows : data.firstRows)
      .Append(std::string_view(data.row.data(), data.rowBytes));
  data.rowBytes = 0;
}

// A row of the table as AppendCells writes it, each byte through the table of its escaped
// glyph: a board's table has a row per winner.
void AppendRow(HtmlData& data, const std::vector<std::string>& cells) {
  std::size_t most = kGroupStart.size() + kRowStart.size() + kRowEnd.size();
  for (const std::string& cell : cells) {
    most += kCellStart.size() + cell.size() * sizeof(Character::bytes) + kCellEnd.size();
  }
  if (data.row.size() < data.rowBytes + most) {
    data.row.resize(std::max(data.rowBytes + most, kRowsHeld + most));
  }
  char* to = data.row.data() + data.rowBytes;
  if (data.group) to = Copy(to, kGroupStart);
  data.group = false;
  to = Copy(to, kRowStart);
  const Characters& characters = EscapedCharacters();
  for (const std::string& cell : cells) {
    to = Copy(to, kCellStart);
    to = Write(to, cell, characters);
    to = Copy(to, kCellEnd);
  }
  to = Copy(to, kRowEnd);
  data.rowBytes = static_cast<std::size_t>(to - data.row.data());
  data.anyRow = true;
  if (data.rowBytes >= kRowsHeld) HandOverRows(data);
}

void CloseTable(HtmlData& data) {
  if (!data.open) return;
  HandOverRows(data);
  std::string out = "<table>\n<caption>";
  AppendEscapedCp437(out, data.caption);
  for (const std::string& note : data.notes) {
    out += ". ";
    AppendEscapedCp437(out, note);
  }
  out += "</caption>\n";
  if (!data.header.empty()) out += "<thead>" + data.header + "</thead>\n";
  out += "<tbody>\n";
  if (data.firstDone) {
    data.tables.Append(out);
    data.rows.Drain([&data](std::string_view piece) { data.tables.Append(piece); });
  } else {
    data.firstStart = std::move(out);
    data.firstDone = true;
  }
  data.tables.Append("</tbody>\n</table>\n");
  data.open = false;
  data.group = false;
  data.anyRow = false;
  data.caption.clear();
  data.notes.clear();
}

void OpenTable(HtmlData& data, std::string_view caption) {
  CloseTable(data);
  data.open = true;
  data.caption = caption;
}

}  // namespace

void GatherHtmlData(HtmlData& data, const Line& line) {
  switch (line.data) {
    case Data::kNone:
      return;
    case Data::kHeader:
      data.header.clear();
      AppendCells(data.header, line.cells, "<th scope=\"col\">", "</th>");
      return;
    case Data::kTable:
      OpenTable(data, line.cells.empty() ? std::string_view{} : line.cells[0]);
      return;
    case Data::kRow:
      if (!data.open) OpenTable(data, {});
      AppendRow(data, line.cells);
      return;
    case Data::kGroup:
      // A group begins with its first row: a rule after the last row starts none.
      data.group = data.open && data.anyRow;
      return;
    case Data::kNote:
      for (const std::string& cell : line.cells) data.notes.push_back(cell);
      return;
    case Data::kUpdated:
      if (line.cells.size() < 2) return;
      data.updated = "<time datetime=\"";
      AppendEscapedHtml(data.updated, line.cells[0]);
      data.updated += "\">";
      AppendEscapedCp437(data.updated, line.cells[1]);
      data.updated += "</time>";
      return;
  }
}

void HtmlDataSection(HtmlData& data, std::string_view subject,
                     const std::function<void(std::string_view)>& put) {
  CloseTable(data);
  if (data.tables.Empty() && data.updated.empty()) return;
  std::string out = "<div class=\"kv-data\">\n<h1>";
  AppendEscapedHtml(out, subject);
  out += "</h1>\n";
  if (!data.updated.empty()) out += "<p>Bulletin last updated on " + data.updated + "</p>\n";
  if (data.tables.Empty()) out += "<p>No games in progress.</p>\n";
  put(out);
  if (data.firstDone) {
    put(data.firstStart);
    data.firstRows.Drain(put);
    data.firstStart.clear();
    data.firstDone = false;
  }
  data.tables.Drain(put);
  put("</div>\n");
}

}  // namespace kv::bulletin
