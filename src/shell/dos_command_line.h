// The DOS command tail: argv joined as DOS passes it, its switch line and the switches in it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv::shell {

// argv[1..] joined with single blanks and converted from UTF-8 to CP437: the command tail.
std::string CommandTail(int argc, const char* const* argv);
// The same for arguments already parted from the long options.
std::string CommandTail(const std::vector<std::string>& arguments);

// "/?" or "-?" anywhere in the tail as received, or a word "-h" or "/h" (either case), the
// help a Linux user asks for first.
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

// Whether a text is a Linux absolute path: "/" and at least two components, and more than a
// run of switches ("/R/I" and "/R/Arank.txt" are the DOS switches they look like).
bool IsLinuxAbsolutePath(std::string_view text);

// A word of the tail and the word after it (empty at the end): what the blank between them
// does to a file switch.
struct WordAndNext {
  std::string_view word;
  std::string_view next;
};

// A DOS file switch that is given a Linux absolute path: in its own word ("-A/srv/bbs/r.txt")
// or, after a blank, as the next word ("-N /srv/bbs/r.ans"). The DOS line would write the
// bulletin under a name made of the path's pieces, or none at all, and read switches out of
// the path: the reason the run is refused (UTF-8, naming the switch's long option and the path
// as typed), or empty for any other word.
std::string LinuxPathRefusal(WordAndNext words);

// A word that ends in a file switch, so that the blank after it ends the switch's name at once,
// and a next word that is no switch ("-A rank.txt"): a warning that the switch names no file
// (UTF-8), or empty.
std::string BlankAfterSwitchWarning(WordAndNext words);

// A word that holds switches and more that no switch takes ("-Rx", "-RI"): a warning naming
// what is passed over (UTF-8), or empty. What follows a file switch is its file's name.
std::string PassedOverWarning(std::string_view word);

}  // namespace kv::shell
