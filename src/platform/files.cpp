#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/errors.h"
#include "platform/file_identity.h"
#include "platform/held_files.h"
#include "platform/read_buffer.h"
#include "platform/signals.h"

namespace kv::platform {
namespace {

std::string Join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory == "/") return "/" + name;
  return directory + "/" + name;
}

// A link on the way that may not be followed throws, naming it.
bool IsRegularFile(const std::string& hostPath) {
  RequireFollowableLinks(hostPath);
  struct stat info {};
  return stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string SystemError(int error) {
  return std::strerror(error);
}

constexpr std::size_t kWriteBuffer = 64 * 1024;
constexpr off_t kSyncStartBytes = 8 << 20;
// The advisory lock is tried this many times, this far apart, before the open gives up.
constexpr int kLockAttempts = 30;
constexpr long kLockRetryNanoseconds = 100'000'000;

// Temporary files of pending OutputFiles. A global because the signal handlers must reach it
// (they can be handed nothing): fixed slots, no allocation, so RemovePendingTempFiles can run
// inside a handler.
constexpr int kPendingSlots = 16;
struct PendingSlot {
  volatile sig_atomic_t used = 0;
  char path[PATH_MAX + 1] = {};
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
PendingSlot pendingSlots[kPendingSlots];

int RegisterPending(const std::string& path) {
  for (int i = 0; i < kPendingSlots; ++i) {
    if (!pendingSlots[i].used && path.size() <= PATH_MAX) {
      std::memcpy(pendingSlots[i].path, path.c_str(), path.size() + 1);
      pendingSlots[i].used = 1;
      return i;
    }
  }
  return -1;
}

void UnregisterPending(int slot) {
  if (slot >= 0) pendingSlots[slot].used = 0;
}

mode_t NewFileMode() {
  static const mode_t mode = [] {
    mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

}  // namespace

namespace {

// A directory as the run listed it.
struct DirectoryListing {
  int error = 0;  // why it could not be listed to the end; 0 when it was
  // The host names as listed (without "." and ".."), then the names the run writes there.
  std::vector<std::string> names;
  // The same names for a look-up by exact name, made at the first such look-up.
  std::set<std::string> index;
  bool indexed = false;
  // The names in CP437, for a look-up ignoring case, made at the first such look-up; the run's
  // changes to `names` clear them.
  std::vector<std::string> cp437;
};

}  // namespace

struct RunLookups {
  // By the directory's device and inode: every spelling of a directory, through any drive or
  // link, is the one listing.
  std::map<std::pair<dev_t, ino_t>, DirectoryListing> listings;
  HeldFiles held;
  std::vector<std::string> notes;  // for TakeWriterNotes
  // The host directory each listed path named when it was listed, and the host name HostPath
  // found for a directory on a path (by the host path before it and its DOS name): a run looks
  // up every game file in the same directory, and each look-up would cost system calls again.
  std::map<std::string, std::pair<dev_t, ino_t>, std::less<>> listed;
  std::map<std::pair<std::string, std::string>, std::string> directories;
};

std::shared_ptr<RunLookups> NewRunLookups() {
  return std::make_shared<RunLookups>();
}

namespace {

std::shared_ptr<RunLookups> RunOf(const Drives& drives) {
  return drives.run ? drives.run : NewRunLookups();
}

DirectoryListing ListDirectory(const std::string& directory) {
  DirectoryListing listing;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) {
    listing.error = errno;
    return listing;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    std::string name = entry->d_name;
    if (name != "." && name != "..") listing.names.push_back(std::move(name));
  }
  listing.error = errno;
  closedir(dir);
  return listing;
}

// As ListDirectory, the way DirectoryEntryNames has always listed: its failure ends the run.
DirectoryListing ListDirectoryEntries(const std::string& directory) {
  DirectoryListing listing;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    listing.names.push_back(entry->path().filename().string());
  }
  listing.error = error.value();
  return listing;
}

// Hands `use` the run's listing of a host directory ("" is the current one), listed at its
// first use; the result of `use` is returned. A directory that cannot be reached has nothing
// to keep: `use` gets an empty listing with the error.
template <typename Use>
auto WithListing(const Drives& drives, const std::string& directory, const Use& use,
                 DirectoryListing (*list)(const std::string&) = ListDirectory) {
  const std::string path = directory.empty() ? "." : directory;
  const std::shared_ptr<RunLookups> run = RunOf(drives);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    DirectoryListing none;
    none.error = errno;
    return use(none);
  }
  const std::pair<dev_t, ino_t> key{info.st_dev, info.st_ino};
  auto found = run->listings.find(key);
  if (found == run->listings.end()) found = run->listings.emplace(key, list(path)).first;
  run->listed.insert_or_assign(path, key);
  return use(found->second);
}

// True when the run's listing of `directory` (already made) holds `name` exactly: the name is
// taken as it is, as FindEntry would after its own look.
bool ListedExactly(const Drives& drives, const DirectoryEntry& entry) {
  const std::string& directory = entry.directory;
  const std::string& name = entry.name;
  if (!drives.run) return false;
  RunLookups& run = *drives.run;
  const auto path = run.listed.find(directory);
  if (path == run.listed.end()) return false;
  const auto found = run.listings.find(path->second);
  if (found == run.listings.end() || found->second.error != 0) return false;
  DirectoryListing& listing = found->second;
  if (!listing.indexed) {
    listing.index.insert(listing.names.begin(), listing.names.end());
    listing.indexed = true;
  }
  return listing.index.contains(name);
}

// The entry of `directory` whose name equals `component` (CP437) ignoring case, as its host
// name; an exact match wins. Empty when there is none. A name the run writes counts as an
// entry before it is on the disk.
std::string FindEntry(const Drives& drives, const DirectoryEntry& entry) {
  const std::string& directory = entry.directory;
  const std::string& component = entry.name;
  std::string exact = Cp437ToUtf8(component, true);
  struct stat info {};
  const std::string dirPath = directory.empty() ? "." : directory;
  if (ListedExactly(drives, {dirPath, exact})) return exact;
  if (lstat((dirPath + "/" + exact).c_str(), &info) == 0) return exact;
  return WithListing(drives, dirPath, [&](DirectoryListing& listing) {
    for (const std::string& name : listing.names) {
      if (name == exact) return name;
    }
    if (listing.cp437.size() != listing.names.size()) {
      listing.cp437.clear();
      for (const std::string& name : listing.names) {
        listing.cp437.push_back(Utf8ToCp437(name, '\x7F'));
      }
    }
    for (std::size_t i = 0; i < listing.names.size(); ++i) {
      if (EqualIgnoringCase(listing.cp437[i], component)) return listing.names[i];
    }
    return std::string();
  });
}

// The run writes `name` in `directory`: from now on the lookups find it there.
void NoteWriting(const Drives& drives, const DirectoryEntry& entry) {
  const std::string& directory = entry.directory;
  const std::string& name = entry.name;
  WithListing(drives, directory, [&](DirectoryListing& listing) {
    if (std::find(listing.names.begin(), listing.names.end(), name) == listing.names.end()) {
      listing.names.push_back(name);
      if (listing.indexed) listing.index.insert(name);
      listing.cp437.clear();
    }
    return 0;
  });
}

// The run removed `name` from `directory`.
void NoteRemoved(const Drives& drives, const DirectoryEntry& entry) {
  const std::string& directory = entry.directory;
  const std::string& name = entry.name;
  WithListing(drives, directory, [&](DirectoryListing& listing) {
    std::erase(listing.names, name);
    listing.index.erase(name);
    listing.cp437.clear();
    return 0;
  });
}

}  // namespace

void MapDrive(Drives& drives, char letter, std::string hostDirectory) {
  const int drive = DriveIndex(std::string{letter, ':'});
  if (drive < 0) return;
  while (hostDirectory.size() > 1 && hostDirectory.back() == '/') hostDirectory.pop_back();
  drives.directories[drive] = std::move(hostDirectory);
}

char UnmappedDrive(const Drives& drives, std::string_view dosName) {
  const int drive = DriveIndex(dosName);
  if (drive < 0 || !drives.directories[drive].empty()) return 0;
  return static_cast<char>('A' + drive);
}

void RequireMappedDrive(const Drives& drives, std::string_view dosName) {
  const char letter = UnmappedDrive(drives, dosName);
  if (letter == 0) return;
  const std::string drive{letter, ':'};
  throw FileError{Cp437ToUtf8(dosName, true),
                  "drive " + drive + " is not mapped to a directory (--drive=" +
                      std::string{letter} + "=DIR maps it)",
                  {},
                  true};
}

std::string EmulatorDriveC() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return "";
  std::string directory = std::string(home) + "/.dosemu/drive_c";
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return "";
  return directory;
}

std::string AbsoluteDirectory(const std::string& hostDirectory) {
  RequireFollowableLinks(hostDirectory);
  struct stat info {};
  if (stat(hostDirectory.c_str(), &info) != 0) throw FileError{hostDirectory, SystemError(errno)};
  if (!S_ISDIR(info.st_mode)) throw FileError{hostDirectory, SystemError(ENOTDIR)};
  if (!hostDirectory.empty() && hostDirectory.front() == '/') return hostDirectory;
  char* current = getcwd(nullptr, 0);
  if (current == nullptr) throw FileError{hostDirectory, SystemError(errno)};
  std::string absolute = Join(current, hostDirectory);
  std::free(current);
  return absolute;
}

void ChangeDirectory(const std::string& hostDirectory) {
  RequireFollowableLinks(hostDirectory);
  if (chdir(hostDirectory.c_str()) != 0) throw FileError{hostDirectory, SystemError(errno)};
}

namespace {

// FindEntry for a directory on the way, found once a run.
std::string FindDirectory(const Drives& drives, const DirectoryEntry& entry) {
  const std::string& path = entry.directory;
  const std::string& component = entry.name;
  if (!drives.run) return FindEntry(drives, {path, component});
  auto& known = drives.run->directories;
  const auto found = known.find({path, component});
  if (found != known.end()) return found->second;
  std::string name = FindEntry(drives, {path, component});
  if (!name.empty()) known.emplace(std::make_pair(path, component), name);
  return name;
}

}  // namespace

std::string HostPath(const Drives& drives, std::string_view dosName) {
  if (IsVerbatim(dosName)) return std::string(dosName.substr(1));
  std::string path;
  const int drive = DriveIndex(dosName);
  const bool onDrive = drive >= 0 && !drives.directories[drive].empty();
  if (onDrive) {
    // The drive's directory is its root, whether the name goes on with a backslash or not.
    path = drives.directories[drive];
    dosName.remove_prefix(2);
  } else if (!dosName.empty() && IsSeparator(dosName.front())) {
    path = "/";
  }
  std::vector<std::string> components = Components(dosName);
  if (onDrive) components = WithinDrive(components);
  bool lookingUp = true;
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string& component = components[i];
    std::string name;
    if (lookingUp && component != "." && component != "..") {
      name = i + 1 < components.size() ? FindDirectory(drives, {path, component})
                                       : FindEntry(drives, {path, component});
      if (name.empty()) lookingUp = false;
    }
    if (name.empty()) name = Cp437ToUtf8(component, true);
    path = Join(path, name);
  }
  if (path.empty()) path = ".";
  return path;
}

std::string ShownPath(const std::string& hostPath) {
  if (!hostPath.empty() && hostPath.front() == '/') return hostPath;
  char* current = getcwd(nullptr, 0);
  if (current == nullptr) return hostPath;
  std::string relative = hostPath;
  while (relative.substr(0, 2) == "./") relative.erase(0, 2);
  if (relative == ".") relative.clear();
  std::string shown = current;
  std::free(current);
  if (!relative.empty()) shown = Join(shown, relative);
  return shown;
}

bool FileExists(const Drives& drives, std::string_view dosName) {
  if (HoldsNul(dosName) || UnmappedDrive(drives, dosName) != 0) return false;
  if (IsVerbatim(dosName)) return IsRegularFile(HostPath(drives, dosName));
  std::vector<std::string> parts = Components(dosName);
  if (parts.empty()) return false;
  const std::string& last = parts.back();
  if (last.find_first_of("?*") == std::string::npos) {
    return IsRegularFile(HostPath(drives, dosName));
  }

  std::size_t cut = dosName.size();
  // "C:VRN*.CFG" is in the root of drive C.
  const std::size_t root = DriveIndex(dosName) >= 0 ? 2 : 0;
  while (cut > root && !IsSeparator(dosName[cut - 1])) --cut;
  std::string directory = cut == 0 ? "." : HostPath(drives, dosName.substr(0, cut));
  RequireFollowableLinks(directory);
  const std::vector<std::string> names =
      WithListing(drives, directory, [](const DirectoryListing& listing) { return listing.names; });
  for (const std::string& name : names) {
    if (WildcardMatch(last, Utf8ToCp437(name, '\x7F')) && IsRegularFile(directory + "/" + name)) {
      return true;
    }
  }
  return false;
}

bool RegularFileOrNothing(const Drives& drives, std::string_view dosName, std::string* absent) {
  if (absent != nullptr) absent->clear();
  if (FileExists(drives, dosName)) return true;
  if (HoldsNul(dosName) || UnmappedDrive(drives, dosName) != 0) return false;
  const std::string path = HostPath(drives, dosName);
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return false;
    throw FileError{path, SystemError(errno)};
  }
  if (S_ISLNK(info.st_mode) && stat(path.c_str(), &info) != 0) {
    if (absent != nullptr && (errno == ENOENT || errno == ENOTDIR)) {
      *absent = "is a link to a missing file";
      return false;
    }
    throw FileError{path, "is a symbolic link that leads to no file (" + SystemError(errno) + ")"};
  }
  if (absent != nullptr && S_ISDIR(info.st_mode)) {
    *absent = "is a directory";
    return false;
  }
  const std::string kind = NotReplaceable(path);
  throw FileError{path, "is " + (kind.empty() ? std::string("no regular file") : kind) +
                            ", not a regular file"};
}

LookupFailure WhyNotFound(const Drives& drives, std::string_view dosName) {
  const std::string path = HostPath(drives, dosName);
  if (HoldsNul(dosName)) return {path, SystemError(EINVAL), false};
  if (UnmappedDrive(drives, dosName) != 0) return {path, "not found", false};
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return {path, SystemError(EISDIR), false};
    return {path, "not a regular file", false};
  }
  const int error = errno;
  // The directories on the way, outermost first: the first that may not be searched is the
  // cause. One that may not be listed is, when the name below it is missing: a name in another
  // case could not be looked for.
  std::vector<std::string> directories;
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    directories.push_back(path.substr(0, slash));
  }
  std::string listing = ".";
  for (const std::string& directory : directories) {
    if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) break;
    if (access(directory.c_str(), X_OK) != 0) return {directory, SystemError(errno), true};
    listing = directory;
  }
  if (error == EACCES) return {path, SystemError(EACCES), true};
  if (DIR* dir = opendir(listing.c_str())) {
    closedir(dir);
  } else if (errno == EACCES) {
    return {listing, SystemError(EACCES), true};
  }
  if (error == ENOENT || error == ENOTDIR) return {path, "not found", false};
  return {path, SystemError(error), false};
}

// ---- reading ----

struct InputFile::State : ReadBuffer {
  int fd = -1;
  // Opened by OpenWaiting: each read waits for data first, in `wait` when one is given.
  bool waiting = false;
  InputFile::ReadWait wait;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() override {
    if (fd >= 0) close(fd);
  }

  // A FIFO that no writer has opened yet reads as its end: its data, or its writer's end, is
  // waited for first.
  void WaitForData() {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 0) > 0) return;
    if (wait) {
      wait(fd);
      return;
    }
    while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
  }

  bool ReadsHost() const override { return fd >= 0; }

  std::size_t ReadHost(unsigned char* into, std::size_t room) override {
    ssize_t got;
    for (;;) {
      if (waiting) WaitForData();
      got = read(fd, into, room);
      if (got >= 0 || (errno != EINTR && errno != EAGAIN)) break;
    }
    if (got < 0) throw FileError{name, SystemError(errno)};
    return static_cast<std::size_t>(got);
  }
};

ReadBuffer& BufferOf(InputFile::State& state) {
  return state;
}

InputFile::InputFile() = default;
InputFile::InputFile(InputFile&&) noexcept = default;
InputFile& InputFile::operator=(InputFile&&) noexcept = default;
InputFile::~InputFile() = default;

void InputFile::Close() {
  state_.reset();
}

namespace {

// The host's deny-read: waits a bounded time for another process's lock on the open file.
void TakeReadingLock(int fd, const std::string& name) {
  int attempt = 0;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) throw FileError{name, SystemError(errno)};
    if (++attempt >= kLockAttempts) {
      throw FileError{name, "in use by another process (still locked after " +
                                std::to_string(kLockAttempts / 10) + " seconds)"};
    }
    timespec pause{0, kLockRetryNanoseconds};
    nanosleep(&pause, nullptr);
  }
}

HeldFile Held(const Drives& drives, std::string_view dosName, int lineCount) {
  return RunOf(drives)->held.Get(drives, dosName, lineCount);
}

}  // namespace

bool HeldFileExists(const Drives& drives, std::string_view dosName, int lineCount) {
  return Held(drives, dosName, lineCount).exists;
}

InputFile OpenHeld(const Drives& drives, std::string_view dosName, bool shared, int lineCount) {
  HeldFile held = Held(drives, dosName, lineCount);
  if (!held.exists) {
    RequireMappedDrive(drives, dosName);
    throw FileError{HostPath(drives, dosName), SystemError(ENOENT)};
  }
  if (shared) {
    // Beside the game the file is read only when nobody holds it locked, at the same moment
    // as before the copy was kept. A file gone since has no lock to wait for.
    const int fd = open(held.name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT && errno != ENOTDIR)
      throw FileError{held.name, SystemError(errno)};
    if (fd >= 0) {
      try {
        TakeReadingLock(fd, held.name);
      } catch (...) {
        close(fd);
        throw;
      }
      close(fd);
    }
  }
  auto state = std::make_unique<InputFile::State>();
  state->name = std::move(held.name);
  state->bytes = std::move(held.bytes);
  state->failure = held.failure;
  InputFile file;
  file.state_ = std::move(state);
  return file;
}

void ReplaceHeld(const Drives& drives, std::string_view dosName, std::string bytes) {
  RunOf(drives)->held.Replace(dosName,
                              HeldFile{true, HostPath(drives, dosName), std::move(bytes), nullptr});
}

InputFile OpenForReading(const Drives& drives, std::string_view dosName, bool shared) {
  RequireMappedDrive(drives, dosName);
  auto state = std::make_unique<InputFile::State>();
  state->name = HostPath(drives, dosName);
  if (HoldsNul(state->name)) throw FileError{state->name, SystemError(EINVAL)};
  RequireFollowableLinks(state->name);
  state->fd = open(state->name.c_str(), O_RDONLY | O_CLOEXEC);
  if (state->fd < 0) throw FileError{state->name, SystemError(errno)};
  if (shared) TakeReadingLock(state->fd, state->name);
  InputFile file;
  file.state_ = std::move(state);
  return file;
}

std::optional<InputFile> OpenRegularFile(const Drives& drives, std::string_view dosName,
                                         bool shared) {
  if (HoldsNul(dosName) || UnmappedDrive(drives, dosName) != 0) return std::nullopt;
  if (!IsVerbatim(dosName) && dosName.find_first_of("?*") != std::string_view::npos) {
    return std::nullopt;
  }
  auto state = std::make_unique<InputFile::State>();
  state->name = HostPath(drives, dosName);
  RequireFollowableLinks(state->name);
  // Without waiting: a FIFO found here is no file to read, and its open must not hang.
  state->fd = open(state->name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (state->fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) return std::nullopt;
    throw FileError{state->name, SystemError(errno)};
  }
  struct stat info {};
  if (fstat(state->fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (shared) TakeReadingLock(state->fd, state->name);
  InputFile file;
  file.state_ = std::move(state);
  return file;
}

// Swappable by type only: the descriptor, then the wait, as poll() takes them.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool InputFile::DataArrives(int fd, int milliseconds) {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, milliseconds) > 0;
}

void InputFile::WaitWith(ReadWait wait) {
  if (state_) state_->wait = std::move(wait);
}

InputFile OpenWaiting(const Drives& drives, std::string_view dosName) {
  RequireMappedDrive(drives, dosName);
  auto state = std::make_unique<InputFile::State>();
  state->name = HostPath(drives, dosName);
  if (HoldsNul(state->name)) throw FileError{state->name, SystemError(EINVAL)};
  RequireFollowableLinks(state->name);
  state->fd = open(state->name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (state->fd < 0) throw FileError{state->name, SystemError(errno)};
  struct stat info {};
  state->waiting = fstat(state->fd, &info) == 0 && !S_ISREG(info.st_mode);
  InputFile file;
  file.state_ = std::move(state);
  return file;
}

InputFile ReadingBytes(std::string bytes, std::string name) {
  auto state = std::make_unique<InputFile::State>();
  state->name = std::move(name);
  state->bytes = std::move(bytes);
  InputFile file;
  file.state_ = std::move(state);
  return file;
}

// ---- writing ----

namespace {

// A directory entry's name is counted in bytes here.
static_assert(NAME_MAX == kEntryNameMax);

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary files of `base` in `directory` that a killed run left behind. A writer
// holds a lock on its temporary file while it exists, so a file nobody holds locked belongs to
// no living run; a file of a run going on at the same time is locked and stays. Nothing here
// is an error: what cannot be looked at or removed is left.
// The run's listing serves: what a killed run left is there from before this run began.
void RemoveStaleTemporaries(const Drives& drives, const DirectoryEntry& target) {
  const std::string& directory = target.directory;
  const std::string& base = target.name;
  const std::string prefix = TempPrefix({base, base.size()});
  const std::vector<std::string> stale =
      WithListing(drives, directory, [&](const DirectoryListing& listing) {
        std::vector<std::string> names;
        for (const std::string& name : listing.names) {
          if (IsTempName(name, prefix, NameCase::Exact)) names.push_back(name);
        }
        return names;
      });
  for (const std::string& name : stale) {
    const std::string path = directory + name;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    // Locked while this run holds it, and removed only while the name is still that file.
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        lstat(path.c_str(), &named) == 0 && SameFile(opened, named) && unlink(path.c_str()) == 0) {
      NoteRemoved(drives, {directory, name});
    }
    close(fd);
  }
}

// An extended attribute, as its name and bytes.
struct Attribute {
  std::string name;
  std::string value;
};

// The extended attributes a replacement carries over: the access ACL and the user's own ones.
// The others belong to the system (security labels, capabilities) or to privileged programs.
constexpr const char* kAccessAcl = "system.posix_acl_access";
bool Carried(std::string_view name) {
  return name == kAccessAcl || name.starts_with("user.");
}

// The carried attributes of the file at `path`; one that cannot be read is not carried.
std::vector<Attribute> CarriedAttributes(const std::string& path) {
  std::vector<Attribute> attributes;
  const ssize_t size = listxattr(path.c_str(), nullptr, 0);
  if (size <= 0) return attributes;
  std::string names(static_cast<std::size_t>(size), '\0');
  const ssize_t listed = listxattr(path.c_str(), names.data(), names.size());
  if (listed <= 0) return attributes;
  names.resize(static_cast<std::size_t>(listed));
  for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    const std::string name = names.c_str() + at;
    if (!Carried(name)) continue;
    const ssize_t length = getxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (length < 0) continue;
    std::string value(static_cast<std::size_t>(length), '\0');
    const ssize_t got = getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (got < 0) continue;
    value.resize(static_cast<std::size_t>(got));
    attributes.push_back({name, std::move(value)});
  }
  return attributes;
}

// The permission bits the owning group has under an access ACL (its bytes as the system hands
// them over, little-endian on every host: a version, then entries of a 16-bit tag, 16-bit
// permissions and a 32-bit id); the mode's group bits are the ACL's mask instead, which may grant
// more. 7 when the ACL names none.
mode_t AclGroupBits(std::string_view acl) {
  constexpr std::size_t kHeader = 4;
  constexpr std::size_t kEntry = 8;
  constexpr unsigned kGroupObject = 0x04;
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(acl[at]); };
  for (std::size_t at = kHeader; at + kEntry <= acl.size(); at += kEntry) {
    const unsigned tag = byte(at) | (byte(at + 1) << 8U);
    const unsigned permissions = byte(at + 2) | (byte(at + 3) << 8U);
    if (tag == kGroupObject) return static_cast<mode_t>(permissions & 07U);
  }
  return 07;
}

// The file to be replaced, as found before writing.
struct Replaced {
  bool exists = false;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  std::vector<Attribute> attributes;
};

}  // namespace

struct OutputFile::State {
  std::string target;    // the name as given, looked up: for messages
  std::string source;    // what gave the name, for messages
  std::string replaced;  // what the rename replaces: the target, or the file a link there leads to
  std::string temp;
  std::shared_ptr<RunLookups> run;  // where a note on the replaced file goes
  nlink_t links = 1;                // the names the replaced file had
  int fd = -1;                      // the temporary file, open for writing until Finish()
  int lockFd = -1;                  // the same open file, holding the lock until the rename is done
  int slot = -1;
  std::string buffer;
  off_t written = 0;      // bytes handed to the system
  off_t syncStarted = 0;  // of those, the bytes the disk was told to start on
  bool finished = false;
  bool committed = false;

  // Drops the temporary file; the target is left as it was.
  void Discard() {
    if (fd >= 0) close(fd);
    fd = -1;
    if (!temp.empty() && !committed) unlink(temp.c_str());
    if (lockFd >= 0) close(lockFd);
    lockFd = -1;
    UnregisterPending(slot);
    slot = -1;
    temp.clear();
  }

  FileError Error(std::string message) const { return {target, std::move(message), source}; }

  [[noreturn]] void Fail(int error) {
    Discard();
    throw Error(SystemError(error));
  }

  void Flush() {
    Put(buffer);
    buffer.clear();
  }

  void Put(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
      if (put < 0) {
        if (errno == EINTR) continue;
        Fail(errno);
      }
      done += static_cast<std::size_t>(put);
    }
    written += static_cast<off_t>(done);
    // The disk starts on what is written while the rest is still being made, so the fsync at
    // the end waits for little. Only a start: the fsync reports what fails.
    if (written - syncStarted >= kSyncStartBytes) {
      sync_file_range(fd, syncStarted, written - syncStarted, SYNC_FILE_RANGE_WRITE);
      syncStarted = written;
    }
  }

  void Usable() const {
    if (fd < 0 || finished) throw Error("the file is no longer open for writing");
  }

  // Makes the temporary file, locked and noted for the signal handlers. A run cleaning up at
  // the same moment may take a new file for a stale one before it is locked; then it is gone,
  // and another is made.
  void CreateTemporary(const std::string& pattern) {
    for (int attempt = 0;; ++attempt) {
      std::string path = pattern;
      // An ending signal between making the file and noting it would leave the file behind:
      // the signals wait until it is noted, and the handler then finds it.
      EndingSignalsHeld held;
      const int made = mkostemp(path.data(), O_CLOEXEC);
      if (made < 0) {
        const int error = errno;
        std::string directory = DirectoryOf(pattern);
        if (directory.size() > 1) directory.pop_back();
        if (directory.empty()) directory = ".";
        // The file itself may well be writable: the directory is what refuses, so say so.
        if ((error == EACCES || error == EPERM) && access(directory.c_str(), W_OK) != 0) {
          throw Error(SystemError(error) + " (the directory " + ShownPath(directory) +
                      " may not be written, and the file is replaced from there)");
        }
        throw Error(SystemError(error));
      }
      // Where the system keeps no locks, none is taken; nor can another run then take this
      // file for a stale one.
      flock(made, LOCK_EX);
      struct stat opened {};
      struct stat named {};
      if (fstat(made, &opened) == 0 && lstat(path.c_str(), &named) == 0 &&
          SameFile(opened, named)) {
        fd = made;
        temp = path;
        slot = RegisterPending(path);
        lockFd = fcntl(made, F_DUPFD_CLOEXEC, 0);
        if (lockFd < 0) Fail(errno);
        return;
      }
      close(made);
      if (attempt >= 3) throw Error("its temporary file was removed while it was made");
    }
  }

  // The permission bits of the file replaced, and its owner and group where this process may
  // give them; a new file gets what a plain create gives. Then its access ACL and user
  // attributes. No bit grants more than it did: a group that could not be kept gets no more than
  // others had, and without its ACL the group gets what the ACL gave it, not the ACL's mask.
  void TakeOver(const Replaced& old) {
    if (!old.exists) {
      if (fchmod(fd, NewFileMode()) != 0) Fail(errno);
      return;
    }
    struct stat made {};
    if (fstat(fd, &made) == 0 && (made.st_uid != old.owner || made.st_gid != old.group)) {
      // Only root may give a file away; anyone may give it one of their own groups.
      // Where neither is allowed the file stays the writer's own, as a plain create makes it.
      const bool given = fchown(fd, old.owner, old.group) == 0 ||
                         fchown(fd, static_cast<uid_t>(-1), old.group) == 0;
      static_cast<void>(given);
    }
    mode_t mode = old.mode & 0777;
    if (fstat(fd, &made) == 0 && made.st_gid != old.group) {
      mode &= ~(070 & ~((mode & 07) << 3));
    }
    // After the owner: a change of owner clears some bits.
    if (fchmod(fd, mode) != 0) Fail(errno);
    // The directory's default ACL gave the new file an access ACL; the old file's, or none, is
    // what it keeps.
    if (fremovexattr(fd, kAccessAcl) != 0 && errno != ENODATA && errno != ENOTSUP) {
      Fail(errno);
    }
    for (const Attribute& attribute : old.attributes) {
      if (fsetxattr(fd, attribute.name.c_str(), attribute.value.data(), attribute.value.size(),
                    0) == 0 ||
          attribute.name != kAccessAcl) {
        continue;
      }
      // Where the ACL cannot go, the group's own entry is all the group keeps.
      const mode_t group = AclGroupBits(attribute.value) << 3;
      if (fchmod(fd, mode & ~(070 & ~group)) != 0) Fail(errno);
    }
  }
};

OutputFile::OutputFile(const Drives& drives, std::string_view dosName, std::string source)
    : state_(std::make_unique<State>()) {
  state_->source = std::move(source);
  NamedBy(state_->source, [&] { Make(drives, dosName); });
}

void OutputFile::Make(const Drives& drives, std::string_view dosName) {
  State& s = *state_;
  RequireMappedDrive(drives, dosName);
  s.run = RunOf(drives);
  s.target = HostPath(drives, dosName);
  if (HoldsNul(s.target)) throw FileError{s.target, SystemError(EINVAL)};
  // A link stays a link: the file it leads to is replaced, beside that file.
  s.replaced = LinkTarget(s.target);
  Replaced old;
  struct stat info {};
  if (stat(s.replaced.c_str(), &info) == 0) {
    const std::string kind = NotReplaceable(s.replaced);
    if (!kind.empty())
      throw FileError{s.target, "is " + kind + ", not a regular file: left as it is"};
    old = Replaced{true, info.st_mode, info.st_uid, info.st_gid, CarriedAttributes(s.replaced)};
    s.links = info.st_nlink;
  }
  const std::string directory = DirectoryOf(s.replaced);
  const std::string base = BaseOf(s.replaced);
  RemoveStaleTemporaries(drives, {directory, base});
  s.CreateTemporary(directory + TempPrefix({base, base.size()}) + "XXXXXX");
  s.TakeOver(old);
  // Another name of the same file written later in the run finds this one, made or not.
  if (lstat(s.target.c_str(), &info) != 0 && errno == ENOENT) {
    NoteWriting(drives, {DirectoryOf(s.target), BaseOf(s.target)});
  }
}

OutputFile::OutputFile(OutputFile&&) noexcept = default;
OutputFile& OutputFile::operator=(OutputFile&&) noexcept = default;

OutputFile::~OutputFile() {
  if (state_) state_->Discard();
}

void OutputFile::Write(std::string_view bytes) {
  state_->Usable();
  if (state_->buffer.empty() && bytes.size() >= kWriteBuffer) {
    state_->Put(bytes);  // a large piece goes straight to the file
    return;
  }
  state_->buffer.append(bytes);
  if (state_->buffer.size() >= kWriteBuffer) state_->Flush();
}

void OutputFile::WriteLine(std::string_view bytes) {
  Write(bytes);
  Write("\r\n");
}

void OutputFile::Finish() {
  State& s = *state_;
  s.Usable();
  s.Flush();
  if (fsync(s.fd) != 0) s.Fail(errno);
  int fd = s.fd;
  s.fd = -1;
  if (close(fd) != 0) s.Fail(errno);
  s.finished = true;
}

void OutputFile::Commit() {
  State& s = *state_;
  if (s.committed) return;
  if (!s.finished) Finish();
  if (rename(s.temp.c_str(), s.replaced.c_str()) != 0) s.Fail(errno);
  s.committed = true;
  UnregisterPending(s.slot);
  s.slot = -1;
  close(s.lockFd);
  s.lockFd = -1;
  // The rename gives this name a new file; other hard links of the old one keep it.
  if (s.links > 1) {
    s.run->notes.push_back(Printable(ShownPath(s.replaced)) + ": has " + std::to_string(s.links) +
                           " links; the other names keep the old file");
  }
  // The rename is only durable once the directory is on disk too.
  std::string directory = DirectoryOf(s.replaced);
  if (directory.empty()) directory = ".";
  int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    int result = fsync(dirFd);
    int error = errno;
    close(dirFd);
    if (result != 0 && error != EINVAL) throw s.Error(SystemError(error));
  }
}

void OutputFile::Abandon() {
  if (state_) state_->Discard();
}

const std::string& OutputFile::Name() const {
  return state_->target;
}

void RequireNotReadOnly(const Drives& drives, std::string_view dosName) {
  const std::string path = HostPath(drives, dosName);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  // Root may write any file; the bits still say what the sysop meant.
  if ((info.st_mode & 0222) != 0 && access(path.c_str(), W_OK) == 0) return;
  throw FileError{ShownPath(path), "read-only, so left as it is (chmod u+w allows the save)"};
}

std::vector<std::string> TakeWriterNotes(const Drives& drives) {
  if (!drives.run) return {};
  return std::exchange(drives.run->notes, {});
}

void RemovePendingTempFiles() {
  for (PendingSlot& slot : pendingSlots) {
    if (slot.used) {
      unlink(slot.path);
      slot.used = 0;
    }
  }
}

std::vector<std::string> DirectoryEntryNames(const Drives& drives,
                                             const std::string& hostDirectory) {
  const std::string listed = hostDirectory.empty() ? "." : hostDirectory;
  RequireFollowableLinks(listed);
  return WithListing(
      drives, listed,
      [&](const DirectoryListing& listing) {
        if (listing.error != 0) throw FileError{listed, SystemError(listing.error)};
        return listing.names;
      },
      ListDirectoryEntries);
}

}  // namespace kv::platform
