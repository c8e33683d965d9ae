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
  std::string sequence = "\x1b[";
  if (int b = ExactIndex(background, 8); b >= 0) {
    sequence += '4';
    sequence += kAnsiColour[b];
    sequence += ';';
  }
  if (int f = ExactIndex(foreground, 32); f >= 0) {
    sequence += (f & 8) ? "1;" : "0;";
    if (f >= 16) sequence += "5;";
    sequence += '3';
    sequence += kAnsiColour[f & 7];
  }
  sequence += 'm';
  return sequence;
}

}  // namespace kv::colour
