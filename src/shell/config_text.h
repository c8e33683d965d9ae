// KOL-VANE.CFG's text lines typed in UTF-8. The file is code page 437, so a board name typed
// with a UTF-8 editor ("Café") shows as its bytes' PC glyphs ("Caf├⌐") in every bulletin, page
// and JSON document. The bytes are kept as they are (they are the board's data); the check and
// the jobs say which lines hold UTF-8 and how to convert the file.
#pragma once

#include <string>
#include <vector>

#include "shell/config_file.h"

namespace kv::shell {

struct Utf8Line {
  int number = 0;      // the line of KOL-VANE.CFG, 2 to 12
  std::string asRead;  // its bytes
};

// The text lines (2, the sysop's or board's name; 4, the game directory; 7 to 12, the bulletins'
// file names) that read as UTF-8 text: every byte above 127 part of a well-formed UTF-8
// character, at least one such character, and each a character someone types (no C1 control,
// no private-use or non-character code). Lines 5 and 6 and the colours are numbers and are not
// looked at; code page 437 text whose box-drawing and accented bytes happen to pair up as
// UTF-8 rarely does so for every byte of a line.
std::vector<Utf8Line> Utf8TextLines(const Settings& settings);

// For --check, after "FILE line N: ": what the line shows as, what was typed, and the command
// that converts the file, whose path (as messages show it) is `configPath`.
std::string Utf8LineProblem(const std::string& configPath, const Utf8Line& line);

// The jobs' one warning for all of `lines` (none: empty).
std::string Utf8LinesWarning(const std::string& configPath, const std::vector<Utf8Line>& lines);

}  // namespace kv::shell
