#include "colour/colour_loading.h"

#include "colour/ansi.h"
#include "colour/bbs_codes.h"
#include "shell/conventions.h"

namespace kv::colour {
namespace {

int Whole(double value) {
  // Hand-edited values far outside any colour still give "no colour", not an overflow.
  std::int64_t rounded = shell::RoundHalfEven(value);
  if (rounded > 1000) return 1000;
  if (rounded < -1000) return -1000;
  return static_cast<int>(rounded);
}

void Encode(const EncodedColours& colours, int pair, std::string& ansi, std::string& code) {
  shell::ColourPair values = shell::ColourPairOf(colours.table, pair);
  ansi = AnsiSequence(values.foreground, values.background);
  code = BbsColourCode(Whole(values.foreground), Whole(values.background), colours.codeSet);
}

}  // namespace

EncodedColours EncodeColours(const shell::ColourTable& table, int codeSet) {
  EncodedColours colours;
  colours.codeSet = codeSet;
  colours.table = table;
  for (int i = 0; i < 10; ++i) Encode(colours, i, colours.rankingAnsi[i], colours.rankingCodes[i]);
  for (int i = 0; i < 15; ++i) Encode(colours, 10 + i, colours.infoAnsi[i], colours.infoCodes[i]);
  return colours;
}

}  // namespace kv::colour
