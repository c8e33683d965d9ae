/*
 * Takes DOS names apart, matches them against wildcards, makes and recognizes the names of
 * temporary files, and words the reports of file errors. Components yields the list that
 * WithinDrive resolves. TempPrefix and IsTempName belong together: a change to the shape of the
 * name must be made in both, and in kTempSuffix.
 */
#include "platform/dos_names.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace kv::platform {
namespace {

// ".kv-" and the six characters the host fills in.
constexpr std::size_t kTempSuffix = 10;

std::string Report(const std::string& shown, const std::string& message,
                   const std::string& source) {
  std::string line = "kol-vane: " + Printable(shown) + ": " + Printable(message);
  if (!source.empty()) line += " (from " + Printable(source) + ")";
  return line;
}

}  // namespace

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

std::vector<std::string> Components(std::string_view dosName) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : dosName) {
    if (IsSeparator(c)) {
      // Empty parts are dropped, so a leading or trailing separator leaves no trace in the result.
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

std::vector<std::string> WithinDrive(const std::vector<std::string>& components) {
  std::vector<std::string> kept;
  for (const std::string& component : components) {
    if (component == ".") continue;
    if (component == "..") {
      // With nothing kept, the ".." is merely dropped: X, .., .., B gives B.
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(component);
  }
  return kept;
}

int DriveIndex(std::string_view dosName) {
  if (dosName.size() < 2 || dosName[1] != ':') return -1;
  const char letter = dosName[0];
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  return -1;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || UpperCase(static_cast<unsigned char>(pattern[p])) ==
                                  UpperCase(static_cast<unsigned char>(name[n])))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // Remembers the latest star and lets it match nothing at first.
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the latest star takes one more character and matching resumes behind it.
      // With "*B" and "ABB" the first B ends the pattern too early, so the star grows to "AB" and
      // the last B matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?' || pattern[p] == '.')) {
    // "NAME.*" also matches "NAME", as on DOS.
    ++p;
  }
  return p == pattern.size();
}

bool HoldsNul(std::string_view name) {
  return name.find('\0') != std::string_view::npos;
}

std::string TempPrefix(TempBase base) {
  std::size_t keep = base.name.size();
  if (1 + base.units + kTempSuffix > kEntryNameMax) {
    // Leaves 255 - 1 - 10 = 244 bytes. A UTF-16 unit takes at least one byte of UTF-8, so this
    // fits in either way of counting, and a name that gets here is longer than 244 bytes. The loop
    // then steps back off continuation bytes.
    keep = kEntryNameMax - 1 - kTempSuffix;
    while (keep > 0 && (static_cast<unsigned char>(base.name[keep]) & 0xC0) == 0x80) --keep;
  }
  return "." + base.name.substr(0, keep) + ".kv-";
}

bool IsTempName(const std::string& name, const std::string& prefix, NameCase nameCase) {
  // Checked first, so that exactly six characters remain for the test at the end.
  if (name.size() != prefix.size() + 6) return false;
  const std::string start = name.substr(0, prefix.size());
  if (nameCase == NameCase::Exact ? start != prefix : !EqualIgnoringCase(start, prefix)) {
    return false;
  }
  return std::all_of(
      name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      });
}

std::string VerbatimName(std::string_view hostPath) {
  return kVerbatimMark + std::string(hostPath);
}

bool IsVerbatim(std::string_view name) {
  return !name.empty() && name.front() == kVerbatimMark;
}

std::string FileReport(const FileError& error) {
  // A DOS name is shown as given; only a host path goes through ShownPath.
  return Report(error.dosName ? error.file : ShownPath(error.file), error.message, error.source);
}

std::string FileReport(const DataError& error) {
  return Report(ShownPath(error.file), error.message, error.source);
}

}  // namespace kv::platform
