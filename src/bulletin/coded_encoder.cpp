// BBS CODED: a code set's colour codes, its way of writing names and its pause line.
#include "bulletin/encoder.h"
#include "bulletin/line_writing.h"
#include "shell/config_file.h"

namespace kv::bulletin {
namespace {

class CodedOutput final : public Encoder {
 public:
  CodedOutput(const colour::CodeSet* codeSet, const Switches& switches)
      : codeSet_(codeSet), writer_(&switches, codeSet) {}
  void Put(const Line& line, std::string& out) override { writer_.PutSwitched(line, out); }
  void End(std::string& out) override {
    // A null code set or an empty pause line adds nothing, so the text then ends with the last
    // line put.
    if (codeSet_ == nullptr || codeSet_->pauseLine.empty()) return;
    out += codeSet_->pauseLine;
    out += "\r\n";
  }

 private:
  // Not owned, and read again in End, so the code set must outlive the encoder.
  const colour::CodeSet* codeSet_;
  LineWriter writer_;
};

}  // namespace

Switches CodedSwitches(const colour::CodeSet* codeSet, const colour::EncodedColours& colours) {
  Switches switches;
  // The ready-made codes in `colours` hold only for the code set they were encoded with, hence the
  // comparison by pointer before copying them.
  if (codeSet == colour::CodeSetOfNumber(colours.codeSet)) {
    // The pairs as EncodeColours encoded them.
    for (int pair = 0; pair < kInfoPairs; ++pair) {
      switches.element[pair] = colours.rankingCodes[pair];
    }
    for (int pair = kInfoPairs; pair < kColourPairs; ++pair) {
      // The info array starts again at zero: pair kInfoPairs takes infoCodes[0].
      switches.element[pair] = colours.infoCodes[pair - kInfoPairs];
    }
  } else if (codeSet != nullptr) {
    // For a different code set the pairs are encoded afresh from the table's foreground and
    // background.
    for (int pair = 0; pair < kColourPairs; ++pair) {
      const colour::ColourPair values = colour::ColourPairOf(colours.table, pair);
      switches.element[pair] = colour::PairCode(*codeSet, values.foreground, values.background);
    }
  }
  // Without a code set the highlights keep their default values, since there is no colourCode to
  // call.
  if (codeSet == nullptr) return switches;
  for (int h = 0; h < kHighlights; ++h) {
    switches.highlight[h] =
        codeSet->colourCode(HighlightOf(static_cast<Highlight>(h)).foreground, 0);
  }
  return switches;
}

std::unique_ptr<Encoder> CodedEncoder(const colour::CodeSet* codeSet, Switches switches) {
  return std::make_unique<CodedOutput>(codeSet, switches);
}

}  // namespace kv::bulletin
