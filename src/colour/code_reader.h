// Bulletin bytes read back the way a caller's screen shows them: every character a cell of code
// page 437 with the PC attribute it is shown in, the ANSI colour switches applied as a terminal
// applies them and the colour codes of one code set as the board turns them into colours.
//
// Only what the bulletins can hold is understood. An ANSI sequence is ESC "[", numbers
// separated by ";" (0 reset, 1 bright, 22 normal intensity, 5 blink, 25 no blink, 30-37 and 39
// the foreground, 40-47 and 49 the background) and "m", applied in order. Anything else that
// starts like a code (another sequence, an unknown number, a code cut short, a lower-case hex
// digit) is no code: its first character is shown as a character and reading goes on right
// after it, so nothing of it is ever interpreted. Other control bytes are shown as the glyphs
// a PC screen has for them.
#pragma once

#include <string_view>
#include <vector>

#include "colour/bbs_codes.h"

namespace kv::colour {

struct ShownCell {
  unsigned char ch;    // CP437 code
  unsigned char attr;  // bits 0-3 foreground, 4-6 background, 7 blink

  bool operator==(const ShownCell&) const = default;
};

struct ShownLine {
  std::vector<ShownCell> cells;
  // The line holds nothing but the code set's pause code: the board waits for a key there.
  bool pause = false;

  bool operator==(const ShownLine&) const = default;
};

// The colours a screen carries from one line to the next.
struct CodeReader {
  const CodeSet* codeSet = nullptr;  // none: ANSI sequences only
  unsigned char attr = 0x07;         // light grey on black, as a screen starts
};

// Reads one line (its bytes without the line end).
ShownLine ReadShownLine(CodeReader& reader, std::string_view line);
// The same into `shown`, whose room is used again.
void ReadShownLine(CodeReader& reader, std::string_view line, ShownLine& shown);

// Reads a whole file's bytes: a line ends at CR (an LF right after it is passed over) and a
// Ctrl-Z ends the text, as the program reads every text file.
std::vector<ShownLine> ReadShownText(std::string_view bytes, const CodeSet* codeSet);

// The code readings of the code sets (CodeSet::readCode).
std::size_t ReadWildcatCode(std::string_view line, std::size_t at, unsigned char& attr,
                            int& literal);
std::size_t ReadRemoteAccessCode(std::string_view line, std::size_t at, unsigned char& attr,
                                 int& literal);
std::size_t ReadMaximusCode(std::string_view line, std::size_t at, unsigned char& attr,
                            int& literal);
std::size_t ReadPcBoardCode(std::string_view line, std::size_t at, unsigned char& attr,
                            int& literal);
std::size_t ReadSynchronetCode(std::string_view line, std::size_t at, unsigned char& attr,
                               int& literal);
std::size_t ReadPipeCode(std::string_view line, std::size_t at, unsigned char& attr, int& literal);

}  // namespace kv::colour
