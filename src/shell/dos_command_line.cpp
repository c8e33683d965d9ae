#include "shell/dos_command_line.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "shell/long_options.h"
#include "shell/program.h"

namespace kv::shell {
namespace {

// A character the code page lacks would become "?" in the DOS line, and "-?" is the console
// help: a word that cannot be held as it was typed is refused before the line is built.
void RequireCp437Word(const std::string& word) {
  const platform::LackedCharacter lacked = platform::FirstCharacterCp437Lacks(word);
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
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return CommandTail(arguments);
}

std::string CommandTail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    RequireCp437Word(arguments[i]);
    if (i > 0) tail += ' ';
    tail += arguments[i];
  }
  return platform::Utf8ToCp437(tail);
}

bool IsHelpRequest(std::string_view tail) {
  if (tail.find("/?") != std::string_view::npos || tail.find("-?") != std::string_view::npos) {
    return true;
  }
  for (const std::string& word : CommandWords(tail)) {
    if (word == "-h" || word == "-H" || word == "/h" || word == "/H") return true;
  }
  return false;
}

std::string SwitchLine(std::string_view tail) {
  std::string line = platform::UpperCaseText(tail) + " ";
  for (char& c : line) {
    if (c == '/') c = '-';
  }
  return line;
}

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

std::string SwitchFileName(std::string_view switchLine, char letter) {
  const char key[2] = {'-', letter};
  const std::size_t p = switchLine.find(std::string_view(key, 2));
  if (p == std::string_view::npos) return "";
  return FileNameOfSwitchAt(switchLine, p);
}

std::vector<std::string> CommandWords(std::string_view tail) {
  std::vector<std::string> words;
  std::size_t start = 0;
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
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (!SwitchAt(line, at).empty()) return true;
  }
  return false;
}

std::string SlashWordWarning(std::string_view word) {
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
      if (carrier == std::string::npos) carrier = at;
      shown += " (file " + platform::Cp437ToUtf8(FileNameOfSwitchAt(line, at)) + ")";
    }
    if (!read.empty()) read += ", ";
    read += shown;
  }
  if (carrier == std::string::npos) return "";
  if (IsLinuxAbsolutePath(word)) {
    // The letter after the first slash is the path's, not a switch the sysop chose.
    return Printable(platform::Cp437ToUtf8(word)) + " is read as the switches " + Printable(read) +
           "; a Linux path goes with the long option of its bulletin ('kol-vane --help' lists "
           "them)";
  }
  std::size_t file = 0;
  while (CommandLineFileSwitches[file] != line[carrier + 1]) ++file;
  const std::string given = platform::Cp437ToUtf8(word);
  const std::string path = platform::Cp437ToUtf8(word.substr(carrier + 2));
  return Printable(given) + " is read as the switches " + Printable(read) +
         "; for a Linux path use " + std::string(CommandLineFileOptions[file]) + "=" +
         Printable(path);
}

namespace {

// The file switch's index in CommandLineFileSwitches when the word starts with one ("-a",
// "/N"), or -1.
int FileSwitchStarting(std::string_view word) {
  if (word.size() < 2 || (word[0] != '-' && word[0] != '/')) return -1;
  const char letter = static_cast<char>(platform::UpperCase(static_cast<unsigned char>(word[1])));
  for (std::size_t i = 0; i < CommandLineFileSwitches.size(); ++i) {
    if (CommandLineFileSwitches[i] == letter) return static_cast<int>(i);
  }
  return -1;
}

// What a piece between slashes is to the DOS line: a switch alone, a file switch with a name
// on a drive ("/Nc:/bbs/rank.ans", the rest is that name), or neither.
enum class Piece { Switch, FileOnDrive, Other };
Piece PieceOf(std::string_view component) {
  const std::string upper = platform::UpperCaseText(component);
  if (upper == "C" || upper == "R" || upper == "I" || upper == "23" || upper == "?") {
    return Piece::Switch;
  }
  const bool drive = upper.size() == 3 && upper[1] >= 'A' && upper[1] <= 'Z' && upper[2] == ':';
  return drive && FileSwitchStarting("/" + upper) >= 0 ? Piece::FileOnDrive : Piece::Other;
}

// The same for a word that ends in a file switch ("-N", "-R-N"): its name is empty.
int FileSwitchEnding(std::string_view word) {
  if (word.size() < 2) return -1;
  const std::string line = SwitchLine(word.substr(word.size() - 2));
  return SwitchAt(line, 0).empty() ? -1 : FileSwitchStarting(word.substr(word.size() - 2));
}

std::string SwitchName(int file) {
  return std::string("-") + CommandLineFileSwitches[static_cast<std::size_t>(file)];
}

bool StartsSwitch(std::string_view word) {
  return !word.empty() && (word[0] == '-' || word[0] == '/');
}

}  // namespace

bool IsLinuxAbsolutePath(std::string_view text) {
  if (text.empty() || text[0] != '/') return false;
  std::vector<std::string_view> components;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) components.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (components.size() < 2) return false;
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    const Piece piece = PieceOf(components[i]);
    if (piece != Piece::Switch) return piece == Piece::Other;
  }
  return false;
}

std::string LinuxPathRefusal(WordAndNext words) {
  const std::string_view word = words.word;
  const std::string_view next = words.next;
  const int own = FileSwitchStarting(word);
  if (own >= 0 && IsLinuxAbsolutePath(word.substr(2))) {
    const std::string path = platform::Cp437ToUtf8(word.substr(2));
    return Printable(platform::Cp437ToUtf8(word)) + ": " + SwitchName(own) +
           " takes a DOS name, and the DOS line reads this Linux path as switches of its own; "
           "for a Linux path use " +
           std::string(CommandLineFileOptions[static_cast<std::size_t>(own)]) + "=" +
           Printable(path);
  }
  const int ending = FileSwitchEnding(word);
  if (ending < 0 || !IsLinuxAbsolutePath(next)) return "";
  const std::string path = platform::Cp437ToUtf8(next);
  return Printable(platform::Cp437ToUtf8(word)) + " " + Printable(path) + ": the blank ends " +
         SwitchName(ending) +
         "'s file name, and the DOS line reads this Linux path as switches of its own; for a "
         "Linux path use " +
         std::string(CommandLineFileOptions[static_cast<std::size_t>(ending)]) + "=" +
         Printable(path);
}

std::string BlankAfterSwitchWarning(WordAndNext words) {
  const std::string_view word = words.word;
  const std::string_view next = words.next;
  const int file = FileSwitchEnding(word);
  if (file < 0 || next.empty() || StartsSwitch(next)) return "";
  const std::string name = Printable(platform::Cp437ToUtf8(next));
  const std::string start = Printable(platform::Cp437ToUtf8(word)) + " " + name + ": " +
                            SwitchName(file) + " names no file, as the blank ends its name; ";
  // Joined to the switch, a slash in the name would start more switches.
  if (next.find('/') != std::string_view::npos) {
    return start + "for a Linux path use " +
           std::string(CommandLineFileOptions[static_cast<std::size_t>(file)]) + "=" + name;
  }
  return start + "write " + SwitchName(file) + name + " (no blank after " + SwitchName(file) + ")";
}

std::string PassedOverWarning(std::string_view word) {
  std::string dashes = SwitchLine(word);
  dashes.pop_back();  // the blank SwitchLine ends with
  std::vector<std::string> pieces;
  bool holdsSwitch = false;
  std::size_t at = 0;
  while (at < dashes.size()) {
    const std::string_view found = SwitchAt(dashes, at);
    if (!found.empty()) {
      holdsSwitch = true;
      if (IsFileSwitch(found[1])) break;  // the rest is the file's name
      at += found.size();
      continue;
    }
    std::size_t end = at + 1;
    while (end < dashes.size() && SwitchAt(dashes, end).empty()) ++end;
    // A dash or slash more before or after a switch ("--N", "-R-") changes nothing.
    if (dashes.find_first_not_of('-', at) < end) {
      pieces.push_back(Printable(platform::Cp437ToUtf8(word.substr(at, end - at))));
    }
    at = end;
  }
  if (!holdsSwitch || pieces.empty()) return "";
  std::string text;
  for (const std::string& piece : pieces) text += (text.empty() ? "'" : ", '") + piece + "'";
  return Printable(platform::Cp437ToUtf8(word)) + ": " + text +
         (pieces.size() == 1 ? " is no switch" : " are no switches") + ": passed over";
}

}  // namespace kv::shell
