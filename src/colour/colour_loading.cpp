/*
 * Turns the 25 colour pairs into ready-made switch strings, indexed per bulletin. Each bulletin's
 * pairs are tested together first, and that one answer picks the ANSI form for the whole group.
 * Fixed colours are built on request from the same stored answers.
 */
#include "colour/colour_loading.h"

#include <utility>

#include "colour/ansi.h"
#include "colour/bbs_codes.h"

namespace kv::colour {
namespace {

// No background part: a fixed colour's sequence names the foreground only.
constexpr double kNoBackground = -1;

// One pair that is not plain decides for the whole range; first 10 with count 15 covers pairs 10
// to 24.
bool PairsPlain(const ColourTable& table, int first, int count) {
  for (int pair = first; pair < first + count; ++pair) {
    const ColourPair values = ColourPairOf(table, pair);
    if (!PlainPair(values)) return false;
  }
  return true;
}

struct PairSwitches {
  std::string ansi;
  std::string code;
};

PairSwitches Encode(const EncodedColours& colours, int pair, bool plain) {
  const ColourPair values = ColourPairOf(colours.table, pair);
  const CodeSet* set = CodeSetOfNumber(colours.codeSet);
  return PairSwitches{
      plain ? AnsiSequence(values) : AnsiResetSequence(values),
      set == nullptr ? std::string() : PairCode(*set, values.foreground, values.background)};
}

}  // namespace

EncodedColours EncodeColours(const ColourTable& table, int codeSet, Bulletin bulletin) {
  EncodedColours colours;
  // Encode reads the code set and table from here, so both must be stored before the loops.
  colours.codeSet = codeSet;
  colours.bulletin = bulletin;
  colours.table = table;
  colours.rankingPlain = PairsPlain(table, 0, 10);
  colours.infoPlain = PairsPlain(table, 10, 15);
  for (int i = 0; i < 10; ++i) {
    PairSwitches switches = Encode(colours, i, colours.rankingPlain);
    colours.rankingAnsi[i] = std::move(switches.ansi);
    colours.rankingCodes[i] = std::move(switches.code);
  }
  for (int i = 0; i < 15; ++i) {
    // Slot 3 is pair 13, table values 26 and 27.
    PairSwitches switches = Encode(colours, 10 + i, colours.infoPlain);
    colours.infoAnsi[i] = std::move(switches.ansi);
    colours.infoCodes[i] = std::move(switches.code);
  }
  return colours;
}

std::string FixedAnsi(const EncodedColours& colours, int foreground) {
  // A pair that is not plain in the other bulletin has no effect here.
  const bool plain =
      colours.bulletin == Bulletin::kRanking ? colours.rankingPlain : colours.infoPlain;
  const ColourPair pair{static_cast<double>(foreground), kNoBackground};
  return plain ? AnsiSequence(pair) : AnsiResetSequence(pair);
}

}  // namespace kv::colour
