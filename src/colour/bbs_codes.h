// The colour codes and pause lines of the four BBS packages.
#pragma once

#include <string>
#include <string_view>

namespace kv::colour {

enum BbsCodeSetNumber : int {
  kWildcat = 1,
  kRemoteAccess = 2,
  kMaximus = 3,
  kPcBoard = 4,
};

// The package name shown in the configuration program's list ("Wildcat! 3.x", ...); empty
// for a number outside 1 to 4.
std::string_view CodeSetName(int codeSet);

// The code that selects foreground on background in that code set; empty for a code set
// outside 1 to 4. Values outside 0-15 drop their digit or name.
std::string BbsColourCode(int foreground, int background, int codeSet);

// The pause line that ends a CODED bulletin (without CR LF); empty when the code set writes
// none.
std::string PauseLine(int codeSet);

}  // namespace kv::colour
