// The colour codes and pause lines of the four BBS packages.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace kv::colour {

// The colour names of Maximus display-language source: "[" foreground, background, "]". The
// writer and the viewer's reader share them. The display compiler reads a bracket word by word,
// so a colour is one word (LIGHTMAGENTA).
inline constexpr std::array<std::string_view, 16> kMaximusForegroundNames = {
    "BLACK on ",    "BLUE on ",         "GREEN on ",      "CYAN on ",
    "RED on ",      "MAGENTA on ",      "BROWN on ",      "GRAY on ",
    "DARKGRAY on ", "LIGHTBLUE on ",    "LIGHTGREEN on ", "LIGHTCYAN on ",
    "LIGHTRED on ", "LIGHTMAGENTA on ", "YELLOW on ",     "WHITE on ",
};
inline constexpr std::array<std::string_view, 8> kMaximusBackgroundNames = {
    "BLACK", "BLUE", "GREEN", "CYAN", "RED", "MAGENTA", "BROWN", "GRAY",
};

enum BbsCodeSetNumber : int {
  kWildcat = 1,
  kRemoteAccess = 2,
  kMaximus = 3,
  kPcBoard = 4,
};

// Reads back a code of a set at `at` of a line, the way the board shows it: the code's length,
// with `attr` (a PC attribute: bits 0-3 foreground, 4-6 background, 7 blink) changed to the
// colour it selects and `literal` to the character it stands for, if any; 0 when the bytes
// there are no code of the set (colour/code_reader.h).
using CodeReading = std::size_t (*)(std::string_view line, std::size_t at, unsigned char& attr,
                                    int& literal);

// A byte of a player's name that a code set writes its own way, and what it writes.
struct NameEscape {
  char byte;
  std::string_view text;
};

// A BBS package's colour-code language, as far as the bulletins use it. A new code set is one
// more entry in the table of code sets (bbs_codes.cpp).
struct CodeSet {
  int number;             // KOL-VANE.CFG line 6: 1 to 4; 0 for a set chosen otherwise
  std::string_view key;   // a short name: "wildcat", "ra", "maximus", "pcboard", ...
  std::string_view name;  // as the configuration program lists it ("Wildcat! 3.x")
  // The code that selects a foreground (0-15) on a background (0-15, 8-15 blinking); a value
  // outside 0-15 drops its part.
  std::string (*colourCode)(int foreground, int background);
  std::string_view pauseLine;               // the CODED bulletin's last line; empty: none
  std::span<const NameEscape> nameEscapes;  // besides the bytes every flavour replaces
  CodeReading readCode;
};

// Every code set, in the order of their short names' list: the four of line 6, then the ones
// only --code-set chooses.
std::span<const CodeSet> CodeSets();

// The code set of a KOL-VANE.CFG line 6 number; nullptr (no codes) outside 1 to 4.
const CodeSet* CodeSetOfNumber(int number);
// The code set of a short name; nullptr when there is none of that name.
const CodeSet* CodeSetOfKey(std::string_view key);

// What a "|" of a player name is written as in the pipe set: "!" cannot start a pipe code and
// still reads as a bar.
inline constexpr char kPipeNameReplacement = '!';

// The package name shown in the configuration program's list ("Wildcat! 3.x", ...); empty
// for a number outside 1 to 4.
std::string_view CodeSetName(int codeSet);

// The code that selects foreground on background in `set`. A blinking foreground 16-31 on a
// background 0-15 is written as the PC attribute byte holds it: the foreground less 16 on the
// blinking background (8-15), so 20 on 1 is Wildcat's "@94@". Other values outside 0-15 drop
// their part.
std::string ColourCodeOf(const CodeSet& set, int foreground, int background);

// The code of a colour table's pair as read: the values rounded as every code set takes them,
// then the rounded pair as ColourCodeOf writes it (24 on 3.5 is 24 on 4, a blinking foreground).
std::string PairCode(const CodeSet& set, double foreground, double background);

}  // namespace kv::colour
