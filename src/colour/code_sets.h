// The code sets a CODED bulletin can be written in: the four packages that line 6 of
// KOL-VANE.CFG numbers, and two that only --code-set names (today's boards).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kv::colour {

enum class CodeSet {
  None,          // plain text: no colour codes, no pause line
  Wildcat,       // 1 "Wildcat! 3.x"
  RemoteAccess,  // 2 "Remote Access 1.x"
  Maximus,       // 3 "Maximus BBS"
  PcBoard,       // 4 "PC-BOARD 14.x"
  Synchronet,    // Ctrl-A codes
  Pipe,          // |00 to |31, the pipe codes of Mystic, Renegade and ENiGMA-style boards
};

// The code set of a line-6 number: 1 to 4 the four packages, any other number none.
CodeSet CodeSetOfNumber(int number);

// The line-6 number of one of the four packages; 0 for the others.
int NumberOfCodeSet(CodeSet set);

// The names --code-set takes: "wildcat", "ra", "maximus", "pcboard", "synchronet", "pipe".
std::optional<CodeSet> CodeSetNamed(std::string_view name);
std::string_view OptionNameOf(CodeSet set);  // "" for None

// The code that selects foreground on background (both 0 to 15, background 8 to 15 blinking)
// in that code set; BbsColourCode for the four packages. Values outside 0 to 15 drop out of
// the code, as they do there.
std::string ColourCode(int foreground, int background, CodeSet set);

// The pause line that ends a CODED bulletin (without CR LF); empty when the set has none.
std::string PauseCode(CodeSet set);

// Synchronet: Ctrl-A N (normal: light grey on black, not blinking), Ctrl-A and the background
// digit 0-7 (black, red, green, brown, blue, magenta, cyan, light grey), Ctrl-A I for a
// blinking background 8-15, Ctrl-A H for a bright foreground, Ctrl-A and the foreground letter
// K R G Y B M C W. Each code sets the whole colour, whatever was set before.
std::string SynchronetColourCode(int foreground, int background);

// Pipe codes: "|" and 16 + background as two digits (|16 to |23; |24 to |31 for a blinking
// background 8-15), then "|" and the foreground as two digits (|00 to |15).
std::string PipeColourCode(int foreground, int background);

// What a "|" of a player name is written as in the pipe code set: "!" cannot start a pipe code
// and still reads as a bar.
inline constexpr char kPipeNameReplacement = '!';

}  // namespace kv::colour
