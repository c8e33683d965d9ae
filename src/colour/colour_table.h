// The colour table of KOL-VANE.CFG (lines 13 to 62) as the program holds it between reading and
// saving: 50 values, pair k being value 2k (foreground) and 2k+1 (background).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kv::colour {

// How a value goes back into the file. A value read keeps the very text it was read from, so a
// save changes no line the sysop did not change; one the colour screen set is written as that
// screen's steps make it, so a saved file is line for line the configuration program's own: bare
// ("15") where a step wraps or enters the grid, with a leading blank (" 9") where it steps
// within it.
enum class Written : std::uint8_t { kAsRead, kBare, kLeadingBlank };

struct ColourValue {
  // The value every user takes: read leniently and not rounded, so a hand-edited "2.5" stays
  // 2.5 and a text that is no number is 0.
  double number = 0;
  Written written = Written::kAsRead;
  std::string asRead;  // the file's text, for kAsRead

  // A whole value the colour screen sets.
  static ColourValue Set(std::int64_t value, Written how) {
    return ColourValue{static_cast<double>(value), how, {}};
  }

  bool operator==(const ColourValue&) const = default;
};

using ColourTable = std::array<ColourValue, 50>;

struct ColourPair {
  double foreground;
  double background;
};

// The values of pair k of `table`.
inline ColourPair ColourPairOf(const ColourTable& table, int pair) {
  return ColourPair{table[2 * pair].number, table[2 * pair + 1].number};
}

}  // namespace kv::colour
