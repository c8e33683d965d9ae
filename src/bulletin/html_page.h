// A bulletin as a web page: a standalone HTML5 document in UTF-8 that shows the lines of the
// ANSI bulletin cell for cell, code page 437 as Unicode, each cell in its PC colours.
//
// The page's encoder (HtmlEncoder, bulletin/encoder.h) makes it from the ANSI bulletin's own
// bytes, read back as a terminal shows them (colour/code_reader.h), so it shows what the ANSI
// bulletin shows. Every character is escaped; the page holds no script, and its
// Content-Security-Policy forbids scripts and every outside resource.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/line.h"
#include "colour/code_reader.h"
#include "platform/scratch.h"

namespace kv::bulletin {

// The page's title from the board's name (CP437, as configured; blanks around it are left
// out) and what the page shows: "Kestrel Ridge BBS - Terra Vorn Ranking", or only `subject`
// when the name is blank. UTF-8, not yet escaped.
std::string PageTitle(std::string_view boardName, std::string_view subject);

// The document up to the opening of the bulletin's lines, with the title (UTF-8) escaped.
std::string HtmlPageStart(std::string_view title);
// One line of cells, ended by a line feed: runs of equal colours as spans of the classes f0-f15
// (foreground), b0-b7 (background) and k (blinking).
void AppendHtmlLine(std::string& out, const colour::ShownLine& line);
void AppendHtmlLine(std::string& out, const std::vector<colour::ShownCell>& cells);

// The same bytes written run by run, straight from a line's texts: Start, the cells of each
// run in order, End. The buffer is kept from line to line, so a line allocates nothing once
// warm, and a line given up before its End leaves `out` as it was.
struct HtmlLine {
  std::string buffer;
  std::size_t used = 0;
  int attr = -1;  // of the span open; -1 when none is
};
void StartHtmlLine(HtmlLine& line);
// The characters (CP437) of `cells`, each a cell in colour `attr`; returns where in the
// buffer their bytes begin, after any span they open.
std::size_t AppendHtmlCells(HtmlLine& line, std::string_view cells, unsigned char attr);
void EndHtmlLine(HtmlLine& line, std::string& out);
// The characters alone, as AppendHtmlCells writes them within a span, at `to`, which has room
// for kHtmlCharacterRoom bytes per cell (each is copied whole). Returns the end of their bytes.
inline constexpr std::size_t kHtmlCharacterRoom = 8;
char* WriteHtmlCharacters(char* to, std::string_view cells);
// The end of the painted bulletin, after its last line.
inline constexpr std::string_view kHtmlPaintedEnd = "</pre>\n";
// The end of the document, after the data's section (HtmlDataSection).
inline constexpr std::string_view kHtmlDocumentEnd = "</body>\n</html>\n";
// The rest of the document after the last line: the end of the painted bulletin, then
// `data`.
std::string HtmlPageEnd(std::string_view data = {});

// The bulletin's data as the page's tables, gathered from the lines' data (Line::data) as they
// come. The painted bulletin is hidden from screen readers; they, and search engines, read
// the tables, which are hidden from sight.
// A board of a million winners has a table as long as its bulletin: the rows are kept on the
// disk past a megabyte, not in memory.
struct HtmlData {
  std::string updated;  // the <time> element, when an update line came
  std::string header;   // the column titles' row
  // The first table's start and rows, kept where they were gathered (a ranking's one table
  // is as long as its bulletin: not copied once more), then the finished tables after them.
  bool firstDone = false;
  std::string firstStart;
  platform::ScratchBytes firstRows;
  platform::ScratchBytes tables;
  bool open = false;    // a table is being gathered
  bool group = false;   // the next row starts a group of its own
  std::string caption;  // the table being gathered: its caption, rows and notes
  platform::ScratchBytes rows;
  std::vector<std::string> notes;
  bool anyRow = false;       // the table has a row
  std::string row;           // rows not yet in `rows`, written straight into it
  std::size_t rowBytes = 0;  // how much of `row` they take
};
void GatherHtmlData(HtmlData& data, const Line& line);
// The data's section of the page, handed to `put` in pieces (nothing when no line had data);
// `subject` names the whole. The data holds nothing afterwards.
void HtmlDataSection(HtmlData& data, std::string_view subject,
                     const std::function<void(std::string_view)>& put);

// Text for HTML: &, <, > and the quotes as character references.
void AppendEscapedHtml(std::string& out, std::string_view utf8);

}  // namespace kv::bulletin
