// The calls of the safe writers that a disk can fail (a write on a full disk, the flush, the
// move into place), behind an interface a test stands a fake in for: no disk fills on demand.
#pragma once

#include <windows.h>

namespace kv::platform::windows {

class DiskCalls {
 public:
  DiskCalls() = default;
  virtual ~DiskCalls() = default;
  DiskCalls(const DiskCalls&) = delete;
  DiskCalls& operator=(const DiskCalls&) = delete;

  // WriteFile without overlapping; false with the error in GetLastError.
  virtual bool Write(HANDLE file, const void* bytes, DWORD count, DWORD& written) = 0;
  // FlushFileBuffers.
  virtual bool Flush(HANDLE file) = 0;
  // MoveFileExW of a file over its target.
  virtual bool Move(const wchar_t* from, const wchar_t* onto, DWORD flags) = 0;
};

// The calls in use: the system's unless a test handed in others.
DiskCalls& Disk();
// For tests: the calls to make from now on; nullptr goes back to the system's.
void UseDiskCalls(DiskCalls* calls);

}  // namespace kv::platform::windows
