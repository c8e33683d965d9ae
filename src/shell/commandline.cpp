#include "shell/commandline.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "shell/options.h"

namespace kv::shell {
namespace {

// A character the code page lacks would become "?" in the DOS line, and "-?" is the console
// help: a word that cannot be held as it was typed is refused before the line is built.
void RequireCp437Word(const std::string& word) {
  const platform::LackedCharacter lacked = platform::FirstCharacterCp437Lacks(word);
  if (lacked.bytes.empty()) return;
  char code[16];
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
  return tail.find("/?") != std::string_view::npos || tail.find("-?") != std::string_view::npos;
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

std::string SwitchFileName(std::string_view switchLine, char letter) {
  const char key[2] = {'-', letter};
  std::size_t p = switchLine.find(std::string_view(key, 2));
  if (p == std::string_view::npos) return "";
  std::size_t start = p + 2;
  std::size_t blank = switchLine.find(' ', start);
  if (blank == std::string_view::npos) blank = switchLine.size();
  return std::string(switchLine.substr(start, blank - start));
}

}  // namespace kv::shell
