// The two ways the text flavours write a line: with a switch before every run that names a
// colour (ANSI, CODED), or the text alone (ASCII).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "bulletin/encoder.h"
#include "bulletin/line.h"
#include "bulletin/name_text.h"

namespace kv::bulletin {

// An output's switches by the colour a run names, looked up without a branch: the table views
// into `switches`, which must outlive it.
struct SwitchTable {
  explicit SwitchTable(const Switches& switches);

  static constexpr std::size_t kKeepIndex = kColourPairs + kHighlights;
  static std::size_t IndexOf(Colour colour) {
    // By kind (keep, element, highlight): where its switches start; a keep's value counts not.
    static constexpr std::size_t kFirst[] = {kKeepIndex, 0, kColourPairs};
    const bool keep = colour.kind == Colour::Kind::kKeep;
    return kFirst[static_cast<int>(colour.kind)] + (keep ? 0 : colour.value);
  }

  std::array<std::string_view, kKeepIndex + 1> code{};  // the last: no switch
  std::size_t longest = 0;
};

// Every run shown in colour, its switch first; then CR LF.
void PutSwitched(const Line& line, const SwitchTable& switches, const NameText& names,
                 std::string& out);

// Every run shown in plain, without switches; then CR LF.
void PutPlain(const Line& line, const NameText& names, std::string& out);

}  // namespace kv::bulletin
