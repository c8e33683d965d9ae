/*
 * Turns the program's arguments into one DOS command line and finds switches in it. CommandTail
 * builds the line in code page 437, and SwitchLine brings it to the upper-case, dashed form that
 * HasSwitch and SwitchFileName search. WordHoldsSwitch and SlashWordWarning apply the same form to
 * a single word, to tell whether a switch would be read out of it.
 */
#include "shell/commandline.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "shell/options.h"
#include "shell/program.h"

namespace kv::shell {
namespace {

// A character the code page lacks would become "?" in the DOS line, and "-?" is the console
// help: a word that cannot be held as it was typed is refused before the line is built.
void RequireCp437Word(const std::string& word) {
  const platform::LackedCharacter lacked = platform::FirstCharacterCp437Lacks(word);
  // No bytes reported means that the code page holds the whole word.
  if (lacked.bytes.empty()) return;
  char code[24];
  if (lacked.code < 0) {
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(lacked.bytes[0]));
    throw UsageError{"'" + Printable(word) + "': the byte " + code +
                     " is no UTF-8 character; the switches and their file names are DOS text"};
  }
  std::snprintf(code, sizeof code, "U+%04lX", static_cast<unsigned long>(lacked.code));
  throw UsageError{"'" + Printable(word) + "': code page 437 has no '" + Printable(lacked.bytes) +
                   "' (" + code + "); the switches and their file names are DOS text"};
}

}  // namespace

std::string CommandTail(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  // Argument 0 is the program's name and no part of the tail.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return CommandTail(arguments);
}

std::string CommandTail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // Words are checked before they are joined, so the error can quote the one at fault. An
    // argument with a blank inside is not marked in the tail, and CommandWords later splits it.
    RequireCp437Word(arguments[i]);
    if (i > 0) tail += ' ';
    tail += arguments[i];
  }
  return platform::Utf8ToCp437(tail);
}

bool IsHelpRequest(std::string_view tail) {
  return tail.find("/?") != std::string_view::npos || tail.find("-?") != std::string_view::npos;
}

// "/nlist.txt /c" becomes "-NLIST.TXT -C ". The added blank ends the last file name like any
// other.
std::string SwitchLine(std::string_view tail) {
  std::string line = platform::UpperCaseText(tail) + " ";
  for (char& c : line) {
    if (c == '/') c = '-';
  }
  return line;
}

// Matches anywhere in the line, also inside a word; `name` must be in upper case and start with
// "-".
bool HasSwitch(std::string_view switchLine, std::string_view name) {
  return switchLine.find(name) != std::string_view::npos;
}

namespace {

// The file name of the switch whose "-" stands at `at`: up to the next blank.
std::string FileNameOfSwitchAt(std::string_view switchLine, std::size_t at) {
  const std::size_t start = at + 2;
  std::size_t blank = switchLine.find(' ', start);
  if (blank == std::string_view::npos) blank = switchLine.size();
  return std::string(switchLine.substr(start, blank - start));
}

}  // namespace

// The first match counts. For 'N' in "-NLIST.TXT -C " the name runs from position 2 to the blank
// at 10: "LIST.TXT".
std::string SwitchFileName(std::string_view switchLine, char letter) {
  const char key[2] = {'-', letter};
  const std::size_t p = switchLine.find(std::string_view(key, 2));
  if (p == std::string_view::npos) return "";
  return FileNameOfSwitchAt(switchLine, p);
}

std::vector<std::string> CommandWords(std::string_view tail) {
  std::vector<std::string> words;
  std::size_t start = 0;
  // Runs of blanks give no empty words, and only a blank separates: a tab stays inside its word.
  while ((start = tail.find_first_not_of(' ', start)) != std::string_view::npos) {
    std::size_t end = tail.find(' ', start);
    if (end == std::string_view::npos) end = tail.size();
    words.emplace_back(tail.substr(start, end - start));
    start = end;
  }
  return words;
}

namespace {

bool IsFileSwitch(char letter) {
  for (char file : CommandLineFileSwitches) {
    if (letter == file) return true;
  }
  return false;
}

// The switch that starts at `at` (a "-") in a word's switch line, or empty.
std::string_view SwitchAt(std::string_view line, std::size_t at) {
  // The result is a view into `line`, which must outlive it.
  if (line[at] != '-' || at + 1 >= line.size()) return {};
  const char next = line[at + 1];
  if (next == 'C' || next == 'R' || next == 'I' || next == '?' || IsFileSwitch(next)) {
    return line.substr(at, 2);
  }
  if (line.substr(at, 3) == "-23") return line.substr(at, 3);
  return {};
}

}  // namespace

bool WordHoldsSwitch(std::string_view word) {
  const std::string line = SwitchLine(word);
  // Every position is tried, because a switch counts in mid-word too: "AB/C" holds -C.
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (!SwitchAt(line, at).empty()) return true;
  }
  return false;
}

std::string SlashWordWarning(std::string_view word) {
  // A slash that only starts the word is an ordinary switch and needs no warning.
  if (word.find('/', 1) == std::string_view::npos) return "";
  const std::string line = SwitchLine(word);
  std::size_t carrier = std::string::npos;
  std::string read;
  for (std::size_t at = 0; at < line.size(); ++at) {
    const std::string_view found = SwitchAt(line, at);
    if (found.empty()) continue;
    std::string shown(found);
    // A file switch takes what follows it, up to the blank, as its file's name.
    if (IsFileSwitch(found[1])) {
      // The first file switch is kept, as SwitchFileName would find it.
      if (carrier == std::string::npos) carrier = at;
      shown += " (file " + platform::Cp437ToUtf8(FileNameOfSwitchAt(line, at)) + ")";
    }
    if (!read.empty()) read += ", ";
    read += shown;
  }
  if (carrier == std::string::npos) return "";
  // The search needs no end test, since IsFileSwitch has already found this letter in the list.
  // The switch letters and the option names must stay in the same order.
  std::size_t file = 0;
  while (CommandLineFileSwitches[file] != line[carrier + 1]) ++file;
  const std::string given = platform::Cp437ToUtf8(word);
  // Cut from the word as typed, because Linux paths are case-sensitive and `line` is in upper
  // case. If N is a file switch, "/tmp/new.txt" has its carrier at 4 and leaves "ew.txt".
  const std::string path = platform::Cp437ToUtf8(word.substr(carrier + 2));
  return Printable(given) + " is read as the switches " + Printable(read) +
         "; for a Linux path use " + std::string(CommandLineFileOptions[file]) + "=" +
         Printable(path);
}

}  // namespace kv::shell
