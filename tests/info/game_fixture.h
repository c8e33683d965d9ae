// Game files for the information bulletin's tests, written the way the game lays them out:
// the options line, an unused line, six player slots, the sets turned in, the 42 countries,
// further values and the fortifications line.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "support/process.h"

namespace kv::testing {

struct GameFile {
  std::string options = "1";
  // Player slot lines ("name,0,0,c1,c2,c3"); the slots after them are "NONE".
  std::vector<std::string> slots;
  std::string sets = "0";
  // "armies,owner" of countries 1 to 42; empty entries are "0,0".
  std::array<std::string, 42> countries{};
  std::string lastLine = "3";

  // Gives `owner` the countries first..last, each with `armies`.
  GameFile& Own(int owner, int first, int last, const std::string& armies) {
    for (int c = first; c <= last; ++c) countries[c - 1] = armies + "," + std::to_string(owner);
    return *this;
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines = {options, "0"};
    for (std::size_t s = 0; s < 6; ++s) {
      lines.push_back(s < slots.size() ? slots[s] : "NONE,0,0,0,0,0");
    }
    lines.push_back(sets);
    for (const std::string& country : countries) lines.push_back(country.empty() ? "0,0" : country);
    lines.push_back("0,0,0");
    lines.push_back(lastLine);
    return lines;
  }
  std::string Text() const { return CrLfLines(Lines()); }
};

// A player slot line with the three commendation counts.
inline std::string Slot(const std::string& name, const std::string& c1 = "0",
                        const std::string& c2 = "0", const std::string& c3 = "0") {
  return name + ",0,0," + c1 + "," + c2 + "," + c3;
}

}  // namespace kv::testing
