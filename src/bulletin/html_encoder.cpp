// The web page: the ANSI bulletin's lines as a terminal shows them, cell for cell.
#include <array>
#include <cstring>
#include <vector>

#include "bulletin/encoder.h"
#include "bulletin/html_page.h"
#include "bulletin/line_writing.h"
#include "bulletin/name_text.h"
#include "colour/code_reader.h"

namespace kv::bulletin {
namespace {

class HtmlOutput final : public Encoder {
 public:
  HtmlOutput(std::string title, const colour::EncodedColours& colours)
      : title_(std::move(title)),
        switches_(AnsiSwitches(colours)),
        ansi_(AnsiEncoder(switches_)),
        names_(nullptr) {}

  void Begin(std::string& out) override { out += HtmlPageStart(title_); }
  bool ReadsData() const override { return true; }
  void Put(const Line& line, std::string& out) override {
    GatherHtmlData(data_, line);
    if (!PutFromRuns(line, out)) PutFromAnsi(line, out);
  }
  void End(std::string& out) override {
    EndInPieces(out, [] {});
  }
  void EndInPieces(std::string& out, const std::function<void()>& flush) override {
    out += kHtmlPaintedEnd;
    HtmlDataSection(data_, title_, [&out, &flush](std::string_view piece) {
      out += piece;
      flush();
    });
    out += kHtmlDocumentEnd;
  }

 private:
  static constexpr std::size_t kSwitches = LineWriter::kKeepIndex + 1;
  static constexpr unsigned char kUnknown = 0, kAfter = 1, kNotAlone = 2;

  // The cells as the ANSI bulletin's bytes show them, read back as a terminal reads them: the
  // page shows what the ANSI bulletin shows, whatever the colour table holds (a fixed highlight
  // keeps the background in force, a hand-edited value that selects nothing leaves the colour
  // as it was).
  void PutFromAnsi(const Line& line, std::string& out) {
    ansiLine_.clear();
    ansi_->Put(line, ansiLine_);
    ansiLine_.resize(ansiLine_.size() - 2);  // its CR LF
    AppendHtmlLine(out, colour::ReadShownLine(screen_, ansiLine_));
  }

  // The same cells from the runs: each switch's effect on the colours in force is read back
  // once, from its own ANSI bytes, so the page follows whatever the colour layer writes. A line
  // whose text holds an escape, or a switch whose bytes are not whole codes on their own, is
  // read back from the ANSI bytes instead: there the text could join a code.
  bool PutFromRuns(const Line& line, std::string& out) {
    if (std::memchr(line.text.data(), '\x1b', line.text.size()) != nullptr) return false;
    StartHtmlLine(html_);
    unsigned char attr = screen_.attr;
    const std::size_t count = line.runs.size();
    for (std::size_t i = 0; i < count; ++i) {
      const Run& run = line.runs[i];
      if (run.shown == Shown::kInPlain) continue;
      const std::size_t code = LineWriter::IndexOf(run.colour);
      if (code != LineWriter::kKeepIndex && !switches_.At(code).empty()) {
        if (!After(attr, code)) return false;
        attr = after_[code][attr];
      }
      std::string_view text = line.TextOf(i);
      if (run.source == Source::kName) {
        // A name's special bytes as the ANSI bulletin writes them, the rest as they are.
        std::size_t at = 0;
        while (at < text.size()) {
          const auto ch = static_cast<unsigned char>(text[at]);
          if (!names_.Special(ch)) {
            ++at;
            continue;
          }
          AppendHtmlCells(html_, text.substr(0, at), attr);
          AppendHtmlCells(html_, names_.Instead(ch), attr);
          text.remove_prefix(at + 1);
          at = 0;
        }
      }
      AppendHtmlCells(html_, text, attr);
    }
    screen_.attr = attr;
    EndHtmlLine(html_, out);
    return true;
  }

  // Whether switch `code` alone is whole codes read from `attr`; its result noted.
  bool After(unsigned char attr, std::size_t code) {
    unsigned char& known = known_[code][attr];
    if (known == kUnknown) {
      colour::CodeReader alone{nullptr, attr};
      const colour::ShownLine shown = colour::ReadShownLine(alone, switches_.At(code));
      known = shown.cells.empty() ? kAfter : kNotAlone;
      after_[code][attr] = alone.attr;
    }
    return known == kAfter;
  }

  std::string title_;
  struct AllSwitches : Switches {
    explicit AllSwitches(Switches switches) : Switches(std::move(switches)) {}
    const std::string& At(std::size_t code) const {
      static const std::string none;
      if (code < kColourPairs) return element[code];
      if (code < kColourPairs + kHighlights) return highlight[code - kColourPairs];
      return none;
    }
  } switches_;
  std::unique_ptr<Encoder> ansi_;
  NameText names_;             // as the ANSI bulletin writes names
  colour::CodeReader screen_;  // ANSI sequences only, colours carried from line to line
  std::string ansiLine_;
  HtmlLine html_;
  std::array<std::array<unsigned char, 256>, kSwitches> known_{}, after_{};
  HtmlData data_;  // the tables, written after the painted lines
};

}  // namespace

std::unique_ptr<Encoder> HtmlEncoder(std::string title, const colour::EncodedColours& colours) {
  return std::make_unique<HtmlOutput>(std::move(title), colours);
}

}  // namespace kv::bulletin
