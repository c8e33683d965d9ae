// The web page: the ANSI bulletin's lines as a terminal shows them, cell for cell.
#include "bulletin/encoder.h"
#include "bulletin/html_page.h"
#include "colour/code_reader.h"

namespace kv::bulletin {
namespace {

class HtmlOutput final : public Encoder {
 public:
  HtmlOutput(std::string title, const colour::EncodedColours& colours)
      : title_(std::move(title)), ansi_(AnsiEncoder(AnsiSwitches(colours))) {}

  void Begin(std::string& out) override { out += HtmlPageStart(title_); }
  void Put(const Line& line, std::string& out) override {
    // The very bytes of the ANSI bulletin, so the page shows what it shows, whatever the colour
    // table holds (a fixed highlight keeps the background in force, a hand-edited value that
    // selects nothing leaves the colour as it was).
    GatherHtmlData(data_, line);
    ansiLine_.clear();
    ansi_->Put(line, ansiLine_);
    ansiLine_.resize(ansiLine_.size() - 2);  // its CR LF
    AppendHtmlLine(out, colour::ReadShownLine(screen_, ansiLine_));
  }
  void End(std::string& out) override { out += HtmlPageEnd(HtmlDataSection(data_, title_)); }

 private:
  std::string title_;
  std::unique_ptr<Encoder> ansi_;
  colour::CodeReader screen_;  // ANSI sequences only, colours carried from line to line
  std::string ansiLine_;
  HtmlData data_;  // the tables, written after the painted lines
};

}  // namespace

std::unique_ptr<Encoder> HtmlEncoder(std::string title, const colour::EncodedColours& colours) {
  return std::make_unique<HtmlOutput>(std::move(title), colours);
}

}  // namespace kv::bulletin
