// The host calls of a mailer's directories: the spool a league keeps, the inbound a mailer
// fills and the outbound it sends from. Plain paths (UTF-8, as given), no DOS lookups: these
// directories belong to the mailer, not to the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

enum class EntryKind { kNothing, kRegular, kDirectory, kLink, kOther };

// What is at `path`, a link not followed.
EntryKind KindAt(const std::string& path);

// Makes `path` and every directory on the way that is missing, new ones with `mode` (0700 for
// a spool, the league's own). FileError when one cannot be made or is no directory.
void MakeDirectories(const std::string& path, unsigned mode = 0700);

// A second name for a file (a hard link): each flow file's "^" line then deletes its own.
void LinkFile(const std::string& from, const std::string& to);

// The names in a directory (no "." and ".."), sorted. FileError when it cannot be listed.
std::vector<std::string> ListDirectory(const std::string& path);

// Renames `from` to `to`, replacing what is at `to`. FileError naming `from` on failure.
void MoveReplacing(const std::string& from, const std::string& to);

// Renames `from` into `directory` under its own name, or with ".1", ".2" ... appended where
// that name is taken: nothing there is ever replaced. The new path; FileError on failure.
std::string MoveAside(const std::string& from, const std::string& directory);

// Makes `path` as a new empty file, exclusively: false when something is there already.
// FileError for any other failure.
bool CreateExclusive(const std::string& path);

// Removes a file the run made itself (a mailer's lock); FileError on failure.
void RemoveFile(const std::string& path);

// Appends `line` and a line end to `path` (made when missing, mode as a plain create gives),
// after a line end of its own when the file does not end with one; flushed to the disk.
void AppendLine(const std::string& path, std::string_view line);

// A whole small file (a key, a sequence number): FileError when it cannot be read,
// DataError when it holds more than `limit` bytes.
std::string ReadSmallFile(const std::string& path, std::size_t limit);

// The permission bits of a file, a link followed; FileError when it cannot be looked at.
unsigned PermissionBits(const std::string& path);

// The seconds since 1970 on the system clock.
std::int64_t UnixSeconds();

// A file read at any offset: a regular file opened without following a link and without
// waiting for a writer. Moves, never copies; closes itself.
class RandomReader {
 public:
  RandomReader() = default;
  RandomReader(RandomReader&& other) noexcept;
  RandomReader& operator=(RandomReader&& other) noexcept;
  ~RandomReader();

  // Opens `path`; an empty text, or why it cannot be read: "is a symbolic link", "is not a
  // regular file", the system's error.
  std::string Open(const std::string& path);
  std::uint64_t Size() const { return size_; }
  // Up to `count` bytes at `offset`; fewer only at the end. FileError on a failed read.
  std::size_t Read(std::uint64_t offset, char* into, std::size_t count) const;
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::string path_;
};

}  // namespace kv::platform
