// A host for the file layer's tests: every call goes to another host (the system's unless told
// otherwise), each call of a kind is counted, and the n-th call of one kind can be made to fail
// with an error of that host's. Stood in with UseHost for the span of a FaultHostInUse, so a
// test sweeps every write, sync and replace of a run in-process, in turn.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"

namespace kv::testing {

// Forwards host operations to an inner host and counts a chosen set of them, so that one picked
// call can return an error instead of reaching the inner host. Files that the inner host opens or
// creates come back wrapped, and the wrapper reports its reads, writes and syncs to the same
// counters, so counts run across all files of one host. Before a file goes back to the inner host
// the wrapper is taken off again. A test arms a fault, installs the host for a scope, runs the
// code and reads the counts.
enum class HostCall {
  Write,
  Sync,
  EndWriting,
  Replace,
  LinkNew,
  SyncDirectory,
  CreateTemporary,
  OpenRead,
  Read,
  List,
  EntryName,
  Stat,
};

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a kind is added.
inline const char* HostCallName(HostCall call) {
  switch (call) {
    case HostCall::Write:
      return "write";
    case HostCall::Sync:
      return "sync";
    case HostCall::EndWriting:
      return "end of writing";
    case HostCall::Replace:
      return "replace";
    case HostCall::LinkNew:
      return "link new";
    case HostCall::SyncDirectory:
      return "directory sync";
    case HostCall::CreateTemporary:
      return "create temporary";
    case HostCall::OpenRead:
      return "open for reading";
    case HostCall::Read:
      return "read";
    case HostCall::List:
      return "list";
    case HostCall::EntryName:
      return "entry name";
    case HostCall::Stat:
      return "stat";
  }
  // Reached only by a value that is none of the enumerators, such as one cast from an int.
  return "?";
}

class FaultHost final : public platform::Host {
 public:
  // The inner host is held by reference, not owned, so it must outlive this object.
  explicit FaultHost(platform::Host& inner = platform::SystemHost()) : inner_(inner) {}

  // The `n`-th call of `call` from now on (counting from 1) fails with `error`; 0 fails none.
  void FailAt(HostCall call, int n, platform::HostError error) {
    failing_ = call;
    failAt_ = n;
    error_ = error;
    // Clears the counts of every kind, not just the armed one. After three writes,
    // FailAt(HostCall::Write, 2, e) therefore fails the fifth write overall, and Count starts
    // again from 0. One fault is armed at a time: a second call replaces the first.
    counts_.clear();
  }
  // Includes the call that was made to fail. A sweep can run once with `n` 0, read the count, then
  // repeat the run with `n` from 1 to that count.
  int Count(HostCall call) const {
    const auto found = counts_.find(call);
    return found == counts_.end() ? 0 : found->second;
  }
  // Names that ignore case as this host has them, whatever the inner host's are.
  void NamesIgnoringCase(bool ignore) { ignoreCase_ = ignore; }

  // Counts a call; its error when it is the one to fail.
  platform::HostError Counted(HostCall call) {
    // A kind not yet in the map starts at 0, so its first call gives 1 and can't match a failAt_
    // of 0. The test below is for equality, so the fault strikes once: with failAt_ 2, calls 1 and
    // 3 go through and a retry after the failure reaches the inner host.
    const int n = ++counts_[call];
    return call == failing_ && n == failAt_ ? error_ : 0;
  }

  // ---- names: as the inner host has them ----
  bool NamesIgnoreCase() const override {
    // Below 0 means no choice was made, and the inner host answers.
    return ignoreCase_ < 0 ? inner_.NamesIgnoreCase() : ignoreCase_ == 1;
  }
  bool RealDrives() const override { return inner_.RealDrives(); }
  bool StickyDirectories() const override { return inner_.StickyDirectories(); }
  bool IsSeparator(char c) const override { return inner_.IsSeparator(c); }
  std::string Join(const std::string& directory, const std::string& name) const override {
    return inner_.Join(directory, name);
  }
  std::size_t DirectoryLength(const std::string& path) const override {
    return inner_.DirectoryLength(path);
  }
  std::size_t RootLength(const std::string& path) const override { return inner_.RootLength(path); }
  std::string DriveRoot(char letter) const override { return inner_.DriveRoot(letter); }
  std::size_t NameUnits(const std::string& name) const override { return inner_.NameUnits(name); }
  std::string ErrorText(platform::HostError error) const override {
    return inner_.ErrorText(error);
  }
  platform::HostError Known(platform::KnownError error) const override {
    return inner_.Known(error);
  }
  bool IsMissing(platform::HostError error) const override { return inner_.IsMissing(error); }
  bool IsDenied(platform::HostError error) const override { return inner_.IsDenied(error); }
  bool IsBusy(platform::HostError error) const override { return inner_.IsBusy(error); }
  std::string ReadOnlyHint() const override { return inner_.ReadOnlyHint(); }
  std::string HomeDirectory() const override { return inner_.HomeDirectory(); }

  // ---- looking ----
  platform::HostError Absolute(const std::string& path, std::string& absolute) override {
    return inner_.Absolute(path, absolute);
  }
  platform::HostError ChangeDirectory(const std::string& path) override {
    return inner_.ChangeDirectory(path);
  }
  platform::HostError Stat(const std::string& path, platform::HostStat& info) override {
    // A failing call returns before the inner host is asked, so `info` keeps what the caller had
    // in it. The other counted calls that return an error follow the same pattern.
    if (const platform::HostError error = Counted(HostCall::Stat); error != 0) return error;
    return inner_.Stat(path, info);
  }
  // Not counted: a test that counts or fails HostCall::Stat does not touch this call.
  platform::HostError StatLink(const std::string& path, platform::HostStat& info) override {
    return inner_.StatLink(path, info);
  }
  platform::HostError List(const std::string& directory, std::vector<std::string>& names) override {
    if (const platform::HostError error = Counted(HostCall::List); error != 0) return error;
    return inner_.List(directory, names);
  }
  std::string EntryName(const std::string& path) override {
    // The result is dropped because a name has no way to carry an error. Arming a fault for this
    // kind changes nothing but the count.
    Counted(HostCall::EntryName);
    return inner_.EntryName(path);
  }
  platform::HostError ReadLink(const std::string& path, std::string& target) override {
    return inner_.ReadLink(path, target);
  }
  std::string OwnerName(std::uint32_t owner) override { return inner_.OwnerName(owner); }
  std::uint32_t ProcessOwner() override { return inner_.ProcessOwner(); }
  platform::HostError MaySearch(const std::string& directory) override {
    return inner_.MaySearch(directory);
  }
  platform::HostError MayList(const std::string& directory) override {
    return inner_.MayList(directory);
  }
  bool MayWrite(const std::string& path) override { return inner_.MayWrite(path); }
  std::vector<platform::HostAttribute> CarriedAttributes(const std::string& path) override {
    return inner_.CarriedAttributes(path);
  }

  // ---- reading ----
  platform::HostError OpenRead(const std::string& path, bool waiting,
                               std::unique_ptr<platform::HostFile>& file) override {
    if (const platform::HostError error = Counted(HostCall::OpenRead); error != 0) return error;
    const platform::HostError error = inner_.OpenRead(path, waiting, file);
    // The wrapper takes over the inner file before `file` is assigned, so the assignment has no
    // old file to delete.
    if (error == 0) file = std::make_unique<File>(*this, std::move(file));
    return error;
  }
  bool WaitReadable(int handle, int milliseconds) override {
    return inner_.WaitReadable(handle, milliseconds);
  }
  void Sleep(int milliseconds) override { inner_.Sleep(milliseconds); }

  // ---- writing ----
  unsigned NewFileMode() override { return inner_.NewFileMode(); }
  platform::HostError CreateTemporary(const std::string& directory, const std::string& prefix,
                                      std::string& path, std::unique_ptr<platform::HostFile>& file,
                                      bool& vanished) override {
    // Comes before the inner call, so a failure made here leaves no temporary behind and does not
    // set `path`, `file` or `vanished`.
    if (const platform::HostError error = Counted(HostCall::CreateTemporary); error != 0) {
      return error;
    }
    const platform::HostError error =
        inner_.CreateTemporary(directory, prefix, path, file, vanished);
    // A success without a file stays a null pointer. Wrapped, it would look like an open file to
    // the caller, and the first use would go through a null inner_.
    if (error == 0 && file) file = std::make_unique<File>(*this, std::move(file));
    return error;
  }
  bool RemoveIfStale(const std::string& path) override { return inner_.RemoveIfStale(path); }
  void DropTemporary(std::unique_ptr<platform::HostFile> file, const std::string& path) override {
    // The inner host gets back the object it made itself, not the wrapper around it.
    inner_.DropTemporary(Unwrapped(std::move(file)), path);
  }
  platform::HostError Replace(std::unique_ptr<platform::HostFile>& file, const std::string& from,
                              const std::string& onto, const platform::ReplacedFile& old) override {
    // Must come before the unwrapping: on a failure made here the caller still holds its wrapped
    // file, and nothing has been replaced.
    if (const platform::HostError error = Counted(HostCall::Replace); error != 0) return error;
    // Leaves `file` null until it is wrapped again below.
    std::unique_ptr<platform::HostFile> inner = Unwrapped(std::move(file));
    const platform::HostError error = inner_.Replace(inner, from, onto, old);
    // The inner host may take the file or leave it. One that is left is wrapped anew, so later
    // calls on it are still counted; one that was taken leaves `file` null for the caller.
    if (inner) file = std::make_unique<File>(*this, std::move(inner));
    return error;
  }
  platform::HostError LinkNew(const std::string& from, const std::string& onto) override {
    if (const platform::HostError error = Counted(HostCall::LinkNew); error != 0) return error;
    return inner_.LinkNew(from, onto);
  }
  platform::HostError SyncDirectory(const std::string& directory) override {
    if (const platform::HostError error = Counted(HostCall::SyncDirectory); error != 0) {
      return error;
    }
    return inner_.SyncDirectory(directory);
  }
  void RemoveNow(const char* path, std::intptr_t handle) override {
    inner_.RemoveNow(path, handle);
  }

 private:
  // An open file of the inner host, its writes, syncs and reads counted.
  class File final : public platform::HostFile {
   public:
    // Keeps a reference to the host for its counters, so an open file must not outlive the
    // FaultHost it came from.
    File(FaultHost& host, std::unique_ptr<platform::HostFile> inner)
        : host_(host), inner_(std::move(inner)) {}
    // Leaves inner_ null, after which the forwarding methods would dereference null. Unwrapped
    // calls it just before the wrapper is destroyed.
    std::unique_ptr<platform::HostFile> Release() { return std::move(inner_); }

    platform::HostRead Read(unsigned char* into, std::size_t room) override {
      // On a failure made here the inner file is not read and `into` is left alone.
      if (const platform::HostError error = host_.Counted(HostCall::Read); error != 0) {
        return {0, error, false};
      }
      return inner_->Read(into, room);
    }
    int Handle() const override { return inner_->Handle(); }
    bool IsStream() const override { return inner_->IsStream(); }
    platform::HostError TryLock(bool& busy) override { return inner_->TryLock(busy); }
    platform::HostError Write(const char* bytes, std::size_t count, std::size_t& put) override {
      // Set before the fault check, so a write that is made to fail reports 0 bytes put and not
      // whatever the caller's variable held.
      put = 0;
      if (const platform::HostError error = host_.Counted(HostCall::Write); error != 0) {
        return error;
      }
      return inner_->Write(bytes, count, put);
    }
    // Not counted, so the count for HostCall::Sync covers calls of Sync alone.
    void StartSync(std::uint64_t from, std::uint64_t count) override {
      inner_->StartSync(from, count);
    }
    platform::HostError Sync() override {
      if (const platform::HostError error = host_.Counted(HostCall::Sync); error != 0) {
        return error;
      }
      return inner_->Sync();
    }
    platform::HostError EndWriting() override {
      if (const platform::HostError error = host_.Counted(HostCall::EndWriting); error != 0) {
        return error;
      }
      return inner_->EndWriting();
    }
    // Not counted: HostCall::Stat stands for the host's lookup by path, not for this one on an
    // open file.
    platform::HostError Stat(platform::HostStat& info) override { return inner_->Stat(info); }
    platform::HostError Chown(std::uint32_t owner, std::uint32_t group) override {
      return inner_->Chown(owner, group);
    }
    platform::HostError ChangeGroup(std::uint32_t group) override {
      return inner_->ChangeGroup(group);
    }
    platform::HostError Chmod(unsigned mode) override { return inner_->Chmod(mode); }
    platform::HostError RemoveAccessAcl() override { return inner_->RemoveAccessAcl(); }
    platform::HostError SetAttribute(const platform::HostAttribute& attribute) override {
      return inner_->SetAttribute(attribute);
    }

   private:
    FaultHost& host_;
    std::unique_ptr<platform::HostFile> inner_;
  };

  // Takes off one wrapper and passes anything else through, null included, since dynamic_cast of
  // null gives null. The emptied wrapper is destroyed along with the parameter, while the inner
  // file lives on in the result.
  static std::unique_ptr<platform::HostFile> Unwrapped(std::unique_ptr<platform::HostFile> file) {
    if (auto* wrapped = dynamic_cast<File*>(file.get())) return wrapped->Release();
    return file;
  }

  platform::Host& inner_;
  std::map<HostCall, int> counts_;
  // Has no effect while failAt_ is 0, so a new host fails nothing.
  HostCall failing_ = HostCall::Write;
  int failAt_ = 0;
  platform::HostError error_ = 0;
  // -1 follows the inner host; NamesIgnoringCase sets 0 or 1, and there is no call that goes back
  // to -1.
  int ignoreCase_ = -1;
};

// Stands a host in for the file layer while it lives.
class HostInUseFor {
 public:
  // Passes on a bare pointer, so the host must outlive this object. The end of the scope sets null
  // and not the host that was in use before, so two of these must not be nested: the inner one's
  // end would also end the outer one's.
  explicit HostInUseFor(platform::Host& host) { platform::UseHost(&host); }
  ~HostInUseFor() { platform::UseHost(nullptr); }
  // A copy would have a destructor of its own, which would take the host out of use while the
  // first object still lives.
  HostInUseFor(const HostInUseFor&) = delete;
  HostInUseFor& operator=(const HostInUseFor&) = delete;
};

}  // namespace kv::testing
