// A bulletin as a caller's 80-column screen shows it: rows of cells, a line longer than the
// screen carried on in the next row, a pause line as a dim marker row; and those rows written
// out for a terminal program (UTF-8 with ANSI colours) or as plain text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "colour/code_reader.h"
#include "platform/files.h"

namespace kv::viewer {

inline constexpr std::size_t kViewColumns = 80;

using Row = std::vector<colour::ShownCell>;

// The marker row that stands for a pause line: "── pause ──" in dark grey.
Row PauseMarkerRow();

// The rows of one line: the marker for a pause line, otherwise the cells 80 at a time (an
// empty line is one empty row).
void AppendRows(std::vector<Row>& rows, const colour::ShownLine& line);

// A row for a terminal program such as less -R: the glyphs in UTF-8, each change of colour as
// one complete SGR sequence (ESC "[0;" intensity, blink, foreground, background "m"), the
// colours reset at the end, a line feed.
std::string TerminalRowText(const Row& row);
// The glyphs alone in UTF-8 and a line feed.
std::string PlainRowText(const Row& row);
// The same, appended to `out`.
void AppendTerminalRowText(std::string& out, const Row& row);
void AppendPlainRowText(std::string& out, const Row& row);

// The rows of a bulletin file, read as they are needed: a file of any length is shown in
// bounded memory.
class ViewSource {
 public:
  ViewSource(platform::InputFile file, const colour::CodeSet* codeSet);
  // The next row; false after the last.
  bool Next(Row& row);
  // What a read does while the file has no data yet (InputFile::WaitWith).
  void WaitWith(platform::InputFile::ReadWait wait) { file_.WaitWith(std::move(wait)); }

 private:
  platform::InputFile file_;
  colour::CodeReader reader_;
  std::string text_;
  colour::ShownLine line_;  // the line read last, its rows handed out from cell next_ on
  std::size_t next_ = 0;
  bool rowsLeft_ = false;
};

}  // namespace kv::viewer
