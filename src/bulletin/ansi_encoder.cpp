// ANSI: the escape sequences of the colour table's pairs and of the fixed highlights.
#include "bulletin/encoder.h"
#include "bulletin/line_writing.h"

namespace kv::bulletin {
namespace {

class AnsiOutput final : public Encoder {
 public:
  explicit AnsiOutput(const Switches& switches) : writer_(&switches, nullptr) {}
  void Put(const Line& line, std::string& out) override { writer_.PutSwitched(line, out); }

 private:
  LineWriter writer_;
};

}  // namespace

Switches AnsiSwitches(const colour::EncodedColours& colours) {
  // The pairs as EncodeColours encoded them through AnsiSequence.
  Switches switches;
  for (int pair = 0; pair < kInfoPairs; ++pair) switches.element[pair] = colours.rankingAnsi[pair];
  for (int pair = kInfoPairs; pair < kColourPairs; ++pair) {
    switches.element[pair] = colours.infoAnsi[pair - kInfoPairs];
  }
  for (int h = 0; h < kHighlights; ++h) {
    switches.highlight[h] =
        colour::FixedAnsi(colours, HighlightOf(static_cast<Highlight>(h)).foreground);
  }
  return switches;
}

std::unique_ptr<Encoder> AnsiEncoder(Switches switches) {
  return std::make_unique<AnsiOutput>(switches);
}

}  // namespace kv::bulletin
