#include "colour/ansi.h"

#include <array>

namespace kv::colour {
namespace {

// PC colour order (blue first) to the ANSI colour digit (red first).
constexpr std::array<char, 8> kAnsiColour = {'0', '4', '2', '6', '1', '5', '3', '7'};

// The index when `value` is exactly one of 0 .. kLimit-1, otherwise -1.
template <int kLimit>
int ExactIndex(double value) {
  for (int i = 0; i < kLimit; ++i) {
    if (value == i) return i;
  }
  return -1;
}

// The background part, "4" and the ANSI colour and ";", or nothing.
std::string BackgroundPart(double background) {
  const int b = ExactIndex<8>(background);
  return b < 0 ? std::string() : std::string{'4', kAnsiColour[b], ';'};
}

}  // namespace

std::string AnsiSequence(ColourPair pair) {
  const std::string backgroundPart = BackgroundPart(pair.background);
  std::string foregroundPart;
  if (int f = ExactIndex<32>(pair.foreground); f >= 0) {
    foregroundPart += (f & 8) ? '1' : '0';
    foregroundPart += ';';
    if (f >= 16) foregroundPart += "5;";
    foregroundPart += '3';
    foregroundPart += kAnsiColour[f & 7];
  }
  // A terminal applies the numbers in order, and the "0" of a normal intensity resets the
  // background set before it: on a coloured background that reset goes first. On a black
  // background the reset undoes nothing, so the order stays the one the boards' bulletins in
  // black-background colours (the defaults among them) already hold.
  const bool resetUndoesBackground =
      !backgroundPart.empty() && backgroundPart != "40;" && foregroundPart.starts_with("0;");
  if (resetUndoesBackground) return "\x1b[0;" + backgroundPart + foregroundPart.substr(2) + "m";
  return "\x1b[" + backgroundPart + foregroundPart + "m";
}

std::string AnsiResetSequence(ColourPair pair) {
  std::string sequence = "\x1b[0;" + BackgroundPart(pair.background);
  if (int f = ExactIndex<32>(pair.foreground); f >= 0) {
    if ((f & 8) != 0) sequence += "1;";
    if (f >= 16) sequence += "5;";
    sequence += '3';
    sequence += kAnsiColour[f & 7];
  }
  return sequence + "m";
}

bool PlainPair(ColourPair pair) {
  return pair.background == 0 && ExactIndex<16>(pair.foreground) >= 0;
}

}  // namespace kv::colour
