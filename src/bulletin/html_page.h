// A bulletin as a web page: a standalone HTML5 document in UTF-8 that shows the lines of the
// ANSI bulletin cell for cell, code page 437 as Unicode, each cell in its PC colours.
//
// The page is made from the ANSI bulletin's own bytes, read back as a terminal shows them
// (colour/code_reader.h), so it shows what the ANSI bulletin shows, whatever the colour table
// holds. Every character is escaped; the page holds no script, and its Content-Security-Policy
// forbids scripts and every outside resource.
#pragma once

#include <string>
#include <string_view>

#include "colour/code_reader.h"
#include "platform/files.h"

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
// The rest of the document after the last line.
std::string_view HtmlPageEnd();

// Text for HTML: &, <, > and the quotes as character references.
void AppendEscapedHtml(std::string& out, std::string_view utf8);

// An HTML page written from the bytes of an ANSI bulletin, through the safe writer: the same
// calls as an OutputFile takes for the ANSI bulletin, and the page replaces its file only when
// committed.
class HtmlPageFile {
 public:
  HtmlPageFile(std::string_view dosName, std::string_view title);

  // ANSI bulletin bytes in pieces of any size; every CR LF ends a line of the page.
  void Write(std::string_view ansiBytes);
  void WriteLine(std::string_view ansiBytes);
  void Finish();
  void Commit();  // calls Finish() first when that has not been done

  const std::string& Name() const { return file_.Name(); }

 private:
  void EndLine();
  void Flush(bool always);

  platform::OutputFile file_;
  colour::CodeReader reader_;
  std::string line_;      // ANSI bytes of the line not yet ended
  std::string html_;      // page text not yet written
  bool afterCr_ = false;  // an LF right after a CR is part of that line end
  bool ended_ = false;    // a Ctrl-Z came: nothing after it is shown
  bool finished_ = false;
};

}  // namespace kv::bulletin
