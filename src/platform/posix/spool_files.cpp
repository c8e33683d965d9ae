/*
 * Wraps the POSIX file calls for creating, linking, moving, listing, appending to and reading
 * files. Most failures are thrown as a FileError with the path and the system's error text, but
 * KindAt and CreateExclusive turn some into plain results. RandomReader owns one descriptor; its
 * Open hands back a reason as text, which ReadSmallFile throws. A reader must be opened
 * successfully before it is read.
 */
#include "platform/spool_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/errors.h"

namespace kv::platform {
namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw FileError{path, std::strerror(error)};
}

}  // namespace

// Uses lstat, so a link is reported as itself even when its target is gone. Any lstat failure, a
// forbidden directory included, comes back as kNothing.
EntryKind KindAt(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return EntryKind::kNothing;
  if (S_ISLNK(info.st_mode)) return EntryKind::kLink;
  if (S_ISREG(info.st_mode)) return EntryKind::kRegular;
  if (S_ISDIR(info.st_mode)) return EntryKind::kDirectory;
  return EntryKind::kOther;
}

// Unlike MoveReplacing, link() fails when the target name is taken, so an existing file is never
// overwritten.
void LinkFile(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) != 0) {
    throw FileError{to, std::string(std::strerror(errno)) + " (linking " + from + ")"};
  }
}

// Creates each prefix in turn: "/a/b" makes "/a", then "/a/b". Starting at 1 keeps a leading slash
// from giving an empty name. The umask still narrows the mode.
void MakeDirectories(const std::string& path, unsigned mode) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), static_cast<mode_t>(mode)) == 0 || errno == EEXIST) continue;
    Fail(part, errno);
  }
  // EEXIST was accepted above even for a plain file, so the final path is checked here; stat lets
  // a link to a directory pass.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) Fail(path, errno);
  if (!S_ISDIR(info.st_mode)) Fail(path, ENOTDIR);
}

std::vector<std::string> ListDirectory(const std::string& path) {
  DIR* directory = opendir(path.c_str());
  if (directory == nullptr) Fail(path, errno);
  std::vector<std::string> names;
  // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
  // them apart.
  errno = 0;
  while (const dirent* entry = readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  const int error = errno;
  closedir(directory);
  if (error != 0) Fail(path, error);
  std::sort(names.begin(), names.end());
  return names;
}

// rename() swaps the name in one step, so a reader of the target sees either the old file or the
// new one.
void MoveReplacing(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) != 0) {
    throw FileError{from, std::string(std::strerror(errno)) + " (moving it to " + to + ")"};
  }
}

// Swappable by type only: what is moved, then where, as rename() takes them.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string MoveAside(const std::string& from, const std::string& directory) {
  const std::size_t slash = from.rfind('/');
  const std::string base = slash == std::string::npos ? from : from.substr(slash + 1);
  // Tries "name", "name.1" and so on up to "name.9999". Only a taken name leads to the next try;
  // any other error is thrown at once.
  for (int n = 0; n < 10000; ++n) {
    std::string to = directory + "/" + base;
    if (n > 0) to += "." + std::to_string(n);
    // A hard link takes a name only when it is free; the old name then goes.
    if (link(from.c_str(), to.c_str()) == 0) {
      if (unlink(from.c_str()) != 0) Fail(from, errno);
      return to;
    }
    if (errno != EEXIST) {
      throw FileError{from, std::string(std::strerror(errno)) + " (moving it to " + to + ")"};
    }
  }
  Fail(from, EEXIST);
}

// O_EXCL makes the check and the creation one step, so of several processes racing for a path just
// one gets true.
bool CreateExclusive(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    Fail(path, errno);
  }
  close(fd);
  return true;
}

void RemoveFile(const std::string& path) {
  if (unlink(path.c_str()) != 0) Fail(path, errno);
}

// Leaves the new line on a line of its own: if the file ends in "ab" without a newline, adding
// "cd" writes "\ncd\n". An empty file gets no leading newline.
void AppendLine(const std::string& path, std::string_view line) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) Fail(path, errno);
  std::string bytes;
  struct stat info {};
  char last = '\n';
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    Fail(path, error);
  }
  if (info.st_size > 0 && pread(fd, &last, 1, info.st_size - 1) != 1) last = '\n';
  if (last != '\n') bytes += '\n';
  bytes.append(line);
  bytes += '\n';
  std::size_t done = 0;
  // write() may take only part of the bytes, so the loop goes on from where it stopped.
  while (done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      const int error = errno;
      close(fd);
      Fail(path, error);
    }
    done += static_cast<std::size_t>(put);
  }
  const int synced = fsync(fd);
  // Saved before close() can overwrite it; the fsync error wins when both fail.
  const int error = errno;
  if (close(fd) != 0 || synced != 0) Fail(path, synced != 0 ? error : errno);
}

// The size is checked before memory is taken, and a file of exactly the limit passes. The result
// shrinks to what was read if the file got shorter meanwhile.
std::string ReadSmallFile(const std::string& path, std::size_t limit) {
  RandomReader reader;
  if (std::string why = reader.Open(path); !why.empty()) throw FileError{path, why};
  if (reader.Size() > limit) {
    throw DataError{path, "holds " + std::to_string(reader.Size()) + " bytes, more than " +
                              std::to_string(limit)};
  }
  std::string bytes(static_cast<std::size_t>(reader.Size()), '\0');
  bytes.resize(reader.Read(0, bytes.data(), bytes.size()));
  return bytes;
}

unsigned PermissionBits(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) Fail(path, errno);
  return static_cast<unsigned>(info.st_mode & 07777);
}

std::int64_t UnixSeconds() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
RandomReader::RandomReader(RandomReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), path_(std::move(other.path_)) {}

RandomReader& RandomReader::operator=(RandomReader&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
    path_ = std::move(other.path_);
  }
  return *this;
}

RandomReader::~RandomReader() {
  if (fd_ >= 0) close(fd_);
}

std::string RandomReader::Open(const std::string& path) {
  path_ = path;
  // No wait for a FIFO's writer, no link followed: a packet is a file, or it is refused.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? "is a symbolic link" : std::strerror(errno);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return "is not a regular file";
  }
  // The earlier descriptor is closed only once the new file has passed its checks.
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(info.st_size);
  return {};
}

// Reads at a given offset without moving a file position. Fewer than count bytes come back only at
// the end of the file: 4 asked at offset 8 of a 10-byte file give 2.
std::size_t RandomReader::Read(std::uint64_t offset, char* into, std::size_t count) const {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = pread(fd_, into + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail(path_, errno);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace kv::platform
