// ANSI: the escape sequences of the colour table's pairs and of the fixed highlights.
#include "bulletin/encoder.h"
#include "bulletin/line_writing.h"
#include "colour/colour_loading.h"

namespace kv::bulletin {
namespace {

class AnsiOutput final : public Encoder {
 public:
  explicit AnsiOutput(Switches switches) : switches_(std::move(switches)) {}
  void Put(const Line& line, std::string& out) override { PutSwitched(line, table_, names_, out); }

 private:
  Switches switches_;
  SwitchTable table_{switches_};
  NameText names_{nullptr};
};

}  // namespace

Switches AnsiSwitches() {
  // The pairs as LoadColours encoded them through AnsiSequence.
  Switches switches;
  for (int pair = 0; pair < kInfoPairs; ++pair) switches.element[pair] = colour::RankingAnsi[pair];
  for (int pair = kInfoPairs; pair < kColourPairs; ++pair) {
    switches.element[pair] = colour::InfoAnsi[pair - kInfoPairs];
  }
  for (int h = 0; h < kHighlights; ++h) {
    switches.highlight[h] = HighlightOf(static_cast<Highlight>(h)).ansi;
  }
  return switches;
}

std::unique_ptr<Encoder> AnsiEncoder(Switches switches) {
  return std::make_unique<AnsiOutput>(std::move(switches));
}

}  // namespace kv::bulletin
