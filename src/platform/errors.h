// How the program ends from deep inside: small values thrown up to main.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace kv {

// Exit statuses, as the README lists them.
enum ExitStatus : int {
  kExitOk = 0,
  kExitUsage = 64,       // a refused option, or -C without an interactive terminal of 80 x 24
  kExitData = 65,        // a file shorter than its format or unreadable as data
  kExitNoInput = 66,     // VRN.CFG missing
  kExitSoftware = 70,    // anything else that went wrong (an unexpected refusal of the system)
  kExitCantCreate = 73,  // a file that must be new exists (a league key)
  kExitIo = 74,          // a file could not be opened, read, written or replaced
  kExitConfig = 78,      // KOL-VANE.CFG missing or of the wrong version
};

// The program is to end now with this status. `report`, when not empty, is the one line still
// to be said on standard error: main says it once the terminal is given back, where a line
// written while a screen is shown would be wiped with the screen.
struct ProgramEnd {
  int status;
  std::string report = {};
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

// A file that must be new (a league key) exists already; main ends with 73.
struct FileExistsError {
  std::string file;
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
// the line or rewrite the sysop's screen. The C1 controls (U+0080 to U+009F, such as CSI) are
// escape sequences too: in UTF-8 shown as <U+009B>, and a lone byte 0x80 to 0x9F that is no part
// of a UTF-8 character (an 8-bit terminal takes it for one) as <0x9B>.
inline std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<unsigned char>(text[i]);
    if (code < 32 || code == 127) {
      shown += '^';
      shown += static_cast<char>(code ^ 0x40);
      continue;
    }
    if (code == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        shown += std::string("<U+00") + kHex[next >> 4] + kHex[next & 15] + ">";
        ++i;
        continue;
      }
    }
    if (code >= 0xC2 && code <= 0xF4) {
      // A well-formed character is kept whole, its continuation bytes with it.
      std::size_t length = code < 0xE0 ? 2 : code < 0xF0 ? 3 : 4;
      std::size_t k = 1;
      while (k < length && i + k < text.size() &&
             (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80) {
        ++k;
      }
      if (k == length) {
        shown.append(text.substr(i, length));
        i += length - 1;
        continue;
      }
    }
    if (code >= 0x80 && code <= 0x9F) {
      shown += std::string("<0x") + kHex[code >> 4] + kHex[code & 15] + ">";
      continue;
    }
    shown += static_cast<char>(code);
  }
  return shown;
}

}  // namespace kv
