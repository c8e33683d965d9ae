#include "colour/ansi.h"

#include <array>

namespace kv::colour {
namespace {

// PC colour order (blue first) to the ANSI colour digit (red first).
constexpr std::array<char, 8> kAnsiColour = {'0', '4', '2', '6', '1', '5', '3', '7'};

// The index when `value` is exactly one of 0 .. limit-1, otherwise -1.
int ExactIndex(double value, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (value == i) return i;
  }
  return -1;
}

}  // namespace

std::string AnsiSequence(double foreground, double background) {
  std::string backgroundPart;
  if (int b = ExactIndex(background, 8); b >= 0) {
    backgroundPart = {'4', kAnsiColour[b], ';'};
  }
  std::string foregroundPart;
  if (int f = ExactIndex(foreground, 32); f >= 0) {
    foregroundPart += (f & 8) ? '1' : '0';
    foregroundPart += ';';
    if (f >= 16) foregroundPart += "5;";
    foregroundPart += '3';
    foregroundPart += kAnsiColour[f & 7];
  }
  // A terminal applies the numbers in order, and the "0" of a normal intensity resets the
  // background set before it: on a coloured background that reset goes first. A black
  // background keeps the old order, so bulletins in black-background colours stay as they were.
  const bool resetUndoesBackground =
      !backgroundPart.empty() && backgroundPart != "40;" && foregroundPart.starts_with("0;");
  if (resetUndoesBackground) return "\x1b[0;" + backgroundPart + foregroundPart.substr(2) + "m";
  return "\x1b[" + backgroundPart + foregroundPart + "m";
}

}  // namespace kv::colour
