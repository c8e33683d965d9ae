// Any bytes as a bulletin, read back in every code set the way --view and the web pages read
// them: nothing is lost or made up (the cells are the file's characters, in order), every row
// fits the screen, and no byte of the file reaches a terminal or a page as a control byte,
// an escape sequence or markup.
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/html_page.h"
#include "check.h"
#include "colour/code_reader.h"
#include "platform/files.h"
#include "viewer/view_rows.h"

namespace {

using kv::colour::CodeSet;

// The file's lines as the reader splits them.
std::vector<std::string_view> Lines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t cr = bytes.find('\r', start);
    if (cr == std::string_view::npos) cr = bytes.size();
    lines.push_back(bytes.substr(start, cr - start));
    start = cr + 1;
    if (start < bytes.size() && bytes[start] == '\n') ++start;
  }
  return lines;
}

bool IsControl(unsigned char c) {
  return c < 32 || c == 127;
}

// The output without the SGR sequences the viewer writes itself: ESC "[" digits and ";" "m".
std::string WithoutOwnSequences(const std::string& text) {
  std::string rest;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ';')) {
        ++end;
      }
      if (end < text.size() && text[end] == 'm') {
        i = end;
        continue;
      }
    }
    rest += text[i];
  }
  return rest;
}

// A page line without its own span tags.
std::string WithoutOwnTags(const std::string& html) {
  std::string rest;
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html.compare(i, 7, "</span>") == 0) {
      i += 6;
      continue;
    }
    if (html.compare(i, 13, "<span class=\"") == 0) {
      const std::size_t end = html.find("\">", i);
      kv::fuzz::Check(end != std::string::npos, "a span tag without its end");
      for (std::size_t k = i + 13; k < end; ++k) {
        const char c = html[k];
        kv::fuzz::Check((c >= '0' && c <= '9') || c == 'f' || c == 'b' || c == 'k' || c == ' ',
                        "a span class that is not a colour");
      }
      i = end + 1;
      continue;
    }
    rest += html[i];
  }
  return rest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv;
  if (size == 0) return 0;
  // The first byte chooses the code set: none, or one of the table.
  const std::size_t choice = data[0] % (colour::CodeSets().size() + 1);
  const CodeSet* set = choice == 0 ? nullptr : &colour::CodeSets()[choice - 1];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::vector<colour::ShownLine> shown = colour::ReadShownText(bytes, set);
  const std::vector<std::string_view> lines = Lines(bytes);
  fuzz::Check(shown.size() == lines.size(), "a line lost or made up");
  // --view reads the file a line at a time: the same rows as the whole text read at once.
  std::vector<viewer::Row> wholeRows;
  for (const colour::ShownLine& line : shown) viewer::AppendRows(wholeRows, line);
  viewer::ViewSource source(platform::ReadingBytes(std::string(bytes), "BULLETIN"), set);
  std::size_t rowCount = 0;
  for (viewer::Row row; source.Next(row); ++rowCount) {
    fuzz::Check(rowCount < wholeRows.size() && row == wholeRows[rowCount],
                "the viewer's rows differ from the text's");
  }
  fuzz::Check(rowCount == wholeRows.size(), "the viewer lost a row");
  const bool noCodes = set == nullptr && bytes.find('\x1b') == std::string_view::npos;

  for (std::size_t n = 0; n < shown.size(); ++n) {
    const colour::ShownLine& line = shown[n];
    const std::string_view source = lines[n];
    // Every cell is a character of the line, in order.
    std::size_t at = 0;
    for (const colour::ShownCell& cell : line.cells) {
      at = source.find(static_cast<char>(cell.ch), at);
      fuzz::Check(at != std::string_view::npos, "a cell that is not a character of its line");
      ++at;
    }
    fuzz::Check(!line.pause || (line.cells.empty() && set != nullptr && source == set->pauseLine),
                "a pause that is not the pause line");
    if (noCodes) {
      fuzz::Check(line.cells.size() == source.size(), "plain text changed in reading");
      for (const colour::ShownCell& cell : line.cells) {
        fuzz::Check(cell.attr == 0x07, "plain text got a colour");
      }
    }

    std::vector<viewer::Row> rows;
    viewer::AppendRows(rows, line);
    std::vector<colour::ShownCell> joined;
    for (const viewer::Row& row : rows) {
      fuzz::Check(row.size() <= viewer::kViewColumns, "a row wider than the screen");
      joined.insert(joined.end(), row.begin(), row.end());
      for (const std::string& text :
           {WithoutOwnSequences(viewer::TerminalRowText(row)), viewer::PlainRowText(row)}) {
        fuzz::Check(!text.empty() && text.back() == '\n', "a row without its line feed");
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
          fuzz::Check(!IsControl(static_cast<unsigned char>(text[i])),
                      "a control byte reaches the terminal");
        }
      }
    }
    if (!line.pause) fuzz::Check(joined == line.cells, "rows differ from the line");

    std::string html;
    bulletin::AppendHtmlLine(html, line);
    const std::string text = WithoutOwnTags(html);
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      const char c = text[i];
      fuzz::Check(c != '<' && c != '>', "markup in the page's text");
      fuzz::Check(!IsControl(static_cast<unsigned char>(c)), "a control byte in the page");
      if (c == '&') {
        fuzz::Check(text.compare(i, 5, "&amp;") == 0 || text.compare(i, 4, "&lt;") == 0 ||
                        text.compare(i, 4, "&gt;") == 0,
                    "an unescaped &");
      }
    }
  }
  return 0;
}
