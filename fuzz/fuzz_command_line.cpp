// The command line: any arguments (split at NUL bytes, any bytes, malformed UTF-8 included)
// must give a switch line and file names without undefined behaviour, and the switch line must
// keep its shape.
#include <algorithm>
#include <string>
#include <vector>

#include "check.h"
#include "platform/cp437.h"
#include "shell/dos_command_line.h"
#include "shell/long_options.h"
#include "shell/program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv;
  std::vector<std::string> arguments{"kol-vane"};
  std::string argument;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(argument);
      argument.clear();
    } else {
      argument += static_cast<char>(data[i]);
    }
  }
  arguments.push_back(argument);
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());

  // The long options come off first; what is left never holds one, unless after "--".
  std::vector<std::string> dosArguments;
  try {
    const shell::Arguments parted =
        shell::ParseArguments(static_cast<int>(argv.size()), argv.data());
    dosArguments = parted.dosArguments;
    std::size_t ended = arguments.size();
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      if (arguments[i] == "--") {
        ended = i;
        break;
      }
    }
    if (ended == arguments.size()) {
      for (const std::string& a : dosArguments) {
        fuzz::Check(a.rfind("--", 0) != 0, "a long option left among the DOS arguments");
      }
    }
    for (const std::string& value : parted.options.drives) {
      try {
        (void)shell::ParseDriveMapping(value);
      } catch (const shell::UsageError&) {
      }
    }
  } catch (const shell::UsageError& error) {
    fuzz::Check(!error.message.empty() && error.message.find('\n') == std::string::npos,
                "a refusal that is not one line");
  }
  // A word the code page cannot hold is refused whole; otherwise no character became "?".
  std::string tail;
  try {
    tail = shell::CommandTail(static_cast<int>(argv.size()), argv.data());
  } catch (const shell::UsageError& error) {
    bool lacking = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      if (!platform::FirstCharacterCp437Lacks(arguments[i]).bytes.empty()) lacking = true;
    }
    fuzz::Check(lacking, "a word refused that the code page holds");
    fuzz::Check(!error.message.empty() && error.message.find('\n') == std::string::npos,
                "a refusal that is not one line");
    return 0;
  }
  std::size_t marks = 0;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    for (char c : arguments[i]) marks += c == '?' ? 1 : 0;
  }
  fuzz::Check(static_cast<std::size_t>(std::count(tail.begin(), tail.end(), '?')) == marks,
              "a character that became a question mark");
  const bool help = shell::IsHelpRequest(tail);
  // A question mark after a switch character anywhere, or an h switch as a word of its own.
  bool asked = tail.find("/?") != std::string::npos || tail.find("-?") != std::string::npos;
  const std::string spaced = " " + tail + " ";
  for (const char* word : {" -h ", " -H ", " /h ", " /H "}) {
    if (spaced.find(word) != std::string::npos) asked = true;
  }
  fuzz::Check(help == asked, "help request test");
  const std::string line = shell::SwitchLine(tail);
  fuzz::Check(line.size() == tail.size() + 1 && line.back() == ' ', "switch line length");
  fuzz::Check(line.find('/') == std::string::npos, "a slash left in the switch line");
  for (const char* name : {"-C", "-R", "-I", "-23"}) (void)shell::HasSwitch(line, name);
  for (char letter : shell::CommandLineFileSwitches) {
    const std::string name = shell::SwitchFileName(line, letter);
    fuzz::Check(name.find(' ') == std::string::npos, "a blank inside a file name");
    if (!name.empty()) {
      const std::string key = std::string("-") + letter + name + " ";
      fuzz::Check(line.find(key) != std::string::npos, "file name not after its switch");
    }
  }
  return 0;
}
