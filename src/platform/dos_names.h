// What both back ends of the file layer do alike with a DOS name: its components, its drive,
// its wildcards, and the names of the safe writer's temporary files. No host call here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

// An entry of a host directory: the directory ("" is the current one) and the name in it.
struct DirectoryEntry {
  const std::string& directory;
  const std::string& name;
};

// A backslash, or a slash as DOS also takes it.
bool IsSeparator(char c);
// The components between separators; repeated separators count as one.
std::vector<std::string> Components(std::string_view dosName);
// The components of a name on a drive with "." and ".." resolved as DOS resolves them: ".."
// of the drive's root is the root, so no name leads above the drive's directory.
std::vector<std::string> WithinDrive(const std::vector<std::string>& components);
// The index (0 for A) of the drive a name starts with, or -1.
int DriveIndex(std::string_view dosName);
// DOS wildcard match, ignoring case: "*" any run of characters, "?" any one character.
bool WildcardMatch(std::string_view pattern, std::string_view name);
// The system takes a name up to its first NUL: a name holding one would open or replace some
// other file. It names no file here, and opening or writing it fails as an invalid name.
bool HoldsNul(std::string_view name);

// The longest name a directory entry may have, in the host's units of a name (bytes of UTF-8
// on Linux, UTF-16 units on Windows): 255 on every file system the program meets.
inline constexpr std::size_t kEntryNameMax = 255;
// ".NAME.kv-": the start of every temporary file of the bulletin NAME (host name, UTF-8). A
// NAME of `baseUnits` host units too long to leave room for the rest is cut, at a character
// boundary, so that every name the system takes can be written.
struct TempBase {
  const std::string& name;
  std::size_t units;  // the name's length as the host counts it
};
std::string TempPrefix(TempBase base);
// Whether a directory entry is a temporary file of that prefix: the prefix and six letters
// or digits. A host whose names ignore case compares the prefix so.
enum class NameCase { Exact, Ignored };
bool IsTempName(const std::string& name, const std::string& prefix, NameCase nameCase);

}  // namespace kv::platform
