#include "bulletin/encoder.h"

namespace kv::bulletin {

const HighlightColour& HighlightOf(Highlight highlight) {
  static constexpr HighlightColour kHighlightColours[kHighlights] = {
      {12, "\x1b[1;31m"},
      {14, "\x1b[1;33m"},
      {10, "\x1b[1;32m"},
      {2, "\x1b[0;32m"},
  };
  return kHighlightColours[static_cast<int>(highlight)];
}

std::unique_ptr<Encoder> EncoderFor(Flavour flavour, int codeSet) {
  switch (flavour) {
    case Flavour::Ansi:
      return AnsiEncoder(AnsiSwitches());
    case Flavour::Coded: {
      const colour::CodeSet* set = colour::CodeSetOfNumber(codeSet);
      return CodedEncoder(set, CodedSwitches(set));
    }
    case Flavour::Ascii:
      break;
  }
  return AsciiEncoder();
}

}  // namespace kv::bulletin
