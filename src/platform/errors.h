// How the program ends from deep inside: small values thrown up to main.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace kv {

// Exit statuses, as the README lists them.
enum ExitStatus : int {
  kExitOk = 0,
  kExitUsage = 64,     // a refused option, or -C without an interactive terminal of 80 x 25
  kExitData = 65,      // a file shorter than its format or unreadable as data
  kExitNoInput = 66,   // VRN.CFG missing
  kExitSoftware = 70,  // anything else that went wrong (a thread the host would not start)
  kExitIo = 74,        // a file could not be opened, read, written or replaced
  kExitConfig = 78,    // KOL-VANE.CFG missing or of the wrong version
};

// The program is to end now with this status; whatever had to be said was said.
struct ProgramEnd {
  int status;
};

// A file could not be opened, read, written or replaced. `file` is the host path (UTF-8),
// `message` the system's error text; main prints "kol-vane: FILE: MESSAGE (from SOURCE)", the
// path made absolute, and ends with 74.
struct FileError {
  std::string file;
  std::string message;
  // What gave the run the file's name: "KOL-VANE.CFG line 9", "-A", "--view". Empty where
  // nothing the sysop set did, or the message says it already.
  std::string source = {};
  // `file` is a DOS name as the sysop gave it, not a host path: a drive no directory stands
  // for has none to show.
  bool dosName = false;
};

// A file was read but is shorter than its format or otherwise not usable as data. Reported
// like a FileError (the host path and what is wrong), ending with 65.
struct DataError {
  std::string file;
  std::string message;
  std::string source = {};
};

// Runs `body`; a file error escaping it that has no source yet gets `source`. Where a name is
// made is where its source is known, and the layers below only know the name.
template <typename Body>
decltype(auto) NamedBy(std::string_view source, Body&& body) {
  try {
    return std::forward<Body>(body)();
  } catch (FileError& error) {
    if (error.source.empty()) error.source = source;
    throw;
  } catch (DataError& error) {
    if (error.source.empty()) error.source = source;
    throw;
  }
}

// `text` for a one-line report on a terminal or in a log: control bytes (below 32, and 127)
// shown as ^@ ... ^_ and ^?, the way a terminal shows them typed. A file name taken from a
// configuration file may hold any byte; a line feed or an escape sequence in it must not break
// the line or rewrite the sysop's screen.
inline std::string Printable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) {
      shown += '^';
      shown += static_cast<char>(code ^ 0x40);
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace kv
