// The colour codes and pause lines of the four BBS packages.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kv::colour {

enum BbsCodeSetNumber : int {
  kWildcat = 1,
  kRemoteAccess = 2,
  kMaximus = 3,
  kPcBoard = 4,
};

// A byte of a player's name that a code set writes its own way, and what it writes.
struct NameEscape {
  char byte;
  std::string_view text;
};

// A BBS package's colour-code language, as far as the bulletins use it. A new code set is one
// more entry in the table of code sets (bbs_codes.cpp).
struct CodeSet {
  int number;             // KOL-VANE.CFG line 6: 1 to 4; 0 for a set chosen otherwise
  std::string_view key;   // a short name: "wildcat", "ra", "maximus", "pcboard"
  std::string_view name;  // as the configuration program lists it ("Wildcat! 3.x")
  // The code that selects a foreground (0-15) on a background (0-15, 8-15 blinking); a value
  // outside 0-15 drops its part.
  std::string (*colourCode)(int foreground, int background);
  std::string_view pauseLine;               // the CODED bulletin's last line; empty: none
  std::span<const NameEscape> nameEscapes;  // besides the bytes every flavour replaces
};

// The code set of a KOL-VANE.CFG line 6 number; nullptr (no codes) outside 1 to 4.
const CodeSet* CodeSetOfNumber(int number);
// The code set of a short name; nullptr when there is none of that name.
const CodeSet* CodeSetOfKey(std::string_view key);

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
