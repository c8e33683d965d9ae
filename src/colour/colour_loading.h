// The colour table encoded once for the bulletin writers.
#pragma once

#include <array>
#include <string>

#include "shell/config_file.h"

namespace kv::colour {

// A job's colours: the colour table as read and its pairs encoded once, as ANSI sequences and
// as the colour codes of the code set of KOL-VANE.CFG line 6.
struct EncodedColours {
  int codeSet = 0;           // line 6's number the codes are in; outside 1 to 4 no codes
  shell::ColourTable table;  // the pairs as read, for a code set other than line 6's
  std::array<std::string, 10> rankingAnsi;
  std::array<std::string, 10> rankingCodes;
  std::array<std::string, 15> infoAnsi;
  std::array<std::string, 15> infoCodes;
};

// The 25 pairs of `table` encoded as ANSI sequences and in code set `codeSet`.
EncodedColours EncodeColours(const shell::ColourTable& table, int codeSet);

}  // namespace kv::colour
