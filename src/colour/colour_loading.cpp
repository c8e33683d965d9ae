#include "colour/colour_loading.h"

#include "colour/ansi.h"
#include "colour/bbs_codes.h"

namespace kv::colour {
namespace {

// No background part: a fixed colour's sequence names the foreground only.
constexpr double kNoBackground = -1;

bool PairsPlain(const colour::ColourTable& table, int first, int count) {
  for (int pair = first; pair < first + count; ++pair) {
    const colour::ColourPair values = colour::ColourPairOf(table, pair);
    if (!PlainPair(values.foreground, values.background)) return false;
  }
  return true;
}

void Encode(const EncodedColours& colours, int pair, bool plain, std::string& ansi,
            std::string& code) {
  const colour::ColourPair values = colour::ColourPairOf(colours.table, pair);
  ansi = plain ? AnsiSequence(values.foreground, values.background)
               : AnsiResetSequence(values.foreground, values.background);
  const CodeSet* set = CodeSetOfNumber(colours.codeSet);
  code = set == nullptr ? std::string() : PairCode(*set, values.foreground, values.background);
}

}  // namespace

EncodedColours EncodeColours(const colour::ColourTable& table, int codeSet, Bulletin bulletin) {
  EncodedColours colours;
  colours.codeSet = codeSet;
  colours.bulletin = bulletin;
  colours.table = table;
  colours.rankingPlain = PairsPlain(table, 0, 10);
  colours.infoPlain = PairsPlain(table, 10, 15);
  for (int i = 0; i < 10; ++i) {
    Encode(colours, i, colours.rankingPlain, colours.rankingAnsi[i], colours.rankingCodes[i]);
  }
  for (int i = 0; i < 15; ++i) {
    Encode(colours, 10 + i, colours.infoPlain, colours.infoAnsi[i], colours.infoCodes[i]);
  }
  return colours;
}

std::string FixedAnsi(const EncodedColours& colours, int foreground) {
  const bool plain =
      colours.bulletin == Bulletin::kRanking ? colours.rankingPlain : colours.infoPlain;
  return plain ? AnsiSequence(foreground, kNoBackground)
               : AnsiResetSequence(foreground, kNoBackground);
}

}  // namespace kv::colour
