// The file layer, alike on every host: DOS names looked up in the run's listings, the held
// configuration files, reading, and the safe writer's protocol. The system calls are the host's
// (platform/host.h).
#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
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
#include "platform/host.h"
#include "platform/read_buffer.h"
#include "platform/signals.h"

namespace kv::platform {
namespace {

std::string SystemError(HostError error) {
  return HostInUse().ErrorText(error);
}

std::string KnownText(KnownError error) {
  Host& host = HostInUse();
  return host.ErrorText(host.Known(error));
}

std::string Join(const std::string& directory, const std::string& name) {
  return HostInUse().Join(directory, name);
}

// A link on the way that may not be followed throws, naming it.
bool IsRegularFile(const std::string& hostPath, std::uint64_t* size = nullptr) {
  RequireFollowableLinks(hostPath);
  HostStat info;
  if (HostInUse().Stat(hostPath, info) != 0 || info.kind != HostStat::Kind::Regular) return false;
  if (size != nullptr) *size = info.size;
  return true;
}

constexpr std::size_t kWriteBuffer = 64 * 1024;
constexpr std::uint64_t kSyncStartBytes = 8 << 20;
// The advisory lock is tried this many times, this far apart, before the open gives up.
constexpr int kLockAttempts = 30;
constexpr int kLockRetryMilliseconds = 100;

// Temporary files of pending OutputFiles. A global because the signal handlers must reach it
// (they can be handed nothing): fixed slots, no allocation, so RemovePendingTempFiles can run
// inside a handler. A slot is taken (2) before its path is written, and used (1) once it is.
constexpr int kPendingSlots = 16;
constexpr std::size_t kPendingPath = 4096;
struct PendingSlot {
  std::atomic<std::intptr_t> handle{-1};  // the open file's, for a host that removes by it
  std::atomic<int> used{0};
  char path[kPendingPath + 1] = {};
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
PendingSlot pendingSlots[kPendingSlots];

int RegisterPending(const std::string& path, std::intptr_t handle) {
  if (path.size() > kPendingPath) return -1;
  for (int i = 0; i < kPendingSlots; ++i) {
    int free = 0;
    if (pendingSlots[i].used.load() == 0 && pendingSlots[i].used.compare_exchange_strong(free, 2)) {
      std::memcpy(pendingSlots[i].path, path.c_str(), path.size() + 1);
      pendingSlots[i].handle.store(handle);
      pendingSlots[i].used.store(1);
      return i;
    }
  }
  return -1;
}

// The file is about to be closed: the handlers go by its path from now on.
void PendingClosed(int slot) {
  if (slot >= 0) pendingSlots[slot].handle.store(-1);
}

void UnregisterPending(int slot) {
  if (slot >= 0) pendingSlots[slot].used.store(0);
}

// A directory as the run listed it.
struct DirectoryListing {
  HostError error = 0;  // why it could not be listed to the end; 0 when it was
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
  // By the directory's identity: every spelling of a directory, through any drive or link, is
  // the one listing.
  std::map<std::pair<std::uint64_t, std::uint64_t>, DirectoryListing> listings;
  HeldFiles held;
  std::vector<std::string> notes;  // for TakeWriterNotes
  // The host directory each listed path named when it was listed, and the host name HostPath
  // found for a directory on a path (by the host path before it and its DOS name): a run looks
  // up every game file in the same directory, and each look-up would cost system calls again.
  std::map<std::string, std::pair<std::uint64_t, std::uint64_t>, std::less<>> listed;
  std::map<std::pair<std::string, std::string>, std::string> directories;
};

std::shared_ptr<RunLookups> NewRunLookups() {
  ForgetFollowedDirectories();
  return std::make_shared<RunLookups>();
}

namespace {

std::shared_ptr<RunLookups> RunOf(const Drives& drives) {
  return drives.run ? drives.run : NewRunLookups();
}

DirectoryListing ListDirectory(const std::string& directory) {
  DirectoryListing listing;
  listing.error = HostInUse().List(directory, listing.names);
  return listing;
}

// Hands `use` the run's listing of a host directory ("" is the current one), listed at its
// first use; the result of `use` is returned. A directory that cannot be reached has nothing
// to keep: `use` gets an empty listing with the error.
template <typename Use>
auto WithListing(const Drives& drives, const std::string& directory, const Use& use) {
  const std::string path = directory.empty() ? "." : directory;
  const std::shared_ptr<RunLookups> run = RunOf(drives);
  HostStat info;
  HostError error = HostInUse().Stat(path, info);
  if (error == 0 && info.kind != HostStat::Kind::Directory) {
    error = HostInUse().Known(KnownError::NotDirectory);
  }
  if (error != 0) {
    DirectoryListing none;
    none.error = error;
    return use(none);
  }
  const std::pair<std::uint64_t, std::uint64_t> key{info.device, info.inode};
  auto found = run->listings.find(key);
  if (found == run->listings.end()) found = run->listings.emplace(key, ListDirectory(path)).first;
  run->listed.insert_or_assign(path, key);
  return use(found->second);
}

// Two host names the host takes for one file.
bool SameName(const std::string& a, const std::string& b) {
  if (a == b) return true;
  return HostInUse().NamesIgnoreCase() &&
         EqualIgnoringCase(Utf8ToCp437(a, '\x7F'), Utf8ToCp437(b, '\x7F'));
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
// entry before it is on the disk. A name the system finds as it is spelt needs no listing, so
// a directory that may be searched but not listed still gives its files of exact names.
std::string FindEntry(const Drives& drives, const DirectoryEntry& entry) {
  const std::string& component = entry.name;
  const std::string exact = Cp437ToUtf8(component, true);
  const std::string dirPath = entry.directory.empty() ? "." : entry.directory;
  if (ListedExactly(drives, {dirPath, exact})) return exact;
  if (HostInUse().EntryName(Join(dirPath, exact)) == exact) return exact;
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

// The run writes `name` in `directory`: from now on the lookups find it there. A name the host
// takes for one already listed is that entry.
void NoteWriting(const Drives& drives, const DirectoryEntry& entry) {
  WithListing(drives, entry.directory, [&](DirectoryListing& listing) {
    const bool known =
        std::any_of(listing.names.begin(), listing.names.end(),
                    [&](const std::string& listed) { return SameName(listed, entry.name); });
    if (!known) {
      listing.names.push_back(entry.name);
      if (listing.indexed) listing.index.insert(entry.name);
      listing.cp437.clear();
    }
    return 0;
  });
}

// The run removed `name` from `directory`.
void NoteRemoved(const Drives& drives, const DirectoryEntry& entry) {
  WithListing(drives, entry.directory, [&](DirectoryListing& listing) {
    std::erase(listing.names, entry.name);
    listing.index.erase(entry.name);
    listing.cp437.clear();
    return 0;
  });
}

}  // namespace

void MapDrive(Drives& drives, char letter, std::string hostDirectory) {
  const int drive = DriveIndex(std::string{letter, ':'});
  if (drive < 0) return;
  // A root keeps its separator: "D:" alone is the current directory of D.
  const Host& host = HostInUse();
  const std::size_t root = std::max<std::size_t>(1, host.RootLength(hostDirectory));
  while (hostDirectory.size() > root && host.IsSeparator(hostDirectory.back())) {
    hostDirectory.pop_back();
  }
  drives.directories[drive] = std::move(hostDirectory);
}

char UnmappedDrive(const Drives& drives, std::string_view dosName) {
  const int drive = DriveIndex(dosName);
  // A host with real drives has every letter: one not mapped is its own.
  if (drive < 0 || !drives.directories[drive].empty() || HostInUse().RealDrives()) return 0;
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
  const std::string home = HostInUse().HomeDirectory();
  if (home.empty()) return "";
  std::string directory = home + "/.dosemu/drive_c";
  HostStat info;
  if (HostInUse().Stat(directory, info) != 0 || info.kind != HostStat::Kind::Directory) return "";
  return directory;
}

std::string AbsoluteDirectory(const std::string& hostDirectory) {
  Host& host = HostInUse();
  RequireFollowableLinks(hostDirectory);
  HostStat info;
  if (const HostError error = host.Stat(hostDirectory, info); error != 0) {
    throw FileError{hostDirectory, SystemError(error)};
  }
  if (info.kind != HostStat::Kind::Directory) {
    throw FileError{hostDirectory, KnownText(KnownError::NotDirectory)};
  }
  std::string absolute;
  if (const HostError error = host.Absolute(hostDirectory, absolute); error != 0) {
    throw FileError{hostDirectory, SystemError(error)};
  }
  return absolute;
}

void ChangeDirectory(const std::string& hostDirectory) {
  RequireFollowableLinks(hostDirectory);
  ForgetFollowedDirectories();
  if (const HostError error = HostInUse().ChangeDirectory(hostDirectory); error != 0) {
    throw FileError{hostDirectory, SystemError(error)};
  }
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
  const Host& host = HostInUse();
  std::string path;
  const int drive = DriveIndex(dosName);
  const bool onDrive = drive >= 0 && !drives.directories[drive].empty();
  if (onDrive || (drive >= 0 && host.RealDrives())) {
    // The drive's root, whether the name goes on with a backslash or not: a mapped drive's
    // directory, or the drive itself.
    path = onDrive ? drives.directories[drive] : host.DriveRoot(dosName[0]);
    dosName.remove_prefix(2);
  } else if (!dosName.empty() && IsSeparator(dosName.front())) {
    path = host.DriveRoot(0);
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
  std::string relative = hostPath;
  if (HostInUse().RootLength(relative) == 0) {
    while (relative.substr(0, 2) == "./") relative.erase(0, 2);
    if (relative == ".") relative.clear();
  }
  std::string shown;
  if (HostInUse().Absolute(relative, shown) != 0) return hostPath;
  return shown;
}

namespace {

// FileExists, with the size of the file found.
bool FileFound(const Drives& drives, std::string_view dosName, std::uint64_t* size) {
  if (HoldsNul(dosName) || UnmappedDrive(drives, dosName) != 0) return false;
  if (IsVerbatim(dosName)) return IsRegularFile(HostPath(drives, dosName), size);
  std::vector<std::string> parts = Components(dosName);
  if (parts.empty()) return false;
  const std::string& last = parts.back();
  if (last.find_first_of("?*") == std::string::npos) {
    return IsRegularFile(HostPath(drives, dosName), size);
  }

  std::size_t cut = dosName.size();
  // "C:VRN*.CFG" is in the root of drive C.
  const std::size_t root = DriveIndex(dosName) >= 0 ? 2 : 0;
  while (cut > root && !IsSeparator(dosName[cut - 1])) --cut;
  std::string directory = cut == 0 ? "." : HostPath(drives, dosName.substr(0, cut));
  RequireFollowableLinks(directory);
  const std::vector<std::string> names =
      WithListing(drives, directory, [](const DirectoryListing& listing) { return listing.names; });
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    return WildcardMatch(last, Utf8ToCp437(name, '\x7F')) &&
           IsRegularFile(Join(directory, name), size);
  });
}

}  // namespace

bool FileExists(const Drives& drives, std::string_view dosName) {
  return FileFound(drives, dosName, nullptr);
}

bool RegularFileOrNothing(const Drives& drives, std::string_view dosName, std::string* absent,
                          std::uint64_t* size) {
  if (absent != nullptr) absent->clear();
  if (FileFound(drives, dosName, size)) return true;
  if (HoldsNul(dosName) || UnmappedDrive(drives, dosName) != 0) return false;
  Host& host = HostInUse();
  const std::string path = HostPath(drives, dosName);
  HostStat info;
  if (const HostError error = host.StatLink(path, info); error != 0) {
    if (host.IsMissing(error)) return false;
    throw FileError{path, SystemError(error)};
  }
  if (info.kind == HostStat::Kind::Link) {
    if (const HostError error = host.Stat(path, info); error != 0) {
      if (absent != nullptr && host.IsMissing(error)) {
        *absent = "is a link to a missing file";
        return false;
      }
      throw FileError{path,
                      "is a symbolic link that leads to no file (" + SystemError(error) + ")"};
    }
  }
  if (absent != nullptr && info.kind == HostStat::Kind::Directory) {
    *absent = "is a directory";
    return false;
  }
  const std::string kind = NotReplaceable(path);
  throw FileError{path, "is " + (kind.empty() ? std::string("no regular file") : kind) +
                            ", not a regular file"};
}

namespace {

// The directories on the way to `path`, outermost first.
std::vector<std::string> DirectoriesOnTheWay(const std::string& path) {
  const Host& host = HostInUse();
  std::vector<std::string> directories;
  for (std::size_t at = 1; at < path.size(); ++at) {
    if (host.IsSeparator(path[at])) directories.push_back(path.substr(0, at));
  }
  return directories;
}

}  // namespace

LookupFailure WhyNotFound(const Drives& drives, std::string_view dosName) {
  Host& host = HostInUse();
  const std::string path = HostPath(drives, dosName);
  if (HoldsNul(dosName)) return {path, KnownText(KnownError::Invalid), false};
  if (UnmappedDrive(drives, dosName) != 0) return {path, "not found", false};
  HostStat info;
  const HostError error = host.Stat(path, info);
  if (error == 0) {
    if (info.kind == HostStat::Kind::Directory) {
      return {path, KnownText(KnownError::IsDirectory), false};
    }
    return {path, "not a regular file", false};
  }
  // The directories on the way, outermost first: the first that may not be searched is the
  // cause. One that may not be listed is, when the name below it is missing: a name in another
  // case could not be looked for.
  std::string listing = ".";
  for (const std::string& directory : DirectoriesOnTheWay(path)) {
    if (host.Stat(directory, info) != 0 || info.kind != HostStat::Kind::Directory) break;
    if (const HostError refused = host.MaySearch(directory); refused != 0) {
      return {directory, SystemError(refused), true};
    }
    listing = directory;
  }
  if (error == host.Known(KnownError::Denied)) return {path, SystemError(error), true};
  if (const HostError refused = host.MayList(listing); refused != 0) {
    return {listing, SystemError(refused), true};
  }
  if (host.IsMissing(error)) return {path, "not found", false};
  return {path, SystemError(error), false};
}

// ---- reading ----

struct InputFile::State : ReadBuffer {
  std::unique_ptr<HostFile> file;
  // Opened by OpenWaiting on a FIFO or pipe: each read waits for data first, in `wait` when one
  // is given.
  bool waiting = false;
  InputFile::ReadWait wait;

  // A FIFO that no writer has opened yet reads as its end: its data, or its writer's end, is
  // waited for first.
  void WaitForData() const {
    if (HostInUse().WaitReadable(file->Handle(), 0)) return;
    if (wait) {
      wait(file->Handle());
      return;
    }
    HostInUse().WaitReadable(file->Handle(), -1);
  }

  bool ReadsHost() const override { return file != nullptr; }

  std::size_t ReadHost(unsigned char* into, std::size_t room) override {
    for (;;) {
      if (waiting) WaitForData();
      const HostRead read = file->Read(into, room);
      if (read.again) continue;
      if (read.error != 0) throw FileError{name, SystemError(read.error)};
      return read.got;
    }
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

// Opens for reading; with `shared`, locked as the DOS deny-read mode would hold it. Another
// process's lock (or, where the host has them, its deny mode) is waited for a bounded time.
// With `missingIsNone`, a file that is not there gives none.
// An already open `file` is only locked.
std::unique_ptr<HostFile> OpenLocked(const std::string& name, bool shared,
                                     bool missingIsNone = false,
                                     std::unique_ptr<HostFile> file = nullptr) {
  Host& host = HostInUse();
  for (int attempt = 1;; ++attempt) {
    bool busy = false;
    if (!file) {
      const HostError error = host.OpenRead(name, false, file);
      if (error != 0) {
        if (missingIsNone && host.IsMissing(error)) return nullptr;
        busy = shared && host.IsBusy(error);
        if (!busy) throw FileError{name, SystemError(error)};
      }
    }
    if (file && !shared) return file;
    if (file) {
      const HostError error = file->TryLock(busy);
      if (error == 0) return file;
      if (!busy) throw FileError{name, SystemError(error)};
    }
    if (attempt >= kLockAttempts) {
      throw FileError{name, "in use by another process (still locked after " +
                                std::to_string(kLockAttempts / 10) + " seconds)"};
    }
    host.Sleep(kLockRetryMilliseconds);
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
    throw FileError{HostPath(drives, dosName), KnownText(KnownError::Missing)};
  }
  // Beside the game the file is read only when nobody holds it locked, at the same moment as
  // before the copy was kept. A file gone since has no lock to wait for.
  if (shared) OpenLocked(held.name, true, true);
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
  if (HoldsNul(state->name)) throw FileError{state->name, KnownText(KnownError::Invalid)};
  RequireFollowableLinks(state->name);
  state->file = OpenLocked(state->name, shared);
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
  Host& host = HostInUse();
  auto state = std::make_unique<InputFile::State>();
  state->name = HostPath(drives, dosName);
  RequireFollowableLinks(state->name);
  // Without waiting: a FIFO found here is no file to read, and its open must not hang.
  std::unique_ptr<HostFile> opened;
  if (const HostError error = host.OpenRead(state->name, true, opened); error != 0) {
    // Nothing there, or a file another process holds: the caller's look at the name says so in
    // its own words, or waits for the holder.
    if (host.IsMissing(error) || error == host.Known(KnownError::Loop) || host.IsBusy(error)) {
      return std::nullopt;
    }
    // A host may refuse to open a directory for reading: what is there is the caller's to name.
    HostStat what;
    if (host.Stat(state->name, what) == 0 && what.kind != HostStat::Kind::Regular) {
      return std::nullopt;
    }
    throw FileError{state->name, SystemError(error)};
  }
  HostStat info;
  if (opened->Stat(info) != 0 || info.kind != HostStat::Kind::Regular) return std::nullopt;
  state->file = OpenLocked(state->name, shared, false, std::move(opened));
  InputFile file;
  file.state_ = std::move(state);
  return file;
}

bool InputFile::DataArrives(int fd, int milliseconds) {
  return HostInUse().WaitReadable(fd, milliseconds);
}

void InputFile::WaitWith(ReadWait wait) {
  if (state_) state_->wait = std::move(wait);
}

InputFile OpenWaiting(const Drives& drives, std::string_view dosName) {
  RequireMappedDrive(drives, dosName);
  auto state = std::make_unique<InputFile::State>();
  state->name = HostPath(drives, dosName);
  if (HoldsNul(state->name)) throw FileError{state->name, KnownText(KnownError::Invalid)};
  RequireFollowableLinks(state->name);
  if (const HostError error = HostInUse().OpenRead(state->name, true, state->file); error != 0) {
    throw FileError{state->name, SystemError(error)};
  }
  state->waiting = state->file->IsStream();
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

std::string DirectoryOf(const std::string& path) {
  return path.substr(0, HostInUse().DirectoryLength(path));
}

std::string BaseOf(const std::string& path) {
  return path.substr(HostInUse().DirectoryLength(path));
}

std::string PrefixOf(const std::string& base) {
  return TempPrefix({base, HostInUse().NameUnits(base)});
}

// Removes the temporary files of `base` in `directory` that a killed run left behind. A writer
// holds its temporary file locked (or open sharing nothing) while it exists, so one the host
// may remove belongs to no living run. Nothing here is an error: what cannot be looked at or
// removed is left. The run's listing serves: what a killed run left is there from before this
// run began.
void RemoveStaleTemporaries(const Drives& drives, const DirectoryEntry& target) {
  const std::string& directory = target.directory;
  const std::string prefix = PrefixOf(target.name);
  const NameCase nameCase = HostInUse().NamesIgnoreCase() ? NameCase::Ignored : NameCase::Exact;
  const std::vector<std::string> stale =
      WithListing(drives, directory, [&](const DirectoryListing& listing) {
        std::vector<std::string> names;
        for (const std::string& name : listing.names) {
          if (IsTempName(name, prefix, nameCase)) names.push_back(name);
        }
        return names;
      });
  for (const std::string& name : stale) {
    if (HostInUse().RemoveIfStale(directory + name)) NoteRemoved(drives, {directory, name});
  }
}

// The permission bits the owning group has under an access ACL (its bytes as the system hands
// them over, little-endian on every host: a version, then entries of a 16-bit tag, 16-bit
// permissions and a 32-bit id); the mode's group bits are the ACL's mask instead, which may grant
// more. 7 when the ACL names none.
unsigned AclGroupBits(std::string_view acl) {
  constexpr std::size_t kHeader = 4;
  constexpr std::size_t kEntry = 8;
  constexpr unsigned kGroupObject = 0x04;
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(acl[at]); };
  for (std::size_t at = kHeader; at + kEntry <= acl.size(); at += kEntry) {
    const unsigned tag = byte(at) | (byte(at + 1) << 8U);
    const unsigned permissions = byte(at + 2) | (byte(at + 3) << 8U);
    if (tag == kGroupObject) return permissions & 07U;
  }
  return 07;
}

}  // namespace

struct OutputFile::State {
  std::string target;    // the name as given, looked up: for messages
  std::string source;    // what gave the name, for messages
  std::string replaced;  // what the rename replaces: the target, or the file a link there leads to
  std::string temp;
  std::shared_ptr<RunLookups> run;  // where a note on the replaced file goes
  ReplacedFile old;
  std::unique_ptr<HostFile> file;  // the temporary file, holding its lock until the replace
  int slot = -1;
  std::string buffer;
  std::uint64_t written = 0;      // bytes handed to the system
  std::uint64_t syncStarted = 0;  // of those, the bytes the disk was told to start on
  bool finished = false;
  bool committed = false;
  bool secret = false;  // a new file gets 0600

  // Drops the temporary file; the target is left as it was.
  void Discard() {
    PendingClosed(slot);
    if (!temp.empty() && !committed) {
      HostInUse().DropTemporary(std::move(file), temp);
    }
    file.reset();
    UnregisterPending(slot);
    slot = -1;
    temp.clear();
  }

  FileError Error(std::string message) const { return {target, std::move(message), source}; }

  [[noreturn]] void Fail(HostError error) {
    Discard();
    throw Error(SystemError(error));
  }

  void Flush() {
    Put(buffer);
    buffer.clear();
  }

  void Put(std::string_view bytes) {
    std::size_t put = 0;
    if (const HostError error = file->Write(bytes.data(), bytes.size(), put); error != 0) {
      Fail(error);
    }
    written += put;
    // The disk starts on what is written while the rest is still being made, so the sync at
    // the end waits for little. Only a start: the sync reports what fails.
    if (written - syncStarted >= kSyncStartBytes) {
      file->StartSync(syncStarted, written - syncStarted);
      syncStarted = written;
    }
  }

  void Usable() const {
    if (!file || finished) throw Error("the file is no longer open for writing");
  }

  void CreateTemporary(const std::string& directory, const std::string& prefix);
  // Makes a rename or a link in the replaced file's directory durable.
  void SyncDirectory() const {
    std::string directory = DirectoryOf(replaced);
    if (directory.empty()) directory = ".";
    if (const HostError error = HostInUse().SyncDirectory(directory); error != 0) {
      throw Error(SystemError(error));
    }
  }
  void TakeOver();
};

// Makes the temporary file, locked and noted for the signal handlers. A run cleaning up at the
// same moment may take a new file for a stale one before it is locked; then it is gone, and
// another is made.
void OutputFile::State::CreateTemporary(const std::string& directory, const std::string& prefix) {
  Host& host = HostInUse();
  for (int attempt = 0;; ++attempt) {
    // An ending signal between making the file and noting it would leave the file behind: the
    // signals wait until it is noted, and the handler then finds it.
    const EndingSignalsHeld held;
    std::string path;
    bool vanished = false;
    const HostError error = host.CreateTemporary(directory, prefix, path, file, vanished);
    if (error != 0) {
      std::string shown = directory;
      while (shown.size() > 1 && host.IsSeparator(shown.back())) shown.pop_back();
      if (shown.empty()) shown = ".";
      // The file itself may well be writable: the directory is what refuses, so say so.
      if (host.IsDenied(error) && !host.MayWrite(shown)) {
        throw Error(SystemError(error) + " (the directory " + ShownPath(shown) +
                    " may not be written, and the file is replaced from there)");
      }
      throw Error(SystemError(error));
    }
    if (!vanished) {
      temp = path;
      slot = RegisterPending(path, file->Handle());
      return;
    }
    if (attempt >= 3) throw Error("its temporary file was removed while it was made");
  }
}

// The permission bits of the file replaced, and its owner and group where this process may give
// them; a new file gets what a plain create gives. Then its access ACL and user attributes. No
// bit grants more than it did: a group that could not be kept gets no more than others had, and
// without its ACL the group gets what the ACL gave it, not the ACL's mask.
void OutputFile::State::TakeOver() {
  if (!old.exists) {
    const unsigned mode = secret ? 0600U : HostInUse().NewFileMode();
    if (const HostError error = file->Chmod(mode); error != 0) Fail(error);
    return;
  }
  HostStat made;
  if (file->Stat(made) == 0 && (made.owner != old.stat.owner || made.group != old.stat.group)) {
    // Only root may give a file away; anyone may give it one of their own groups.
    if (file->Chown(old.stat.owner, old.stat.group) != 0) file->ChangeGroup(old.stat.group);
  }
  unsigned mode = old.stat.mode & 0777;
  if (file->Stat(made) == 0 && made.group != old.stat.group) {
    mode &= ~(070U & ~((mode & 07U) << 3U));
  }
  // After the owner: a change of owner clears some bits.
  if (const HostError error = file->Chmod(mode); error != 0) Fail(error);
  // The directory's default ACL gave the new file an access ACL; the old file's, or none, is
  // what it keeps.
  if (const HostError error = file->RemoveAccessAcl(); error != 0) Fail(error);
  for (const HostAttribute& attribute : old.attributes) {
    if (file->SetAttribute(attribute) == 0 || attribute.name != kAccessAclAttribute) continue;
    // Where the ACL cannot go, the group's own entry is all the group keeps.
    const unsigned group = AclGroupBits(attribute.value) << 3U;
    if (const HostError error = file->Chmod(mode & ~(070U & ~group)); error != 0) Fail(error);
  }
}

OutputFile::OutputFile(const Drives& drives, std::string_view dosName, std::string source)
    : state_(std::make_unique<State>()) {
  state_->source = std::move(source);
  NamedBy(state_->source, [&] { Make(drives, dosName); });
}

OutputFile::OutputFile(const Drives& drives, std::string_view dosName, std::string source,
                       bool secret)
    : state_(std::make_unique<State>()) {
  state_->source = std::move(source);
  state_->secret = secret;
  NamedBy(state_->source, [&] { Make(drives, dosName); });
}

void OutputFile::Make(const Drives& drives, std::string_view dosName) {
  State& s = *state_;
  Host& host = HostInUse();
  RequireMappedDrive(drives, dosName);
  s.run = RunOf(drives);
  s.target = HostPath(drives, dosName);
  if (HoldsNul(s.target)) throw FileError{s.target, KnownText(KnownError::Invalid)};
  // A link stays a link: the file it leads to is replaced, beside that file.
  s.replaced = LinkTarget(s.target);
  HostStat info;
  if (host.Stat(s.replaced, info) == 0) {
    const std::string kind = NotReplaceable(s.replaced);
    if (!kind.empty()) {
      throw FileError{s.target, "is " + kind + ", not a regular file: left as it is"};
    }
    s.old = ReplacedFile{true, info, host.CarriedAttributes(s.replaced)};
  }
  const std::string directory = DirectoryOf(s.replaced);
  const std::string base = BaseOf(s.replaced);
  RemoveStaleTemporaries(drives, {directory, base});
  s.CreateTemporary(directory, PrefixOf(base));
  s.TakeOver();
  // Another name of the same file written later in the run finds this one, made or not.
  if (const HostError error = host.StatLink(s.target, info);
      error == host.Known(KnownError::Missing)) {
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
  if (const HostError error = s.file->Sync(); error != 0) s.Fail(error);
  if (const HostError error = s.file->EndWriting(); error != 0) s.Fail(error);
  s.finished = true;
}

void OutputFile::Commit() {
  State& s = *state_;
  if (s.committed) return;
  if (!s.finished) Finish();
  // The file may be closed for the replace; it stays noted, by its path, until it has its place.
  PendingClosed(s.slot);
  if (const HostError error = HostInUse().Replace(s.file, s.temp, s.replaced, s.old); error != 0) {
    s.Fail(error);
  }
  s.committed = true;
  UnregisterPending(s.slot);
  s.slot = -1;
  s.file.reset();
  // The rename gives this name a new file; other hard links of the old one keep it.
  if (s.old.exists && s.old.stat.links > 1) {
    s.run->notes.push_back(Printable(ShownPath(s.replaced)) + ": has " +
                           std::to_string(s.old.stat.links) +
                           " links; the other names keep the old file");
  }
  // The rename is only durable once the directory is on disk too.
  s.SyncDirectory();
}

void OutputFile::CommitNew() {
  State& s = *state_;
  if (s.committed) return;
  if (!s.finished) Finish();
  Host& host = HostInUse();
  if (const HostError error = host.LinkNew(s.temp, s.replaced); error != 0) {
    if (error == host.Known(KnownError::Exists)) {
      const std::string target = s.target;
      s.Discard();
      throw FileExistsError{target};
    }
    s.Fail(error);
  }
  // The file has its name; the temporary's is dropped, and the file with it as nothing else
  // may take it now.
  s.committed = true;
  PendingClosed(s.slot);
  host.DropTemporary(std::move(s.file), s.temp);
  UnregisterPending(s.slot);
  s.slot = -1;
  s.SyncDirectory();
}

void OutputFile::Abandon() {
  if (state_) state_->Discard();
}

const std::string& OutputFile::Name() const {
  return state_->target;
}

void RequireNotReadOnly(const Drives& drives, std::string_view dosName) {
  Host& host = HostInUse();
  const std::string path = HostPath(drives, dosName);
  HostStat info;
  if (host.Stat(path, info) != 0 || info.kind != HostStat::Kind::Regular) return;
  // Root may write any file; the bits still say what the sysop meant.
  if ((info.mode & 0222U) != 0 && host.MayWrite(path)) return;
  throw FileError{ShownPath(path), "read-only, so left as it is (" + host.ReadOnlyHint() + ")"};
}

std::vector<std::string> TakeWriterNotes(const Drives& drives) {
  if (!drives.run) return {};
  return std::exchange(drives.run->notes, {});
}

void RemovePendingTempFiles() {
  Host& host = HostInUse();
  for (PendingSlot& slot : pendingSlots) {
    if (slot.used.load() != 1) continue;
    host.RemoveNow(slot.path, slot.handle.load());
    slot.used.store(0);
  }
}

std::vector<std::string> DirectoryEntryNames(const Drives& drives,
                                             const std::string& hostDirectory) {
  const std::string listed = hostDirectory.empty() ? "." : hostDirectory;
  RequireFollowableLinks(listed);
  return WithListing(drives, listed, [&](const DirectoryListing& listing) {
    if (listing.error != 0) throw FileError{listed, SystemError(listing.error)};
    return listing.names;
  });
}

}  // namespace kv::platform
