// The file layer's host calls on Windows, through the wide Win32 calls: DOS names are the host's
// own, so drive letters are real and every name ignores case by itself. System calls only, the
// decisions are the file layer's.
#include "platform/host.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/windows/host.h"

namespace kv::platform {
namespace windows {
namespace {

// ERROR_DIRECTORY_NOT_SUPPORTED, which MinGW's headers lack: a directory where a file is meant.
constexpr DWORD kErrorIsDirectory = 336;

}  // namespace

std::wstring WideOfUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

std::string Utf8OfWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length,
                      nullptr, nullptr);
  return utf8;
}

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
    case kErrorIsDirectory:
      return "Is a directory";
    case ERROR_CANT_RESOLVE_FILENAME:
      return "Too many levels of symbolic links";
    default:
      break;
  }
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 ? Utf8OfWide(std::wstring_view(text, length)) : "";
  if (text != nullptr) LocalFree(text);
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
    message.pop_back();
  }
  if (message.empty()) message = "Windows error " + std::to_string(error);
  return message;
}

namespace {

// What the open file's information says of it; `disk` is the caller's to tell.
Probe ProbeOfInformation(const BY_HANDLE_FILE_INFORMATION& info) {
  Probe probe;
  probe.attributes = info.dwFileAttributes;
  probe.directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  probe.volume = info.dwVolumeSerialNumber;
  probe.index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  probe.links = info.nNumberOfLinks;
  probe.size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return probe;
}

}  // namespace

Probe ProbeOfHandle(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  Probe probe;
  if (GetFileInformationByHandle(file, &info) != 0) {
    probe = ProbeOfInformation(info);
  } else {
    probe.error = GetLastError();
  }
  probe.disk = GetFileType(file) == FILE_TYPE_DISK;
  return probe;
}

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
  probe = ProbeOfHandle(file);
  // The name was there; what its information could not tell stays unknown, not missing.
  probe.error = ERROR_SUCCESS;
  CloseHandle(file);
  return probe;
}

}  // namespace windows

namespace {

using windows::ErrorText;
using windows::ProbePath;
using windows::Utf8OfWide;
using windows::WideOfUtf8;

// The attributes a replaced file keeps.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

HostStat StatOf(const windows::Probe& probe) {
  HostStat stat;
  stat.kind = probe.directory ? HostStat::Kind::Directory
              : probe.disk    ? HostStat::Kind::Regular
                              : HostStat::Kind::CharDevice;
  stat.device = probe.volume;
  stat.inode = probe.index;
  stat.mode = (probe.attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
  stat.links = probe.links;
  stat.size = probe.size;
  stat.attributes = probe.attributes;
  return stat;
}

// A read of the pipe would not wait: data has come, or its writer has gone (the read then
// tells the end or the error).
bool PipeReadable(HANDLE pipe) {
  DWORD waiting = 0;
  return PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) == 0 || waiting > 0;
}

class WindowsFile final : public HostFile {
 public:
  explicit WindowsFile(HANDLE handle)
      : handle_(handle), pipe_(GetFileType(handle) == FILE_TYPE_PIPE) {}
  ~WindowsFile() override { CloseHandle(handle_); }

  // As read() gives them: a full buffer unless the file ends first; of a pipe, what has come.
  HostRead Read(unsigned char* into, std::size_t room) override {
    std::size_t got = 0;
    while (got < room) {
      DWORD piece = 0;
      if (ReadFile(handle_, into + got, static_cast<DWORD>(room - got), &piece, nullptr) == 0) {
        const DWORD error = GetLastError();
        // Its writer's end: the writer closed it, or the server let it go.
        if (pipe_ && (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED)) break;
        return {0, static_cast<HostError>(error), false};
      }
      if (piece == 0) break;
      got += piece;
      if (pipe_) break;
    }
    return {got, 0, false};
  }
  int Handle() const override { return HandleToLong(handle_); }
  bool IsStream() const override { return pipe_; }
  HostError TryLock(bool& busy) override {
    OVERLAPPED whole{};
    busy = false;
    if (LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole) != 0) {
      return 0;
    }
    const DWORD error = GetLastError();
    busy = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING;
    return static_cast<HostError>(error);
  }

  HostError Write(const char* bytes, std::size_t count, std::size_t& put) override {
    put = 0;
    while (put < count) {
      const std::size_t left = count - put;
      const DWORD piece = left > (1U << 30) ? (1U << 30) : static_cast<DWORD>(left);
      DWORD written = 0;
      if (WriteFile(handle_, bytes + put, piece, &written, nullptr) == 0) {
        return static_cast<HostError>(GetLastError());
      }
      if (written == 0) return ERROR_WRITE_FAULT;
      put += written;
    }
    return 0;
  }
  void StartSync(std::uint64_t /*from*/, std::uint64_t /*count*/) override {}
  HostError Sync() override {
    return FlushFileBuffers(handle_) != 0 ? 0 : static_cast<HostError>(GetLastError());
  }
  // The handle stays open, sharing nothing, until the replace: so no other run removes it.
  HostError EndWriting() override { return 0; }

  HostError Stat(HostStat& info) override {
    windows::Probe probe = windows::ProbeOfHandle(handle_);
    if (probe.error != ERROR_SUCCESS) return static_cast<HostError>(probe.error);
    probe.disk = true;
    info = StatOf(probe);
    return 0;
  }
  // Windows keeps no owner, group or mode bits a program sets, nor ACLs the file layer carries:
  // its attributes go over in the replace.
  HostError Chown(std::uint32_t /*owner*/, std::uint32_t /*group*/) override { return 0; }
  HostError ChangeGroup(std::uint32_t /*group*/) override { return 0; }
  HostError Chmod(unsigned /*mode*/) override { return 0; }
  HostError RemoveAccessAcl() override { return 0; }
  HostError SetAttribute(const HostAttribute& /*attribute*/) override { return 0; }

 private:
  HANDLE handle_;
  bool pipe_;
};

std::atomic<unsigned> temporaryCount{0};

// Six letters and digits, different for every file this process makes.
std::string TempLetters() {
  static constexpr char kLetters[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  unsigned long long seed = (static_cast<unsigned long long>(GetCurrentProcessId()) << 20) ^
                            (GetTickCount64() << 8) ^ temporaryCount++;
  std::string letters;
  for (int i = 0; i < 6; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    letters += kLetters[(seed >> 33) % 62];
  }
  return letters;
}

HostError LastError() {
  return static_cast<HostError>(GetLastError());
}

class WindowsHost final : public Host {
 public:
  bool NamesIgnoreCase() const override { return true; }
  bool RealDrives() const override { return true; }
  bool StickyDirectories() const override { return false; }
  bool IsSeparator(char c) const override { return c == '\\' || c == '/'; }
  std::string Join(const std::string& directory, const std::string& name) const override {
    if (directory.empty()) return name;
    if (IsSeparator(directory.back())) return directory + name;
    return directory + "\\" + name;
  }
  std::size_t DirectoryLength(const std::string& path) const override {
    const std::size_t slash = path.find_last_of("\\/");
    if (slash != std::string::npos) return slash + 1;
    if (path.size() >= 2 && path[1] == ':') return 2;
    return 0;
  }
  std::size_t RootLength(const std::string& path) const override {
    if (path.size() >= 2 && path[1] == ':') return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
    return !path.empty() && IsSeparator(path.front()) ? 1 : 0;
  }
  std::string DriveRoot(char letter) const override {
    return letter == 0 ? std::string("\\") : std::string{letter, ':', '\\'};
  }
  std::size_t NameUnits(const std::string& name) const override { return WideOfUtf8(name).size(); }
  std::string ErrorText(HostError error) const override {
    return windows::ErrorText(static_cast<DWORD>(error));
  }
  HostError Known(KnownError error) const override {
    // In the order of KnownError.
    constexpr HostError kKnown[] = {static_cast<HostError>(ERROR_INVALID_NAME),
                                    static_cast<HostError>(ERROR_FILE_NOT_FOUND),
                                    static_cast<HostError>(windows::kErrorIsDirectory),
                                    static_cast<HostError>(ERROR_DIRECTORY),
                                    static_cast<HostError>(ERROR_CANT_RESOLVE_FILENAME),
                                    static_cast<HostError>(ERROR_WRITE_FAULT),
                                    static_cast<HostError>(ERROR_ACCESS_DENIED),
                                    static_cast<HostError>(ERROR_ALREADY_EXISTS)};
    return kKnown[static_cast<int>(error)];
  }
  bool IsMissing(HostError error) const override {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  bool IsDenied(HostError error) const override { return error == ERROR_ACCESS_DENIED; }
  bool IsBusy(HostError error) const override { return error == ERROR_SHARING_VIOLATION; }
  std::string ReadOnlyHint() const override {
    return "attrib -r, or the file's properties, allow the save";
  }
  // No PC emulator keeps a drive C here: the drives are the host's own.
  std::string HomeDirectory() const override { return ""; }

  HostError Absolute(const std::string& path, std::string& absolute) override;
  HostError ChangeDirectory(const std::string& path) override {
    return SetCurrentDirectoryW(WideOfUtf8(path).c_str()) != 0 ? 0 : LastError();
  }
  HostError Stat(const std::string& path, HostStat& info) override {
    const windows::Probe probe = ProbePath(WideOfUtf8(path));
    if (probe.error != ERROR_SUCCESS) return static_cast<HostError>(probe.error);
    info = StatOf(probe);
    return 0;
  }
  HostError StatLink(const std::string& path, HostStat& info) override {
    const DWORD attributes = GetFileAttributesW(WideOfUtf8(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return Stat(path, info);
    info = HostStat{};
    info.kind = HostStat::Kind::Link;
    info.attributes = attributes;
    return 0;
  }
  HostError List(const std::string& directory, std::vector<std::string>& names) override;
  std::string EntryName(const std::string& path) override {
    // FindFirstFileW takes "?" and "*" as wildcards; no name here holds them.
    if (path.find_first_of("?*", DirectoryLength(path)) != std::string::npos) return "";
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(WideOfUtf8(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return "";
    FindClose(search);
    return Utf8OfWide(found.cFileName);
  }
  HostError ReadLink(const std::string& path, std::string& target) override;
  // Windows has no sticky directories: no owner is ever asked for.
  std::string OwnerName(std::uint32_t /*owner*/) override { return ""; }
  std::uint32_t ProcessOwner() override { return 0; }
  HostError MaySearch(const std::string& /*directory*/) override { return 0; }
  HostError MayList(const std::string& /*directory*/) override { return 0; }
  // The read-only attribute; a folder's means nothing to its files.
  bool MayWrite(const std::string& path) override {
    const DWORD attributes = GetFileAttributesW(WideOfUtf8(path).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
           (attributes & FILE_ATTRIBUTE_READONLY) == 0;
  }
  std::vector<HostAttribute> CarriedAttributes(const std::string& /*path*/) override { return {}; }

  HostError OpenRead(const std::string& path, bool /*waiting*/,
                     std::unique_ptr<HostFile>& file) override {
    const HANDLE handle = CreateFileW(WideOfUtf8(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    file = std::make_unique<WindowsFile>(handle);
    return 0;
  }
  bool WaitReadable(int handle, int milliseconds) override {
    // Without a limit the read waits itself.
    if (milliseconds < 0) return true;
    // A pipe has no wait of its own beside the console's: it is looked at every few
    // milliseconds.
    constexpr int kLookMilliseconds = 5;
    const HANDLE pipe = LongToHandle(handle);
    for (int waited = 0; waited < milliseconds; waited += kLookMilliseconds) {
      if (PipeReadable(pipe)) return true;
      ::Sleep(kLookMilliseconds);
    }
    return PipeReadable(pipe);
  }
  void Sleep(int milliseconds) override { ::Sleep(static_cast<DWORD>(milliseconds)); }

  unsigned NewFileMode() override { return 0666; }
  HostError CreateTemporary(const std::string& directory, const std::string& prefix,
                            std::string& path, std::unique_ptr<HostFile>& file,
                            bool& vanished) override;
  bool RemoveIfStale(const std::string& path) override {
    // A writer holds its temporary file open sharing nothing, so the delete of a living run's
    // file fails; one left by a run that was killed goes.
    const std::wstring wide = WideOfUtf8(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                       FILE_ATTRIBUTE_READONLY)) != 0) {
      return false;
    }
    return DeleteFileW(wide.c_str()) != 0;
  }
  void DropTemporary(std::unique_ptr<HostFile> file, const std::string& path) override {
    // Closed first: a file open sharing nothing cannot be deleted by its name.
    file.reset();
    if (!path.empty()) DeleteFileW(WideOfUtf8(path).c_str());
  }
  HostError Replace(std::unique_ptr<HostFile>& file, const std::string& from,
                    const std::string& onto, const ReplacedFile& old) override;
  HostError LinkNew(const std::string& from, const std::string& onto) override {
    if (CreateHardLinkW(WideOfUtf8(onto).c_str(), WideOfUtf8(from).c_str(), nullptr)) return 0;
    return LastError();
  }
  HostError SyncDirectory(const std::string& /*directory*/) override { return 0; }
  void RemoveNow(const char* path, std::intptr_t handle) override;
};

HostError WindowsHost::Absolute(const std::string& path, std::string& absolute) {
  const std::wstring wide = WideOfUtf8(path.empty() ? "." : path);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return LastError();
    if (length < full.size()) {
      full.resize(length);
      absolute = Utf8OfWide(full);
      return 0;
    }
    full.resize(length);
  }
}

HostError WindowsHost::List(const std::string& directory, std::vector<std::string>& names) {
  const std::wstring pattern = WideOfUtf8(Join(directory.empty() ? "." : directory, "*"));
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : static_cast<HostError>(error);  // empty
  }
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8OfWide(name));
  } while (FindNextFileW(search, &found) != 0);
  const DWORD ended = GetLastError();
  FindClose(search);
  return ended == ERROR_NO_MORE_FILES ? 0 : static_cast<HostError>(ended);
}

// The file the link leads to, through every further link: the system resolves them all at once.
HostError WindowsHost::ReadLink(const std::string& path, std::string& target) {
  const HANDLE file = CreateFileW(WideOfUtf8(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastError();  // a link to nothing yet
  std::wstring final(MAX_PATH, L'\0');
  DWORD length = 0;
  for (;;) {
    length = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                       VOLUME_NAME_DOS);
    if (length == 0 || length < final.size()) break;
    final.resize(length);
  }
  const HostError error = length == 0 ? LastError() : 0;
  CloseHandle(file);
  if (error != 0) return error;
  final.resize(length);
  // "\\?\C:\..." as the system gives it; the plain form for messages and the calls alike.
  if (final.rfind(L"\\\\?\\", 0) == 0 && final.size() > 6 && final[5] == L':') final.erase(0, 4);
  target = Utf8OfWide(final);
  return 0;
}

HostError WindowsHost::CreateTemporary(const std::string& directory, const std::string& prefix,
                                       std::string& path, std::unique_ptr<HostFile>& file,
                                       bool& vanished) {
  vanished = false;
  // As mkostemp does: another name while the one made up is taken.
  for (int attempt = 0;; ++attempt) {
    path = directory + prefix + TempLetters();
    const HANDLE made = CreateFileW(WideOfUtf8(path).c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made != INVALID_HANDLE_VALUE) {
      file = std::make_unique<WindowsFile>(made);
      return 0;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS || attempt >= 100) return static_cast<HostError>(error);
  }
}

HostError WindowsHost::Replace(std::unique_ptr<HostFile>& file, const std::string& from,
                               const std::string& onto, const ReplacedFile& old) {
  // The move needs the file closed.
  file.reset();
  const std::wstring replaced = WideOfUtf8(onto);
  const DWORD attributes = old.stat.attributes;
  // A read-only file cannot be moved over: it is writable for the moment of the move only.
  const bool readOnly = old.exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (readOnly &&
      SetFileAttributesW(replaced.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY) == 0) {
    return LastError();
  }
  if (MoveFileExW(WideOfUtf8(from).c_str(), replaced.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    const HostError error = LastError();
    if (readOnly) SetFileAttributesW(replaced.c_str(), attributes);
    return error;
  }
  if (old.exists && (attributes & kKeptAttributes) != 0 &&
      SetFileAttributesW(replaced.c_str(), attributes & kKeptAttributes) == 0) {
    return LastError();
  }
  return 0;
}

// From the console's event handler: a file still open is marked to go when the process's
// handles close; a closed one goes now.
void WindowsHost::RemoveNow(const char* path, std::intptr_t handle) {
  FILE_DISPOSITION_INFO dispose{TRUE};
  if (handle != -1 &&
      SetFileInformationByHandle(LongToHandle(static_cast<long>(handle)), FileDispositionInfo,
                                 &dispose, sizeof dispose) != 0) {
    return;
  }
  wchar_t wide[4097];
  const int length = MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, 4097);
  if (length > 0) DeleteFileW(wide);
}

}  // namespace

Host& SystemHost() {
  static WindowsHost host;
  return host;
}

}  // namespace kv::platform
