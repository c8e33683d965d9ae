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
    if (!PutAgain(line, out) && !PutFromRuns(line, out)) PutFromAnsi(line, out);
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
    const unsigned char start = screen_.attr;
    unsigned char attr = start;
    std::size_t varying = 0;
    Kept kept;
    const std::size_t count = line.runs.size();
    for (std::size_t i = 0; i < count; ++i) {
      const Run& run = line.runs[i];
      const bool varies = varying < line.varyingCount && line.varying[varying] == i;
      if (run.shown == Shown::kInPlain) {
        if (varies) ++varying;
        continue;
      }
      const std::size_t code = LineWriter::IndexOf(run.colour);
      if (code != LineWriter::kKeepIndex && !switches_.At(code).empty()) {
        if (!After(attr, code)) return false;
        attr = after_[code][attr];
      }
      const std::string_view text = line.TextOf(i);
      const std::size_t from =
          AppendHtmlCells(html_, run.source == Source::kName ? NameCells(line, text) : text, attr);
      if (varies) {
        kept.from[varying] = from;
        kept.to[varying] = html_.used;
        kept.length[varying] = text.size();
        ++varying;
      }
    }
    screen_.attr = attr;
    const std::size_t base = out.size();
    EndHtmlLine(html_, out);
    if (line.shape != 0 && varying == line.varyingCount) {
      kept.shape = line.shape;
      kept.start = start;
      kept.end = attr;
      kept_ = kept;
      kept_.bytes.assign(out, base);
    }
    return true;
  }

  // A name's special bytes as the ANSI bulletin writes them, the rest as they are.
  std::string_view NameCells(const Line& line, std::string_view name) {
    if (line.plainNames) return name;  // the ANSI bulletin's names have no bytes of their own
    std::size_t at = 0;
    while (at < name.size() && !names_.Special(static_cast<unsigned char>(name[at]))) ++at;
    if (at == name.size()) return name;
    nameCells_.assign(name.substr(0, at));
    for (; at < name.size(); ++at) {
      const auto ch = static_cast<unsigned char>(name[at]);
      if (names_.Special(ch)) {
        nameCells_ += names_.Instead(ch);
      } else {
        nameCells_ += static_cast<char>(ch);
      }
    }
    return nameCells_;
  }

  // A line of the shape written last from the same colours differs from it only in the cells
  // of its varying runs, whose spans are the same as they are as long: the rest is copied from
  // the page's bytes of that line.
  bool PutAgain(const Line& line, std::string& out) {
    if (line.shape == 0 || line.shape != kept_.shape || screen_.attr != kept_.start) return false;
    std::size_t room = 0;
    for (std::size_t k = 0; k < line.varyingCount; ++k) {
      if (line.runs[line.varying[k]].shown == Shown::kInPlain) continue;
      const std::string_view text = line.TextOf(line.varying[k]);
      if (text.size() != kept_.length[k]) return false;
      if (std::memchr(text.data(), '\x1b', text.size()) != nullptr) return false;
      room += text.size() * names_.longest * kHtmlCharacterRoom;
    }
    if (cells_.size() < room) cells_.resize(room);
    std::size_t copied = 0;
    for (std::size_t k = 0; k < line.varyingCount; ++k) {
      const Run& run = line.runs[line.varying[k]];
      if (run.shown == Shown::kInPlain) continue;
      const std::string_view text = line.TextOf(line.varying[k]);
      out.append(kept_.bytes, copied, kept_.from[k] - copied);
      const char* const end = WriteHtmlCharacters(
          cells_.data(), run.source == Source::kName ? NameCells(line, text) : text);
      out.append(cells_.data(), static_cast<std::size_t>(end - cells_.data()));
      copied = kept_.to[k];
    }
    out.append(kept_.bytes, copied);
    screen_.attr = kept_.end;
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
  std::string nameCells_, cells_;
  // The page's bytes of the last line of a shape and where each varying run's characters lie
  // in them; the colour in force before and after it.
  struct Kept {
    std::uint32_t shape = 0;
    unsigned char start = 0, end = 0;
    std::string bytes;
    std::array<std::size_t, Line::kMaxVarying> from{}, to{}, length{};
  } kept_;
  std::array<std::array<unsigned char, 256>, kSwitches> known_{}, after_{};
  HtmlData data_;  // the tables, written after the painted lines
};

}  // namespace

std::unique_ptr<Encoder> HtmlEncoder(std::string title, const colour::EncodedColours& colours) {
  return std::make_unique<HtmlOutput>(std::move(title), colours);
}

}  // namespace kv::bulletin
