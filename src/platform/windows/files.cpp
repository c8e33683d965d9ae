// The file layer on Windows: DOS names are the host's own names, so drive letters are real
// and every lookup ignores case by itself. Reading, SharedOpen's lock and the safe writer go
// through the wide Win32 calls.
#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/errors.h"
#include "platform/file_identity.h"
#include "platform/held_files.h"
#include "platform/read_buffer.h"
#include "platform/signals.h"
#include "platform/windows/disk_calls.h"
#include "platform/windows/host.h"
#include "platform/windows/wide_names.h"

namespace kv::platform {
namespace windows {

// The first call measures and the second fills. Because the length is passed explicitly, the count
// has no terminating null in it, so the string comes out at its exact size: the two bytes of "é"
// give one wide character. Empty text returns early because the system call fails on a length of
// zero. With flags 0, malformed UTF-8 becomes replacement characters instead of an error.
std::wstring WideOfUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

// Measures, then converts, as WideOfUtf8 does the other way; an empty view is answered before the
// call, which would fail on it.
std::string Utf8OfWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length,
                      nullptr, nullptr);
  return utf8;
}

// The common errors get fixed texts, worded as POSIX systems word them and independent of the
// language Windows runs in. The rest take the system's own message, or the bare number when it has
// none.
std::string ErrorText(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
      return "Permission denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_INVALID_NAME:
      return "Invalid argument";
    case ERROR_DIRECTORY:
      return "Not a directory";
    default:
      break;
  }
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in `text`, hence the
  // cast; LocalFree must release it. IGNORE_INSERTS leaves placeholders such as %1 as they are,
  // since no arguments are passed for them.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 ? Utf8OfWide(std::wstring_view(text, length)) : "";
  if (text != nullptr) LocalFree(text);
  // System messages end in a full stop and a line end, which would break up a message they are put
  // into: "The device is not ready.\r\n" becomes "The device is not ready".
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
    message.pop_back();
  }
  if (message.empty()) message = "Windows error " + std::to_string(error);
  return message;
}

// Opens whatever the name leads to, following links, and reports the failure in `error` instead of
// throwing, so callers must look at `error` before the other fields. FILE_FLAG_BACKUP_SEMANTICS is
// what lets CreateFileW open a directory.
Probe ProbePath(const std::wstring& path) {
  Probe probe;
  // No access asked for: what the name is, whoever holds the file open.
  const HANDLE file =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    probe.error = GetLastError();
    return probe;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(file, &info) != 0) {
    probe.attributes = info.dwFileAttributes;
    probe.directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    probe.volume = info.dwVolumeSerialNumber;
    // The 64-bit file index comes in two halves: high 1 and low 2 make 4294967298. Together with
    // the volume's serial number it tells whether two names are one file (IdentityOf).
    probe.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  }
  // False for the console, NUL and pipes, which open like files but cannot be replaced by one.
  probe.disk = GetFileType(file) == FILE_TYPE_DISK;
  CloseHandle(file);
  return probe;
}

}  // namespace windows

namespace {

using windows::ErrorText;
using windows::ProbePath;
using windows::Utf8OfWide;
using windows::WideOfUtf8;

// Adds a separator where one is missing: "C:\A" and "B" give "C:\A\B", and "C:\" and "B" give
// "C:\B". An empty directory leaves the name relative to the current one.
std::string Join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (IsSeparator(directory.back())) return directory + name;
  return directory + "\\" + name;
}

// A name that cannot be opened at all, for whatever reason, counts as no regular file here;
// RegularFileOrNothing and WhyNotFound tell the reasons apart.
bool IsRegularFile(const std::string& hostPath) {
  const windows::Probe probe = ProbePath(WideOfUtf8(hostPath));
  return probe.error == ERROR_SUCCESS && probe.disk && !probe.directory;
}

// A read of the pipe would not wait: data has come, or its writer has gone (the read then
// tells the end or the error).
bool PipeReadable(HANDLE pipe) {
  DWORD waiting = 0;
  // A failed peek counts as readable on purpose: waiting on would never end once the writer has
  // gone.
  return PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) == 0 || waiting > 0;
}

// OutputFile collects small writes up to this size; a larger piece that finds the buffer empty
// goes to the disk directly.
constexpr std::size_t kWriteBuffer = 64 * 1024;
// Thirty attempts with a pause of 100 milliseconds between them make about 3 seconds. OpenLocked's
// message computes its seconds as kLockAttempts / 10, which holds only for that pause, so the two
// constants and the message change together.
constexpr int kLockAttempts = 30;
constexpr DWORD kLockRetryMilliseconds = 100;

// Temporary files of pending OutputFiles, for the console's event handler (RemovePendingTempFiles):
// fixed slots, no allocation. The handle lets the handler mark a file open for writing as
// deleted; Windows removes it as the process ends.
constexpr int kPendingSlots = 16;
// In wide characters with the terminating null, so the longest path a slot takes has 4095.
constexpr std::size_t kPendingPath = 4096;
struct PendingSlot {
  // 0 is free, 2 is claimed and being filled, 1 is complete. The event handler touches slots at 1
  // only, so it cannot read a half-copied path.
  std::atomic<int> used{0};
  HANDLE handle = INVALID_HANDLE_VALUE;
  wchar_t path[kPendingPath] = {};
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
PendingSlot pendingSlots[kPendingSlots];

// Claims a free slot, fills it, and stores 1 last, which publishes path and handle to the
// handler's thread. Returns -1 when the path is too long or all 16 slots are taken; the file can
// still be written then, but the handler does not know of it. PendingClosed and UnregisterPending
// accept -1 and do nothing.
int RegisterPending(const std::wstring& path, HANDLE handle) {
  if (path.size() >= kPendingPath) return -1;
  for (int i = 0; i < kPendingSlots; ++i) {
    // Set anew for each slot, because a failed compare_exchange_strong overwrites it with the
    // value it found.
    int free = 0;
    if (pendingSlots[i].used.load() == 0 && pendingSlots[i].used.compare_exchange_strong(free, 2)) {
      std::memcpy(pendingSlots[i].path, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
      pendingSlots[i].handle = handle;
      pendingSlots[i].used.store(1);
      return i;
    }
  }
  return -1;
}

// Must come before the CloseHandle: afterwards the system may give the same handle value to
// another file, and the handler would mark that one as deleted. With no handle noted, it deletes
// by path.
void PendingClosed(int slot) {
  if (slot >= 0) pendingSlots[slot].handle = INVALID_HANDLE_VALUE;
}

// Frees the slot for the next file; path and handle stay behind in it, but are not looked at while
// `used` is 0.
void UnregisterPending(int slot) {
  if (slot >= 0) pendingSlots[slot].used.store(0);
}

// The upper-case full path of a directory: every spelling of it is one key.
std::wstring DirectoryKey(const std::string& directory) {
  // An empty directory means the current one, as in ListDirectory and WithListing.
  const std::wstring wide = WideOfUtf8(directory.empty() ? "." : directory);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // Without a full path the name as given serves as the key; the listing is still right, only
    // perhaps kept twice under two spellings.
    if (length == 0) return wide;
    // On success the length excludes the terminating null and is below the buffer's size;
    // otherwise it is the size needed with the null, so one more round with that size fits.
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);
  }
  // "c:\data\" and "C:\Data" both end as "C:\DATA". The trimming stops at three characters so that
  // a root such as "C:\" keeps its backslash.
  CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  return full;
}

// `error` may be set with names present, when the search broke off part-way.
struct DirectoryListing {
  DWORD error = ERROR_SUCCESS;
  std::vector<std::string> names;  // UTF-8, without "." and "..", then those the run writes
};

}  // namespace

// What one run remembers of the disk, shared by the copies of Drives that hold the same pointer. A
// directory is listed once; afterwards its listing changes through NoteWriting and NoteRemoved
// alone, so files that other processes add later do not appear in it.
struct RunLookups {
  std::map<std::wstring, DirectoryListing> listings;  // by DirectoryKey
  HeldFiles held;
};

std::shared_ptr<RunLookups> NewRunLookups() {
  return std::make_shared<RunLookups>();
}

namespace {

// Without a run in `drives`, each call gets lookups of its own that end with it: every listing is
// read afresh, and notes and replaced contents are forgotten at once.
std::shared_ptr<RunLookups> RunOf(const Drives& drives) {
  return drives.run ? drives.run : NewRunLookups();
}

// Reads the whole directory in one search. A failure is returned in the listing rather than
// thrown, so each caller decides whether it matters.
DirectoryListing ListDirectory(const std::string& directory) {
  DirectoryListing listing;
  const std::wstring pattern = WideOfUtf8(Join(directory.empty() ? "." : directory, "*"));
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    listing.error = GetLastError();
    if (listing.error == ERROR_FILE_NOT_FOUND) listing.error = ERROR_SUCCESS;  // empty
    return listing;
  }
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") listing.names.push_back(Utf8OfWide(name));
  } while (FindNextFileW(search, &found) != 0);
  // Taken before FindClose, which may set an error of its own. ERROR_NO_MORE_FILES is the normal
  // end of the search.
  const DWORD ended = GetLastError();
  if (ended != ERROR_NO_MORE_FILES) listing.error = ended;
  FindClose(search);
  return listing;
}

// Hands `use` the directory's listing, reading it on the first call of the run. The reference is
// good only during the call; a plain `auto` return makes the result a copy, which outlives a run
// created just for this call.
template <typename Use>
auto WithListing(const Drives& drives, const std::string& directory, const Use& use) {
  const std::shared_ptr<RunLookups> run = RunOf(drives);
  // Asked each time, even when the listing is kept, so a directory that has since gone gives an
  // error rather than its old names.
  const windows::Probe probe = ProbePath(WideOfUtf8(directory.empty() ? "." : directory));
  if (probe.error != ERROR_SUCCESS || !probe.directory) {
    // This listing is local and never stored: a note made in it is lost, and the directory is
    // looked at again on the next call.
    DirectoryListing none;
    none.error = probe.error != ERROR_SUCCESS ? probe.error : ERROR_DIRECTORY;
    return use(none);
  }
  const std::wstring key = DirectoryKey(directory);
  auto found = run->listings.find(key);
  if (found == run->listings.end())
    found = run->listings.emplace(key, ListDirectory(directory)).first;
  return use(found->second);
}

// The directory part with its separator or colon, so that directory + name gives the path back
// without Join: "C:\A\B.TXT" gives "C:\A\", "D:B.TXT" gives "D:", and "B.TXT" gives an empty
// string.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  if (slash != std::string::npos) return path.substr(0, slash + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return "";
}

std::string BaseOf(const std::string& path) {
  return path.substr(DirectoryOf(path).size());
}

// The entry of `directory` whose name equals `component` (CP437) ignoring case, as it is
// listed: the system would find it in any case, and messages name it as the disk has it.
// Empty when there is none.
std::string FindEntry(const Drives& drives, const DirectoryEntry& entry) {
  const std::string& directory = entry.directory;
  const std::string& component = entry.name;
  const std::string exact = Cp437ToUtf8(component, true);
  return WithListing(drives, directory.empty() ? "." : directory,
                     [&](const DirectoryListing& listing) {
                       // An exact match goes first, since a directory can be set to tell case
                       // apart and hold two names that differ in case alone. When the listing
                       // failed there may be no names, and the answer is the same as for a missing
                       // entry.
                       for (const std::string& name : listing.names) {
                         if (name == exact) return name;
                       }
                       for (const std::string& name : listing.names) {
                         if (EqualIgnoringCase(Utf8ToCp437(name, '\x7F'), component)) return name;
                       }
                       return std::string();
                     });
}

// Keeps the listing true after this run creates a file, as it may have been read before. The name
// is noted when the writer opens, ahead of Commit, so a listed name need not be on the disk yet.
void NoteWriting(const Drives& drives, const DirectoryEntry& entry) {
  const std::string& directory = entry.directory;
  const std::string& name = entry.name;
  WithListing(drives, directory, [&](DirectoryListing& listing) {
    const bool known =
        std::any_of(listing.names.begin(), listing.names.end(), [&](const std::string& listed) {
          return EqualIgnoringCase(Utf8ToCp437(listed, '\x7F'), Utf8ToCp437(name, '\x7F'));
        });
    // Compared ignoring case, so writing "a.txt" where "A.TXT" is listed adds no second entry and
    // the disk's spelling stays.
    if (!known) listing.names.push_back(name);
    return 0;
  });
}

void NoteRemoved(const Drives& drives, const DirectoryEntry& entry) {
  const std::string& directory = entry.directory;
  const std::string& name = entry.name;
  WithListing(drives, directory, [&](DirectoryListing& listing) {
    // An exact comparison is enough: RemoveStaleTemporaries passes names it took from this same
    // listing.
    std::erase(listing.names, name);
    return 0;
  });
}

}  // namespace

// Trailing separators go, so "C:\GAMES\" is kept as "C:\GAMES". A letter that names no drive is
// ignored, and an empty directory leaves the drive unmapped, as HostPath tests for emptiness.
void MapDrive(Drives& drives, char letter, std::string hostDirectory) {
  const int drive = DriveIndex(std::string{letter, ':'});
  if (drive < 0) return;
  // "D:\" keeps its separator: "D:" alone is the current directory of D.
  while (hostDirectory.size() > 1 && IsSeparator(hostDirectory.back()) &&
         !(hostDirectory.size() == 3 && hostDirectory[1] == ':')) {
    hostDirectory.pop_back();
  }
  drives.directories[drive] = std::move(hostDirectory);
}

// Every drive letter is a real one here: a drive that is not mapped is the host's own.
char UnmappedDrive(const Drives& /*drives*/, std::string_view /*dosName*/) {
  return 0;
}

void RequireMappedDrive(const Drives& /*drives*/, std::string_view /*dosName*/) {}

std::string EmulatorDriveC() {
  return "";
}

// The full path of a directory that must exist: anything else throws with the name as it was
// given. GetFullPathNameW works on the text alone, which is why ProbePath comes first.
std::string AbsoluteDirectory(const std::string& hostDirectory) {
  const std::wstring wide = WideOfUtf8(hostDirectory);
  const windows::Probe probe = ProbePath(wide);
  if (probe.error != ERROR_SUCCESS) throw FileError{hostDirectory, ErrorText(probe.error)};
  if (!probe.directory) throw FileError{hostDirectory, ErrorText(ERROR_DIRECTORY)};
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) throw FileError{hostDirectory, ErrorText(GetLastError())};
    // The same growing of the buffer as in DirectoryKey: a length not below the size is the size
    // to try next.
    if (length < full.size()) {
      full.resize(length);
      return Utf8OfWide(full);
    }
    full.resize(length);
  }
}

// This changes the directory of the whole process, so relative host paths made earlier lead
// elsewhere afterwards. Listings are kept by full path and are not mixed up by it.
void ChangeDirectory(const std::string& hostDirectory) {
  if (SetCurrentDirectoryW(WideOfUtf8(hostDirectory).c_str()) == 0) {
    throw FileError{hostDirectory, ErrorText(GetLastError())};
  }
}

// Turns a DOS name into a host path, component by component, taking each in the spelling the disk
// lists. With D: mapped to "C:\GAMES" and a directory listed as "Save", the components SAVE and
// NEW.DAT give "C:\GAMES\Save\NEW.DAT" when no NEW.DAT exists. The file need not exist, and
// nothing is reported when it does not.
std::string HostPath(const Drives& drives, std::string_view dosName) {
  // A verbatim name is a host path behind a one-character mark: the mark goes, and drives,
  // components and look-ups are passed over.
  if (IsVerbatim(dosName)) return std::string(dosName.substr(1));
  std::string path;
  const int drive = DriveIndex(dosName);
  const bool onMappedDrive = drive >= 0 && !drives.directories[drive].empty();
  if (drive >= 0) {
    // A drive's root, whether the name goes on with a backslash or not: a mapped drive's
    // directory, or the drive itself.
    path = onMappedDrive ? drives.directories[drive] : std::string{dosName[0], ':', '\\'};
    dosName.remove_prefix(2);
  } else if (!dosName.empty() && IsSeparator(dosName.front())) {
    path = "\\";
  }
  std::vector<std::string> components = Components(dosName);
  if (onMappedDrive) components = WithinDrive(components);
  // Goes false at the first component not found: nothing can exist below a missing directory, so
  // the rest is joined as typed without more look-ups. "." and "..", and names with wildcards, are
  // not looked up either, but do not end the looking up.
  bool lookingUp = true;
  for (const std::string& component : components) {
    std::string name;
    if (lookingUp && component != "." && component != ".." &&
        component.find_first_of("?*") == std::string::npos) {
      name = FindEntry(drives, {path, component});
      if (name.empty()) lookingUp = false;
    }
    // Empty when the component was not looked up or not found; it then keeps its own spelling,
    // converted from CP437.
    if (name.empty()) name = Cp437ToUtf8(component, true);
    path = Join(path, name);
  }
  // A name without any component, drive or root stands for the current directory.
  if (path.empty()) path = ".";
  return path;
}

// The full path for messages. Unlike AbsoluteDirectory it neither requires the file to exist nor
// throws: when no full path can be made, the name comes back as it was.
std::string ShownPath(const std::string& hostPath) {
  const std::wstring wide = WideOfUtf8(hostPath);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return hostPath;
    if (length < full.size()) {
      full.resize(length);
      return Utf8OfWide(full);
    }
    full.resize(length);
  }
}

// Wildcards count in the last component only, where one regular file that matches is enough. A
// match that is a directory does not count.
bool FileExists(const Drives& drives, std::string_view dosName) {
  if (HoldsNul(dosName)) return false;
  if (IsVerbatim(dosName)) return IsRegularFile(HostPath(drives, dosName));
  const std::vector<std::string> parts = Components(dosName);
  if (parts.empty()) return false;
  const std::string& last = parts.back();
  if (last.find_first_of("?*") == std::string::npos)
    return IsRegularFile(HostPath(drives, dosName));

  std::size_t cut = dosName.size();
  // The directory part ends after the last separator, or after the drive's colon: "D:SUB\*.TXT" is
  // cut after "D:SUB\", "D:*.TXT" after "D:", and "*.TXT" at 0, which means the current directory.
  const std::size_t root = DriveIndex(dosName) >= 0 ? 2 : 0;
  while (cut > root && !IsSeparator(dosName[cut - 1])) --cut;
  const std::string directory = cut == 0 ? "." : HostPath(drives, dosName.substr(0, cut));
  const std::vector<std::string> names =
      WithListing(drives, directory, [](const DirectoryListing& listing) { return listing.names; });
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    // Asks the disk about each matching name, because the listing may hold one that is not written
    // yet or has gone since.
    return WildcardMatch(last, Utf8ToCp437(name, '\x7F')) && IsRegularFile(Join(directory, name));
  });
}

// True for a regular file, false for nothing there, and an exception for what is neither. A caller
// that passes `absent` gets false for a directory and for a link to a missing file too, with the
// reason in it; it is cleared first, so an empty text means plainly absent.
bool RegularFileOrNothing(const Drives& drives, std::string_view dosName, std::string* absent) {
  if (absent != nullptr) absent->clear();
  if (FileExists(drives, dosName)) return true;
  if (HoldsNul(dosName)) return false;
  const std::string path = HostPath(drives, dosName);
  const windows::Probe probe = ProbePath(WideOfUtf8(path));
  if (probe.error == ERROR_FILE_NOT_FOUND || probe.error == ERROR_PATH_NOT_FOUND) {
    // ProbePath follows links, so a link to a missing file looks like no file at all.
    // GetFileAttributesW answers for the link itself and so tells the two apart.
    const DWORD attributes = GetFileAttributesW(WideOfUtf8(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      if (absent != nullptr) {
        *absent = "is a link to a missing file";
        return false;
      }
      throw FileError{path,
                      "is a symbolic link that leads to no file (" + ErrorText(probe.error) + ")"};
    }
    return false;
  }
  if (probe.error != ERROR_SUCCESS) throw FileError{path, ErrorText(probe.error)};
  const std::string kind = NotReplaceable(path);
  if (absent != nullptr && kind == "a directory") {
    *absent = "is a directory";
    return false;
  }
  // `kind` is empty when the second probe, inside NotReplaceable, finds nothing to object to; the
  // message then falls back to a general wording.
  throw FileError{path, "is " + (kind.empty() ? std::string("no regular file") : kind) +
                            ", not a regular file"};
}

// Puts the failure into words for a name that FileExists has turned down, and probes again to do
// so. The last field is true just for a refused access.
LookupFailure WhyNotFound(const Drives& drives, std::string_view dosName) {
  const std::string path = HostPath(drives, dosName);
  if (HoldsNul(dosName)) return {path, "Invalid argument", false};
  const windows::Probe probe = ProbePath(WideOfUtf8(path));
  if (probe.error == ERROR_SUCCESS) {
    if (probe.directory) return {path, "Is a directory", false};
    return {path, "not a regular file", false};
  }
  if (probe.error == ERROR_ACCESS_DENIED) return {path, ErrorText(probe.error), true};
  if (probe.error == ERROR_FILE_NOT_FOUND || probe.error == ERROR_PATH_NOT_FOUND) {
    return {path, "not found", false};
  }
  return {path, ErrorText(probe.error), false};
}

// ---- reading ----

struct InputFile::State : ReadBuffer {
  // Stays invalid when the bytes are in memory already (OpenHeld, ReadingBytes); ReadsHost then
  // answers false. Otherwise this State owns the handle and closes it, which is why it cannot be
  // copied.
  HANDLE handle = INVALID_HANDLE_VALUE;
  // Opened by OpenWaiting on a pipe: each read waits for data first, in `wait` when one is
  // given, and takes what has come, as a read of a FIFO does.
  bool pipe = false;
  InputFile::ReadWait wait;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() override {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }

  bool ReadsHost() const override { return handle != INVALID_HANDLE_VALUE; }

  // As read() gives them: a full buffer unless the file ends first; of a pipe, what has come.
  std::size_t ReadHost(unsigned char* into, std::size_t room) override {
    std::size_t got = 0;
    // A file is read until `room` is full or a read brings 0 bytes, its end. A pipe leaves the
    // loop after its first piece, since asking for more could block while data is already there to
    // use.
    while (got < room) {
      // The callback takes an int, as for a POSIX descriptor. Windows handles fit in 32 bits, so
      // DataArrives gets the same handle back with LongToHandle.
      if (pipe && wait && !PipeReadable(handle)) wait(HandleToLong(handle));
      DWORD piece = 0;
      if (ReadFile(handle, into + got, static_cast<DWORD>(room - got), &piece, nullptr) == 0) {
        const DWORD error = GetLastError();
        // Its writer's end: the writer closed it, or the server let it go.
        if (pipe && (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED)) break;
        throw FileError{name, ErrorText(error)};
      }
      if (piece == 0) break;
      got += piece;
      if (pipe) break;
    }
    return got;
  }
};

// State is defined in this source alone; through this function other code reaches it as the
// ReadBuffer it derives from.
ReadBuffer& BufferOf(InputFile::State& state) {
  return state;
}

// Defaulted here rather than in the header because destroying `state_` needs the complete State. A
// moved-from file has none.
InputFile::InputFile() = default;
InputFile::InputFile(InputFile&&) noexcept = default;
InputFile& InputFile::operator=(InputFile&&) noexcept = default;
InputFile::~InputFile() = default;

void InputFile::Close() {
  state_.reset();
}

namespace {

// Opens for reading; with `shared`, the whole file locked (LockFileEx) as the DOS deny-read
// mode would hold it. A lock or a deny mode of another process is waited for a bounded time.
HANDLE OpenLocked(const std::string& name, bool shared, bool missingIsNone = false) {
  // Without `shared` there is one attempt to open and any failure throws. With it, a sharing
  // violation or a held lock is tried again until the attempts run out. `missingIsNone` turns a
  // missing file into an invalid handle instead of an exception.
  const std::wstring wide = WideOfUtf8(name);
  for (int attempt = 1;; ++attempt) {
    // FILE_SHARE_DELETE is left out, so nobody can delete the file or move another over it while
    // this handle is open. That includes this program: a reader must be closed before an
    // OutputFile commits to the same file.
    const HANDLE handle =
        CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    DWORD error = ERROR_SUCCESS;
    if (handle == INVALID_HANDLE_VALUE) {
      error = GetLastError();
      if (missingIsNone && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)) {
        return INVALID_HANDLE_VALUE;
      }
      if (error != ERROR_SHARING_VIOLATION || !shared) throw FileError{name, ErrorText(error)};
    } else if (!shared) {
      return handle;
    } else {
      OVERLAPPED whole{};
      // Starts at offset 0 and covers the largest length, so the whole file. The call returns at
      // once if another holds a lock, and the waiting is done by this loop. The lock lasts until
      // the handle is closed.
      if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                     MAXDWORD, &whole) != 0) {
        return handle;
      }
      error = GetLastError();
      // Closed before the pause, so that the file is not kept open against the process being
      // waited for.
      CloseHandle(handle);
      if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
        throw FileError{name, ErrorText(error)};
      }
    }
    if (attempt >= kLockAttempts) {
      throw FileError{name, "in use by another process (still locked after " +
                                std::to_string(kLockAttempts / 10) + " seconds)"};
    }
    Sleep(kLockRetryMilliseconds);
  }
}

HeldFile Held(const Drives& drives, std::string_view dosName, int lineCount) {
  return RunOf(drives)->held.Get(drives, dosName, lineCount);
}

}  // namespace

bool HeldFileExists(const Drives& drives, std::string_view dosName, int lineCount) {
  return Held(drives, dosName, lineCount).exists;
}

// Reads from the contents the run holds, not from the disk. A missing file throws, as an ordinary
// open would.
InputFile OpenHeld(const Drives& drives, std::string_view dosName, bool shared, int lineCount) {
  HeldFile held = Held(drives, dosName, lineCount);
  if (!held.exists) throw FileError{HostPath(drives, dosName), "No such file or directory"};
  // The lock is taken and let go at once: it serves to wait for, or report, another process that
  // has the file. A file that has vanished meanwhile is no error, since its bytes are held.
  if (shared) {
    const HANDLE handle = OpenLocked(held.name, true, true);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  auto state = std::make_unique<InputFile::State>();
  state->name = std::move(held.name);
  state->bytes = std::move(held.bytes);
  state->failure = held.failure;
  InputFile file;
  file.state_ = std::move(state);
  return file;
}

// From here on HeldFileExists and OpenHeld answer for this name with `bytes`, as an existing file
// without a read failure. It lasts as long as the run in `drives`.
void ReplaceHeld(const Drives& drives, std::string_view dosName, std::string bytes) {
  RunOf(drives)->held.Replace(dosName,
                              HeldFile{true, HostPath(drives, dosName), std::move(bytes), nullptr});
}

InputFile OpenForReading(const Drives& drives, std::string_view dosName, bool shared) {
  auto state = std::make_unique<InputFile::State>();
  state->name = HostPath(drives, dosName);
  // The system calls take null-terminated names: "A", a null and "B" would open "A", a different
  // file.
  if (HoldsNul(state->name)) throw FileError{state->name, "Invalid argument"};
  // Stored in `state` directly, so the handle is closed even if a later step throws.
  state->handle = OpenLocked(state->name, shared);
  InputFile file;
  file.state_ = std::move(state);
  return file;
}

// The host's look-ups cost little here: the caller looks the file up and opens it as before.
std::optional<InputFile> OpenRegularFile(const Drives& /*drives*/, std::string_view /*dosName*/,
                                         bool /*shared*/) {
  return std::nullopt;
}

void InputFile::WaitWith(ReadWait wait) {
  // A closed or moved-from file has no state, and the wait is dropped.
  if (state_) state_->wait = std::move(wait);
}

// Swappable by type only: the descriptor, then the wait, as the POSIX back end takes them.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool InputFile::DataArrives(int fd, int milliseconds) {
  // A pipe has no wait of its own beside the console's: it is looked at every few milliseconds.
  constexpr int kLookMilliseconds = 5;
  const HANDLE pipe = LongToHandle(fd);
  // Looks, then sleeps, and looks once more at the end: with 12 milliseconds it looks at 0, 5, 10
  // and 15. With 0 it looks once without sleeping. A writer that has gone counts as data, so that
  // the read can report the end.
  for (int waited = 0; waited < milliseconds; waited += kLookMilliseconds) {
    if (PipeReadable(pipe)) return true;
    Sleep(kLookMilliseconds);
  }
  return PipeReadable(pipe);
}

InputFile OpenWaiting(const Drives& drives, std::string_view dosName) {
  InputFile file = OpenForReading(drives, dosName, false);
  // A regular file opened this way leaves `pipe` false and is read like any other, without waits.
  file.state_->pipe = GetFileType(file.state_->handle) == FILE_TYPE_PIPE;
  return file;
}

// An InputFile over bytes in memory; `name` is what its messages call it.
InputFile ReadingBytes(std::string bytes, std::string name) {
  auto state = std::make_unique<InputFile::State>();
  state->name = std::move(name);
  state->bytes = std::move(bytes);
  InputFile file;
  file.state_ = std::move(state);
  return file;
}

// ---- which file a name is ----

std::optional<FileIdentity> IdentityOf(const Drives& drives, std::string_view dosName) {
  if (HoldsNul(dosName)) return std::nullopt;
  const windows::Probe probe = ProbePath(WideOfUtf8(HostPath(drives, dosName)));
  // No identity means the name could not be opened, not that it differs from another file. A link
  // has the identity of the file it leads to, since the probe follows it.
  if (probe.error != ERROR_SUCCESS) return std::nullopt;
  return FileIdentity{probe.volume, probe.index};
}

// Windows has no sticky directories, and a link there is made by whoever may create one in the
// directory: nothing to refuse.
void RequireFollowableLinks(const std::string&) {}

// The Windows writer makes no notes: it does not look at a file's other hard links.
std::vector<std::string> TakeWriterNotes(const Drives&) {
  return {};
}

// Lets the writer replace the file behind a link and keep the link. The name comes back unchanged
// when it is no link or cannot be resolved.
std::string LinkTarget(const std::string& hostPath) {
  const std::wstring wide = WideOfUtf8(hostPath);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return hostPath;
  }
  const HANDLE file =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return hostPath;  // a link to nothing yet: replaced as named
  std::wstring final(MAX_PATH, L'\0');
  DWORD length = 0;
  for (;;) {
    // Grows the buffer like GetFullPathNameW's callers do; 0 is a failure, looked at after the
    // handle is closed.
    length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                       VOLUME_NAME_DOS);
    if (length == 0 || length < final.size()) break;
    final.resize(length);
  }
  CloseHandle(file);
  if (length == 0) return hostPath;
  final.resize(length);
  // "\\?\C:\..." as the system gives it; the plain form for messages and the calls alike.
  if (final.rfind(L"\\\\?\\", 0) == 0 && final.size() > 6 && final[5] == L':') final.erase(0, 4);
  // A network path, "\\?\UNC\...", has no colon at position 5 and keeps its prefix, as it would
  // not be a valid name without it.
  return Utf8OfWide(final);
}

// An empty answer means nothing stands in the way, which also covers a name that does not exist or
// cannot be probed; callers that need the difference probe for themselves. All that is no disk
// file is called a character device, pipes included.
std::string NotReplaceable(const std::string& hostPath) {
  const windows::Probe probe = ProbePath(WideOfUtf8(hostPath));
  if (probe.error != ERROR_SUCCESS) return "";
  if (probe.directory) return "a directory";
  if (!probe.disk) return "a character device";
  return "";
}

void RequireReplaceable(const Drives& drives, std::string_view dosName) {
  // Left to OutputFile's Make, which refuses such a name as an invalid argument.
  if (HoldsNul(dosName)) return;
  const std::string path = HostPath(drives, dosName);
  const std::string kind = NotReplaceable(path);
  if (!kind.empty()) throw FileError{path, "is " + kind + ", not a regular file: left as it is"};
}

// ---- writing ----

namespace {

// A writer holds its temporary file open sharing nothing, so the delete of a living run's file
// fails; one left by a run that was killed goes.
void RemoveStaleTemporaries(const Drives& drives, const DirectoryEntry& target) {
  const std::string& directory = target.directory;
  const std::string& base = target.name;
  const std::string prefix = TempPrefix({base, WideOfUtf8(base).size()});
  // The names are copied out first, because NoteRemoved changes the very listing they come from.
  const std::vector<std::string> stale =
      WithListing(drives, directory, [&](const DirectoryListing& listing) {
        std::vector<std::string> names;
        for (const std::string& name : listing.names) {
          if (IsTempName(name, prefix, NameCase::Ignored)) names.push_back(name);
        }
        return names;
      });
  for (const std::string& name : stale) {
    const std::wstring path = WideOfUtf8(directory + name);
    // Only a plain, writable file is removed. A directory, a link or a read-only file that happens
    // to have such a name is left alone.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                       FILE_ATTRIBUTE_READONLY)) != 0) {
      continue;
    }
    if (DeleteFileW(path.c_str()) != 0) NoteRemoved(drives, {directory, name});
  }
}

std::atomic<unsigned> temporaryCount{0};

// Six letters and digits, different for every file this process makes.
std::string TempLetters() {
  static constexpr char kLetters[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // The process, the time and the counter keep names apart between runs and within one. Should two
  // still meet, CreateTemporary's CREATE_NEW fails and it tries other letters.
  unsigned long long seed = (static_cast<unsigned long long>(GetCurrentProcessId()) << 20) ^
                            (GetTickCount64() << 8) ^ temporaryCount++;
  std::string letters;
  for (int i = 0; i < 6; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The lowest bits of such a multiply-and-add sequence repeat after a few steps, so the letter
    // is picked from the bits above them.
    letters += kLetters[(seed >> 33) % 62];
  }
  return letters;
}

// The attributes a replaced file keeps.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

}  // namespace

// A file on its way to its place: bytes go through `buffer` into `temp` beside the target,
// `finished` says they are all on the disk, and `committed` that the move is done. Until the move
// the old file keeps its contents, and Discard can drop the new one at any point before.
struct OutputFile::State {
  std::string target;    // for messages
  std::string source;    // what gave the name, for messages
  std::string replaced;  // the target, or the file a link there leads to
  std::wstring temp;
  HANDLE handle = INVALID_HANDLE_VALUE;
  int slot = -1;
  std::string buffer;
  bool exists = false;
  // Meaningful only while `exists` is true.
  DWORD attributes = 0;
  bool finished = false;
  bool committed = false;

  // Does nothing the second time. The slot forgets the handle before it is closed, as
  // PendingClosed requires.
  void CloseHandleOnce() {
    if (handle == INVALID_HANDLE_VALUE) return;
    PendingClosed(slot);
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }

  // The handle goes first, because the file was opened sharing nothing and could not be deleted
  // while open. The slot is freed last, so the event handler can still remove the file until then.
  // Calling it again, or after Commit, deletes nothing.
  void Discard() {
    CloseHandleOnce();
    if (!temp.empty() && !committed) DeleteFileW(temp.c_str());
    UnregisterPending(slot);
    slot = -1;
    temp.clear();
  }

  FileError Error(std::string message) const { return {target, std::move(message), source}; }

  // The error comes in as a value because the calls in Discard may overwrite GetLastError.
  // Afterwards the handle is invalid, so further writes throw in Usable.
  [[noreturn]] void Fail(DWORD error) {
    Discard();
    throw Error(ErrorText(error));
  }

  void Flush() {
    Put(buffer);
    buffer.clear();
  }

  void Put(std::string_view bytes) {
    while (!bytes.empty()) {
      // WriteFile counts in 32 bits, so large data goes in pieces of at most 1 GiB: 2.5 GiB takes
      // three.
      const DWORD piece = bytes.size() > (1U << 30) ? (1U << 30) : static_cast<DWORD>(bytes.size());
      DWORD written = 0;
      if (!windows::Disk().Write(handle, bytes.data(), piece, written)) Fail(GetLastError());
      // A write that succeeds with 0 bytes would otherwise repeat this loop for ever.
      if (written == 0) Fail(ERROR_WRITE_FAULT);
      bytes.remove_prefix(written);
    }
  }

  void Usable() const {
    if (handle == INVALID_HANDLE_VALUE || finished) {
      throw Error("the file is no longer open for writing");
    }
  }

  void CreateTemporary(const std::string& directory, const std::string& prefix) {
    for (int attempt = 0;; ++attempt) {
      const std::wstring path = WideOfUtf8(directory + prefix + TempLetters());
      // The console's event handler waits until the file is noted, and then finds it.
      const EndingSignalsHeld held;
      // CREATE_NEW never opens a file that is already there. Sharing nothing keeps other runs from
      // deleting it as stale, and the DELETE access is what lets RemovePendingTempFiles mark it
      // through this handle.
      const HANDLE made = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
      if (made != INVALID_HANDLE_VALUE) {
        handle = made;
        temp = path;
        slot = RegisterPending(path, made);
        return;
      }
      const DWORD error = GetLastError();
      // A name already taken gets new letters, up to 101 attempts; any other error ends it at
      // once.
      if (error != ERROR_FILE_EXISTS || attempt >= 100) throw FileError{target, ErrorText(error)};
    }
  }
};

OutputFile::OutputFile(const Drives& drives, std::string_view dosName, std::string source)
    : state_(std::make_unique<State>()) {
  state_->source = std::move(source);
  NamedBy(state_->source, [&] { Make(drives, dosName); });
}

// All refusals come before the first change on the disk: the name, the link and the kind of file
// are looked at, then stale temporaries go and the new one is made.
void OutputFile::Make(const Drives& drives, std::string_view dosName) {
  State& s = *state_;
  s.target = HostPath(drives, dosName);
  if (HoldsNul(s.target)) throw FileError{s.target, "Invalid argument"};
  s.replaced = LinkTarget(s.target);
  const windows::Probe probe = ProbePath(WideOfUtf8(s.replaced));
  if (probe.error == ERROR_SUCCESS) {
    const std::string kind = NotReplaceable(s.replaced);
    if (!kind.empty()) {
      throw FileError{s.target, "is " + kind + ", not a regular file: left as it is"};
    }
    s.exists = true;
    s.attributes = probe.attributes;
  }
  // The directory of the file a link leads to, not of the link: the final move must stay on one
  // volume, and it does when the temporary file is next to what it replaces.
  const std::string directory = DirectoryOf(s.replaced);
  const std::string base = BaseOf(s.replaced);
  RemoveStaleTemporaries(drives, {directory, base});
  s.CreateTemporary(directory, TempPrefix({base, WideOfUtf8(base).size()}));
  // Noted under the name asked for, so later look-ups in this run find it. An existing file is in
  // the listing already.
  if (!s.exists) NoteWriting(drives, {DirectoryOf(s.target), BaseOf(s.target)});
}

OutputFile::OutputFile(OutputFile&&) noexcept = default;
OutputFile& OutputFile::operator=(OutputFile&&) noexcept = default;

OutputFile::~OutputFile() {
  // A file that was not committed is dropped here, for instance when an exception passes; a
  // moved-from one has no state to drop.
  if (state_) state_->Discard();
}

void OutputFile::Write(std::string_view bytes) {
  state_->Usable();
  // The short cut is taken only with an empty buffer, otherwise these bytes would overtake the
  // waiting ones. 70000 bytes go straight out when nothing waits; behind 10 waiting bytes they are
  // appended, and all 70010 go in one Flush.
  if (state_->buffer.empty() && bytes.size() >= kWriteBuffer) {
    state_->Put(bytes);
    return;
  }
  state_->buffer.append(bytes);
  if (state_->buffer.size() >= kWriteBuffer) state_->Flush();
}

// Adds the DOS line end, so `bytes` comes without one.
void OutputFile::WriteLine(std::string_view bytes) {
  Write(bytes);
  Write("\r\n");
}

// Brings a full disk or a failed flush to light while the old file is still untouched. The handle
// stays open for Commit to close, but nothing more can be written, and a second Finish throws.
void OutputFile::Finish() {
  State& s = *state_;
  s.Usable();
  s.Flush();
  if (!windows::Disk().Flush(s.handle)) s.Fail(GetLastError());
  s.finished = true;
}

void OutputFile::Commit() {
  State& s = *state_;
  // A second Commit does nothing.
  if (s.committed) return;
  if (!s.finished) Finish();
  // The move needs the file closed; it stays noted until it has its place.
  s.CloseHandleOnce();
  const std::wstring replaced = WideOfUtf8(s.replaced);
  // A read-only file cannot be moved over: it is writable for the moment of the move only.
  const bool readOnly = s.exists && (s.attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (readOnly &&
      SetFileAttributesW(replaced.c_str(), s.attributes & ~FILE_ATTRIBUTE_READONLY) == 0) {
    s.Fail(GetLastError());
  }
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy
  // that could stop half-way. WRITE_THROUGH makes the call return only when the move is on the
  // disk.
  if (!windows::Disk().Move(s.temp.c_str(), replaced.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // Kept before the attributes are put back, as that call may replace the last error.
    const DWORD error = GetLastError();
    if (readOnly) SetFileAttributesW(replaced.c_str(), s.attributes);
    s.Fail(error);
  }
  // Set first, so that Discard no longer deletes anything; then the handler is told to forget the
  // file.
  s.committed = true;
  UnregisterPending(s.slot);
  s.slot = -1;
  // The moved file brings the temporary's attributes, so a hidden or read-only target gets its own
  // back here. If this fails it throws without Discard: the new contents are already in place.
  if (s.exists && (s.attributes & kKeptAttributes) != 0 &&
      SetFileAttributesW(replaced.c_str(), s.attributes & kKeptAttributes) == 0) {
    throw s.Error(ErrorText(GetLastError()));
  }
}

// Drops the new contents and leaves the target as it was; after Commit it changes nothing on the
// disk.
void OutputFile::Abandon() {
  if (state_) state_->Discard();
}

// The path the caller asked for, not the file a link there leads to.
const std::string& OutputFile::Name() const {
  return state_->target;
}

// To be asked before saving, because Commit itself lifts the read-only attribute for its move and
// would replace the file. A missing name, a directory or a device passes: other checks report
// those.
void RequireNotReadOnly(const Drives& drives, std::string_view dosName) {
  const std::string path = HostPath(drives, dosName);
  const windows::Probe probe = ProbePath(WideOfUtf8(path));
  if (probe.error != ERROR_SUCCESS || probe.directory || !probe.disk) return;
  if ((probe.attributes & FILE_ATTRIBUTE_READONLY) == 0) return;
  throw FileError{
      ShownPath(path),
      "read-only, so left as it is (attrib -r, or the file's properties, allow the save)"};
}

void RemovePendingTempFiles() {
  for (PendingSlot& slot : pendingSlots) {
    // Skips free slots and those at 2, whose path may be incomplete.
    if (slot.used.load() != 1) continue;
    // A file still open is marked to go when the process's handles close; a closed one goes.
    FILE_DISPOSITION_INFO dispose{TRUE};
    // An open file cannot be deleted by name, as its handle shares nothing, so it is marked
    // through the handle. The path is used when the handle is closed already or the marking fails.
    if (slot.handle == INVALID_HANDLE_VALUE ||
        SetFileInformationByHandle(slot.handle, FileDispositionInfo, &dispose, sizeof dispose) ==
            0) {
      DeleteFileW(slot.path);
    }
    slot.used.store(0);
  }
}

std::vector<std::string> DirectoryEntryNames(const Drives& drives,
                                             const std::string& hostDirectory) {
  const std::string listed = hostDirectory.empty() ? "." : hostDirectory;
  return WithListing(drives, listed, [&](const DirectoryListing& listing) {
    // The one reader of a listing that turns its error into an exception; FileExists and FindEntry
    // treat an unreadable directory as one without a match. The names may include files this run
    // is still writing.
    if (listing.error != ERROR_SUCCESS) throw FileError{listed, ErrorText(listing.error)};
    return listing.names;
  });
}

}  // namespace kv::platform
