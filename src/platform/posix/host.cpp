// The file layer's host calls on Linux (and any POSIX system with flock and extended
// attributes): system calls only, the decisions are the file layer's.
#include "platform/host.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace kv::platform {
namespace {

HostStat::Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return HostStat::Kind::Regular;
  if (S_ISDIR(mode)) return HostStat::Kind::Directory;
  if (S_ISLNK(mode)) return HostStat::Kind::Link;
  if (S_ISFIFO(mode)) return HostStat::Kind::Fifo;
  if (S_ISSOCK(mode)) return HostStat::Kind::Socket;
  if (S_ISCHR(mode)) return HostStat::Kind::CharDevice;
  if (S_ISBLK(mode)) return HostStat::Kind::BlockDevice;
  return HostStat::Kind::Other;
}

// Copies what stat, lstat or fstat found. The mask drops the file type from the mode, so 0100644
// becomes 0644, while the set-id and sticky bits stay. A directory with mode 1777 comes out as
// sharedSticky.
HostStat StatOf(const struct stat& info) {
  HostStat stat;
  stat.kind = KindOf(info.st_mode);
  stat.device = static_cast<std::uint64_t>(info.st_dev);
  stat.inode = static_cast<std::uint64_t>(info.st_ino);
  stat.mode = info.st_mode & 07777;
  stat.owner = info.st_uid;
  stat.group = info.st_gid;
  stat.links = info.st_nlink;
  stat.size = static_cast<std::uint64_t>(info.st_size);
  stat.sharedSticky = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
  return stat;
}

// Turns a 0 or -1 result into a HostError. The system call goes directly in as the argument, so
// that no other call can change errno before it is read here.
HostError ErrorOf(int result) {
  return result == 0 ? 0 : errno;
}

// Owns up to two descriptors of one open file: fd_ does the work until EndWriting closes it, and
// lockFd_ then keeps the lock until the object is destroyed.
class PosixFile final : public HostFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) close(fd_);
    if (lockFd_ >= 0) close(lockFd_);
  }

  // A second descriptor of the same open file, that holds the lock once writing has ended.
  HostError HoldLock() {
    // A flock lock belongs to the open file that duplicated descriptors share, so it lasts until
    // the last of them is closed. Without this duplicate, the close in EndWriting would give the
    // lock up.
    lockFd_ = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    return lockFd_ < 0 ? errno : 0;
  }

  HostRead Read(unsigned char* into, std::size_t room) override {
    for (;;) {
      const ssize_t got = read(fd_, into, room);
      if (got >= 0) return {static_cast<std::size_t>(got), 0, false};
      // EAGAIN comes from a FIFO opened with O_NONBLOCK that has a writer but no data yet. It must
      // not look like got == 0 without `again`, which means the end.
      if (errno == EINTR || errno == EAGAIN) return {0, 0, true};
      return {0, errno, false};
    }
  }
  int Handle() const override { return fd_; }
  bool IsStream() const override {
    struct stat info {};
    return fstat(fd_, &info) == 0 && !S_ISREG(info.st_mode);
  }
  HostError TryLock(bool& busy) override {
    busy = false;
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return 0;
    // An interrupted attempt counts as busy as well. The error is returned in both cases, so
    // `busy` is what tells a held lock from a real failure.
    busy = errno == EWOULDBLOCK || errno == EINTR;
    return errno;
  }

  HostError Write(const char* bytes, std::size_t count, std::size_t& put) override {
    put = 0;
    // write() may take less than it was given: if 60 of 100 bytes go, the next round starts at
    // byte 60 with 40 left. On an error `put` still holds what went before it.
    while (put < count) {
      const ssize_t wrote = write(fd_, bytes + put, count - put);
      if (wrote < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      // A write that takes nothing and reports no error would keep this loop going for ever, so it
      // becomes an I/O error.
      if (wrote == 0) return EIO;
      put += static_cast<std::size_t>(wrote);
    }
    return 0;
  }
  void StartSync(std::uint64_t from, std::uint64_t count) override {
    // Starts the write-out without waiting for it and ignores the result. To this call a count of
    // 0 means up to the end of the file.
    sync_file_range(fd_, static_cast<off_t>(from), static_cast<off_t>(count),
                    SYNC_FILE_RANGE_WRITE);
  }
  HostError Sync() override { return ErrorOf(fsync(fd_)); }
  HostError EndWriting() override {
    const int fd = fd_;
    // Cleared before the close, because Linux frees the descriptor even when close reports an
    // error; a second close in the destructor could hit an unrelated file that got the same
    // number. Writing, syncing and changing attributes through fd_ have to come before this.
    fd_ = -1;
    return ErrorOf(close(fd));
  }

  HostError Stat(HostStat& info) override {
    struct stat got {};
    if (fstat(fd_, &got) != 0) return errno;
    info = StatOf(got);
    return 0;
  }
  // A change of owner can clear the set-user-ID and set-group-ID bits, so Chmod belongs after this
  // call.
  HostError Chown(std::uint32_t owner, std::uint32_t group) override {
    return ErrorOf(fchown(fd_, owner, group));
  }
  HostError ChangeGroup(std::uint32_t group) override {
    // An owner of -1 tells fchown to leave the owner as it is.
    return ErrorOf(fchown(fd_, static_cast<uid_t>(-1), group));
  }
  HostError Chmod(unsigned mode) override { return ErrorOf(fchmod(fd_, mode)); }
  HostError RemoveAccessAcl() override {
    // ENODATA means the file has no such ACL and ENOTSUP that its file system keeps none; either
    // way there is nothing left to remove.
    if (fremovexattr(fd_, kAccessAclAttribute) == 0 || errno == ENODATA || errno == ENOTSUP) {
      return 0;
    }
    return errno;
  }
  HostError SetAttribute(const HostAttribute& attribute) override {
    return ErrorOf(
        fsetxattr(fd_, attribute.name.c_str(), attribute.value.data(), attribute.value.size(), 0));
  }

 private:
  int fd_;
  int lockFd_ = -1;
};

// An inode number is unique only within its device, so both have to match.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

class PosixHost final : public Host {
 public:
  bool NamesIgnoreCase() const override { return false; }
  bool RealDrives() const override { return false; }
  bool StickyDirectories() const override { return true; }
  bool IsSeparator(char c) const override { return c == '/'; }
  std::string Join(const std::string& directory, const std::string& name) const override {
    if (directory.empty()) return name;
    // The root already ends in its separator; without this case "/" and "a" would give "//a".
    if (directory == "/") return "/" + name;
    return directory + "/" + name;
  }
  std::size_t DirectoryLength(const std::string& path) const override {
    // For "/a/b.cfg" the last slash is at 2, so the length is 3 and the directory part "/a/". A
    // bare "b.cfg" gives 0.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
  }
  std::size_t RootLength(const std::string& path) const override {
    return !path.empty() && path.front() == '/' ? 1 : 0;
  }
  std::string DriveRoot(char /*letter*/) const override { return "/"; }
  std::size_t NameUnits(const std::string& name) const override { return name.size(); }
  std::string ErrorText(HostError error) const override { return std::strerror(error); }
  HostError Known(KnownError error) const override {
    // In the order of KnownError.
    constexpr HostError kKnown[] = {EINVAL, ENOENT, EISDIR, ENOTDIR, ELOOP, EIO, EACCES, EEXIST};
    // The enum value is the index, so a new KnownError needs its code added at the same place in
    // the table.
    return kKnown[static_cast<int>(error)];
  }
  bool IsMissing(HostError error) const override { return error == ENOENT || error == ENOTDIR; }
  bool IsDenied(HostError error) const override { return error == EACCES || error == EPERM; }
  bool IsBusy(HostError /*error*/) const override { return false; }
  std::string ReadOnlyHint() const override { return "chmod u+w allows the save"; }
  std::string HomeDirectory() const override {
    const char* home = std::getenv("HOME");
    return home == nullptr ? "" : home;
  }

  HostError Absolute(const std::string& path, std::string& absolute) override {
    if (!path.empty() && path.front() == '/') {
      absolute = path;
      return 0;
    }
    char* current = getcwd(nullptr, 0);
    if (current == nullptr) return errno;
    // An empty path skips Join, which would leave a slash at the end of the current directory.
    absolute = path.empty() ? std::string(current) : Join(current, path);
    std::free(current);
    return 0;
  }
  HostError ChangeDirectory(const std::string& path) override {
    return ErrorOf(chdir(path.c_str()));
  }
  HostError Stat(const std::string& path, HostStat& info) override {
    struct stat got {};
    if (stat(path.c_str(), &got) != 0) return errno;
    info = StatOf(got);
    return 0;
  }
  HostError StatLink(const std::string& path, HostStat& info) override {
    struct stat got {};
    if (lstat(path.c_str(), &got) != 0) return errno;
    info = StatOf(got);
    return 0;
  }
  // Opened as a file first, so that the open is a call of its own, which a fault injector sees.
  HostError List(const std::string& directory, std::vector<std::string>& names) override {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // Once this succeeds the descriptor belongs to `dir` and closedir closes it; after a failure
    // it is still ours to close.
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
      const int error = errno;
      close(fd);
      return error;
    }
    for (;;) {
      // readdir returns null both at the end and on an error, and leaves errno alone at the end.
      // Clearing it before each call lets the check after the loop tell the two apart. Names read
      // before an error stay in `names`.
      errno = 0;
      const dirent* entry = readdir(dir);
      if (entry == nullptr) break;
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(std::move(name));
    }
    const int error = errno;
    closedir(dir);
    return error;
  }
  std::string EntryName(const std::string& path) override {
    struct stat info {};
    // lstat, so that a link leading nowhere still counts as an entry. Case matters on this host,
    // so a name that is found is already spelled as the directory holds it.
    if (lstat(path.c_str(), &info) != 0) return "";
    return path.substr(DirectoryLength(path));
  }
  HostError ReadLink(const std::string& path, std::string& target) override {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return errno;
    // Some links, such as those in /proc, report size 0, hence PATH_MAX. The extra byte shows a
    // cut-off target: for a size of 10 the buffer holds 11, and a result of 11 means the link has
    // grown since lstat and may be incomplete.
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1,
                     '\0');
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return errno;
    if (length == 0 || static_cast<std::size_t>(length) >= link.size()) return ENAMETOOLONG;
    link.resize(static_cast<std::size_t>(length));
    target = std::move(link);
    return 0;
  }
  std::string OwnerName(std::uint32_t owner) override {
    std::string buffer(16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    // The strings of the entry lie in `buffer`, so the name is copied out by the return. An
    // unknown owner, or an entry too big for the buffer, gives an empty name.
    if (getpwuid_r(owner, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
      return found->pw_name;
    }
    return "";
  }
  std::uint32_t ProcessOwner() override { return geteuid(); }
  HostError MaySearch(const std::string& directory) override {
    return ErrorOf(access(directory.c_str(), X_OK));
  }
  // Tries the open itself and reports a refusal of access; other errors, such as a missing
  // directory, give 0.
  HostError MayList(const std::string& directory) override {
    DIR* dir = opendir(directory.c_str());
    if (dir != nullptr) {
      closedir(dir);
      return 0;
    }
    return errno == EACCES ? EACCES : 0;
  }
  bool MayWrite(const std::string& path) override { return access(path.c_str(), W_OK) == 0; }
  std::vector<HostAttribute> CarriedAttributes(const std::string& path) override;

  HostError OpenRead(const std::string& path, bool waiting,
                     std::unique_ptr<HostFile>& file) override {
    // Without O_NONBLOCK the open of a FIFO would block until a writer came. With it, reads report
    // `again` and the caller can use WaitReadable.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | (waiting ? O_NONBLOCK : 0));
    if (fd < 0) return errno;
    file = std::make_unique<PosixFile>(fd);
    return 0;
  }
  // Swappable by type only: the descriptor, then the wait, as poll() takes them.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
  bool WaitReadable(int handle, int milliseconds) override {
    pollfd ready{handle, POLLIN, 0};
    // poll also reports a hang-up or error that was not asked for, so the writer's end counts as
    // ready. A signal cuts a timed wait short with false, while the endless wait below starts
    // again.
    if (milliseconds >= 0) return poll(&ready, 1, milliseconds) > 0;
    int result = 0;
    while ((result = poll(&ready, 1, -1)) < 0 && errno == EINTR) {
    }
    return result > 0;
  }
  void Sleep(int milliseconds) override {
    // 1500 ms becomes 1 s and 500,000,000 ns. A signal can end the sleep early.
    timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
    nanosleep(&pause, nullptr);
  }

  unsigned NewFileMode() override {
    // The mask can be read only by setting it, so it is set and put straight back, once per
    // process; a later change of the mask is not seen. A mask of 022 gives 0644.
    static const mode_t mode = [] {
      const mode_t mask = umask(0);
      umask(mask);
      return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
  }
  HostError CreateTemporary(const std::string& directory, const std::string& prefix,
                            std::string& path, std::unique_ptr<HostFile>& file,
                            bool& vanished) override;
  bool RemoveIfStale(const std::string& path) override;
  void DropTemporary(std::unique_ptr<HostFile> file, const std::string& path) override {
    // Removed while still locked, so no other run takes the name for a stale one meanwhile.
    if (!path.empty()) unlink(path.c_str());
    file.reset();
  }
  HostError Replace(std::unique_ptr<HostFile>& /*file*/, const std::string& from,
                    const std::string& onto, const ReplacedFile& /*old*/) override {
    // rename swaps the name in one step, so `onto` is the old file or the new one at every moment.
    // Both paths must be on one file system. The open file is left alone, and with it the lock.
    return ErrorOf(rename(from.c_str(), onto.c_str()));
  }
  HostError LinkNew(const std::string& from, const std::string& onto) override {
    // link fails with EEXIST where the name is taken, even by a dangling link. On success `from`
    // still exists as a second name of the file.
    return ErrorOf(link(from.c_str(), onto.c_str()));
  }
  HostError SyncDirectory(const std::string& directory) override {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A directory that may be written but not read cannot be opened here, and that does not count
    // as a failure. Nor does EINVAL below, from file systems that cannot sync a directory.
    if (fd < 0) return 0;
    const int result = fsync(fd);
    const int error = errno;
    close(fd);
    return result != 0 && error != EINVAL ? error : 0;
  }
  void RemoveNow(const char* path, std::intptr_t /*handle*/) override { unlink(path); }
};

// The access ACL and the user's own attributes; the others belong to the system (security
// labels, capabilities) or to privileged programs.
bool Carried(std::string_view name) {
  return name == kAccessAclAttribute || name.starts_with("user.");
}

std::vector<HostAttribute> PosixHost::CarriedAttributes(const std::string& path) {
  std::vector<HostAttribute> attributes;
  // The first call asks for the size of the name list, the second fetches it. Any failure gives an
  // empty list, not an error.
  const ssize_t size = listxattr(path.c_str(), nullptr, 0);
  if (size <= 0) return attributes;
  std::string names(static_cast<std::size_t>(size), '\0');
  const ssize_t listed = listxattr(path.c_str(), names.data(), names.size());
  if (listed <= 0) return attributes;
  names.resize(static_cast<std::size_t>(listed));
  // The names follow one another, each ended by a NUL. For "user.a" and "user.bc" the list is 15
  // bytes long and `at` goes 0, 7, 15, where the loop ends.
  for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    const std::string name = names.c_str() + at;
    if (!Carried(name)) continue;
    const ssize_t length = getxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (length < 0) continue;
    std::string value(static_cast<std::size_t>(length), '\0');
    const ssize_t got = getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    // An attribute that was removed or grew since its size was asked for is left out; one that
    // shrank is cut to its new length below.
    if (got < 0) continue;
    value.resize(static_cast<std::size_t>(got));
    attributes.push_back({name, std::move(value)});
  }
  return attributes;
}

HostError PosixHost::CreateTemporary(const std::string& directory, const std::string& prefix,
                                     std::string& path, std::unique_ptr<HostFile>& file,
                                     bool& vanished) {
  vanished = false;
  // Nothing is put between the parts, so `directory` must end in its separator, as DirectoryLength
  // cuts it. mkostemp then writes the chosen letters over the X's in `path` itself.
  path = directory + prefix + "XXXXXX";
  const int made = mkostemp(path.data(), O_CLOEXEC);
  if (made < 0) return errno;
  // Where the system keeps no locks, none is taken; nor can another run then take this file
  // for a stale one.
  flock(made, LOCK_EX);
  auto opened = std::make_unique<PosixFile>(made);
  struct stat own {};
  struct stat named {};
  // Between mkostemp and flock another run's RemoveIfStale can lock the file and unlink it. The
  // name is therefore compared with the open file once the lock is held; on a mismatch `file`
  // stays unset and the result is 0, so callers must look at `vanished`.
  if (fstat(made, &own) != 0 || lstat(path.c_str(), &named) != 0 || !SameFile(own, named)) {
    vanished = true;
    return 0;
  }
  if (const HostError error = opened->HoldLock(); error != 0) {
    unlink(path.c_str());
    return error;
  }
  file = std::move(opened);
  return 0;
}

bool PosixHost::RemoveIfStale(const std::string& path) {
  // O_NOFOLLOW refuses a link under this name, and O_NONBLOCK keeps a FIFO from blocking the open
  // before the check for a regular file below.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened {};
  struct stat named {};
  // Locked while this run holds it, and removed only while the name is still that file.
  const bool removed = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                       flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(path.c_str(), &named) == 0 &&
                       SameFile(opened, named) && unlink(path.c_str()) == 0;
  // Gives up the lock after the unlink, so a CreateTemporary waiting in flock for this file finds
  // its name gone and reports `vanished`.
  close(fd);
  return removed;
}

}  // namespace

Host& SystemHost() {
  // Built on the first call and kept for the rest of the run; it has no fields, so callers share
  // no state through it.
  static PosixHost host;
  return host;
}

}  // namespace kv::platform
