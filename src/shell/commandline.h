// The command line: from argv to the switch line, and the switches in it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv::shell {

// argv[1..] joined with single blanks and converted from UTF-8 to CP437: the command tail.
std::string CommandTail(int argc, const char* const* argv);
// The same for arguments already parted from the long options.
std::string CommandTail(const std::vector<std::string>& arguments);

// "/?" or "-?" anywhere in the tail as received.
bool IsHelpRequest(std::string_view tail);

// Upper case (CP437 letters included), one blank appended, every "/" made "-".
std::string SwitchLine(std::string_view tail);

// True when `name` ("-C", "-23", ...) occurs anywhere in the switch line.
bool HasSwitch(std::string_view switchLine, std::string_view name);

// The file name after the first "-" + letter: up to the next blank; empty when none.
std::string SwitchFileName(std::string_view switchLine, char letter);

// The words of the tail: the runs of characters between blanks, as the DOS line parts them.
std::vector<std::string> CommandWords(std::string_view tail);

// Whether any switch takes the word: it holds "-" or "/" and a switch's letter (C, R, I, A, N,
// K, S, Z, L), "23" or "?". A word that holds none ("-X", "R", "rank.txt" after "-A ") does
// nothing at all.
bool WordHoldsSwitch(std::string_view word);

// A word that carries a file switch and holds "/" after its first character: the DOS line reads
// more switches out of it than the sysop may think. What it is read as and the long option
// that takes a Linux path, for a warning (UTF-8); empty for any other word.
std::string SlashWordWarning(std::string_view word);

}  // namespace kv::shell
