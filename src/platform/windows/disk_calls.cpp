/*
 * Hands out either the real Win32 disk calls or a test's fake, chosen by one atomic pointer that
 * is read at each call of Disk.
 */
#include "platform/windows/disk_calls.h"

#include <atomic>

namespace kv::platform::windows {
namespace {

class SystemDisk final : public DiskCalls {
 public:
  bool Write(HANDLE file, const void* bytes, DWORD count, DWORD& written) override {
    return WriteFile(file, bytes, count, &written, nullptr) != 0;
  }
  bool Flush(HANDLE file) override { return FlushFileBuffers(file) != 0; }
  bool Move(const wchar_t* from, const wchar_t* onto, DWORD flags) override {
    return MoveFileExW(from, onto, flags) != 0;
  }
};

std::atomic<DiskCalls*> chosenCalls{nullptr};

}  // namespace

DiskCalls& Disk() {
  static SystemDisk system;
  // Loaded once, so the null test and the dereference see the same pointer even if UseDiskCalls
  // runs between.
  DiskCalls* chosen = chosenCalls.load();
  return chosen != nullptr ? *chosen : system;
}

void UseDiskCalls(DiskCalls* calls) {
  chosenCalls.store(calls);
}

}  // namespace kv::platform::windows
