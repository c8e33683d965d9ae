// Which file on the disk a DOS name stands for, and whether the safe writer may replace it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace kv::platform {

// A file as the system knows it: two names with the same device and inode are one file,
// whatever their case, links or directories in between.
struct FileIdentity {
  std::uint64_t device = 0;  // on Windows the volume's serial number
  std::uint64_t inode = 0;   // on Windows the file index
  bool operator==(const FileIdentity&) const = default;
};

// The file `dosName` stands for (DOS name mapping, case-insensitive lookup, symbolic links
// followed), or nothing when no file is there.
std::optional<FileIdentity> IdentityOf(const Drives& drives, std::string_view dosName);

// Throws FileError naming a link and its owner when resolving `hostPath` (every component, and
// each link met on the way in its turn) would follow a link in a sticky directory that anyone may
// write which belongs neither to this process's user nor to the directory's owner: the rule of
// the kernel's protected_symlinks, kept whatever that setting says, for every path the program
// reads or writes. A loop of links is left to the call that uses the path.
//
// A directory on the way that is no link and belongs to this process's user or to root is
// looked at once: no one else may put a link in its place, and a link of its own the rule
// follows. The run's lookups start (NewRunLookups) and a change of the current directory
// forget them.
void RequireFollowableLinks(const std::string& hostPath);
void ForgetFollowedDirectories();

// The path a writer replaces for `hostPath`: when its last component is a symbolic link, the
// file the link leads to (through further links), so that the link stays a link; the path
// itself otherwise. A link whose target does not exist leads to where the target would be.
// Throws FileError naming `hostPath` for a loop of links, and naming a link and its owner when
// the link is in a sticky directory that anyone may write and belongs neither to this process's
// user nor to the directory's owner.
std::string LinkTarget(const std::string& hostPath);

// Empty when the safe writer may replace what is at `hostPath` (a regular file, or nothing);
// otherwise what is there instead, for the report: "a FIFO", "a directory", "a socket",
// "a character device", "a block device". A symbolic link is followed.
std::string NotReplaceable(const std::string& hostPath);

// Throws FileError naming the file when the safe writer may not replace what is at `dosName`:
// a FIFO, device, socket or directory is left as it is; and, as RequireFollowableLinks, when a
// link on the way may not be followed.
void RequireReplaceable(const Drives& drives, std::string_view dosName);

}  // namespace kv::platform
