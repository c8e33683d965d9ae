#include "platform/windows/replace_file.h"

#include <windows.h>

#include <atomic>
#include <string>

namespace kv::platform::windows {

namespace {

// The attributes a replaced file keeps; the others are not the writer's to set.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }
  // False when closing reported an error (the last write may not have reached the file).
  bool Close() {
    if (!Valid()) return true;
    const BOOL closed = CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed != 0;
  }

 private:
  HANDLE handle_;
};

// What is at `target`: the path of the file to replace (the one a link leads to) and its
// attributes, or an error. A name where nothing is yet is replaced as it is.
struct Existing {
  DWORD error = ERROR_SUCCESS;
  bool exists = false;
  std::wstring path;
  DWORD attributes = 0;
};

Existing Inspect(const std::wstring& target) {
  Existing found;
  found.path = target;
  // No access asked for: the attributes and the final name only, whoever holds the file.
  Handle file(CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.Valid()) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) found.error = error;
    return found;
  }
  found.exists = true;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(file.Get(), &info) == 0) {
    found.error = GetLastError();
    return found;
  }
  if (GetFileType(file.Get()) != FILE_TYPE_DISK ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    found.error = ERROR_BAD_FILE_TYPE;
    return found;
  }
  found.attributes = info.dwFileAttributes;
  // The handle followed any link: its final name is the file to replace.
  std::wstring final(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(
        file.Get(), final.data(), static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
    if (length == 0) {
      found.error = GetLastError();
      return found;
    }
    if (length < final.size()) {
      final.resize(length);
      break;
    }
    final.resize(length);
  }
  found.path = final;
  return found;
}

std::wstring DirectoryPart(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash != std::wstring::npos) return path.substr(0, slash + 1);
  if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2);
  return L"";
}

DWORD WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD piece = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (WriteFile(file, bytes.data(), piece, &written, nullptr) == 0) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes.remove_prefix(written);
  }
  return ERROR_SUCCESS;
}

std::atomic<unsigned> temporaryCount{0};

}  // namespace

unsigned long ReplaceFileSafely(const std::wstring& target, std::string_view bytes) {
  const Existing old = Inspect(target);
  if (old.error != ERROR_SUCCESS) return old.error;

  // A name of this process's own beside the file replaced, so the move stays on its volume.
  std::wstring temporary;
  Handle file(INVALID_HANDLE_VALUE);
  for (int attempt = 0; !file.Valid(); ++attempt) {
    temporary = DirectoryPart(old.path) + L"~kv" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(temporaryCount++) + L".tmp";
    file.Reset(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid() && (GetLastError() != ERROR_FILE_EXISTS || attempt >= 100)) {
      return GetLastError();
    }
  }
  DWORD error = WriteAll(file.Get(), bytes);
  if (error == ERROR_SUCCESS && FlushFileBuffers(file.Get()) == 0) error = GetLastError();
  if (!file.Close() && error == ERROR_SUCCESS) error = GetLastError();
  if (error != ERROR_SUCCESS) {
    DeleteFileW(temporary.c_str());
    return error;
  }

  // A read-only file cannot be moved over: it is writable for the moment of the move only.
  const bool readOnly = old.exists && (old.attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (readOnly &&
      SetFileAttributesW(old.path.c_str(), old.attributes & ~FILE_ATTRIBUTE_READONLY) == 0) {
    error = GetLastError();
    DeleteFileW(temporary.c_str());
    return error;
  }
  if (MoveFileExW(temporary.c_str(), old.path.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    error = GetLastError();
    if (readOnly) SetFileAttributesW(old.path.c_str(), old.attributes);
    DeleteFileW(temporary.c_str());
    return error;
  }
  if (old.exists && (old.attributes & kKeptAttributes) != 0 &&
      SetFileAttributesW(old.path.c_str(), old.attributes & kKeptAttributes) == 0) {
    return GetLastError();
  }
  return ERROR_SUCCESS;
}

}  // namespace kv::platform::windows
