/*
 * Picks the line encoder for a flavour, building the colour switches first for ANSI and CODED, and
 * looks up a highlight's colour. The overload taking a number resolves it to a code set and hands
 * on to the other.
 */
#include "bulletin/encoder.h"

namespace kv::bulletin {

const HighlightColour& HighlightOf(Highlight highlight) {
  // Indexed by the enum's value, so the entries must keep its order.
  static constexpr HighlightColour kHighlightColours[kHighlights] = {{12}, {14}, {10}, {2}};
  return kHighlightColours[static_cast<int>(highlight)];
}

std::unique_ptr<Encoder> EncoderFor(Flavour flavour, const colour::CodeSet* codeSet,
                                    const colour::EncodedColours& colours,
                                    std::string_view pageTitle) {
  switch (flavour) {
    case Flavour::Ansi:
      return AnsiEncoder(AnsiSwitches(colours));
    case Flavour::Coded:
      return CodedEncoder(codeSet, CodedSwitches(codeSet, colours));
    case Flavour::Html:
      return HtmlEncoder(std::string(pageTitle), colours);
    case Flavour::Ascii:
      break;
  }
  return AsciiEncoder();
}

// Passes no title, so an Html page made here has an empty one.
std::unique_ptr<Encoder> EncoderFor(Flavour flavour, int codeSet,
                                    const colour::EncodedColours& colours) {
  return EncoderFor(flavour, colour::CodeSetOfNumber(codeSet), colours);
}

}  // namespace kv::bulletin
