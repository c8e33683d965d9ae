// The host under the file layer: a small table of system calls, implemented once per host
// (src/platform/posix, src/platform/windows). Everything the file layer decides (DOS lookups,
// the listing cache, held files, the safe writer's protocol) is in src/platform and calls only
// these, so each host is a list of system calls and a test can stand a host in that fails any
// of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv::platform {

// An error as the host reports it (errno, or a Win32 error code); 0 is none.
using HostError = int;

// The errors the file layer names itself, each host giving its own code for them (in this
// order: the hosts hold a table of them).
enum class KnownError {
  Invalid,
  Missing,
  IsDirectory,
  NotDirectory,
  Loop,
  WriteFault,
  Denied,
  Exists,
};

// What a name is, as stat or lstat has it.
struct HostStat {
  enum class Kind { Regular, Directory, Link, Fifo, Socket, CharDevice, BlockDevice, Other };
  Kind kind = Kind::Other;
  std::uint64_t device = 0;  // with `inode`: which file it is (Windows: volume, file index)
  std::uint64_t inode = 0;
  unsigned mode = 0;  // the permission bits
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t links = 1;
  std::uint64_t size = 0;
  unsigned attributes = 0;    // the host's own flags a replacement keeps (Windows)
  bool sharedSticky = false;  // a directory with the sticky bit that anyone may write
};

// An extended attribute a replacement carries over, as its name and bytes.
struct HostAttribute {
  std::string name;
  std::string value;
};

// The file a replacement takes the place of, as found before writing.
struct ReplacedFile {
  bool exists = false;
  HostStat stat;
  std::vector<HostAttribute> attributes;
};

// What a read gave: `got` bytes (0 at the end), or an error; `again` when the read would have
// waited and is to be tried once data has come.
struct HostRead {
  std::size_t got = 0;
  HostError error = 0;
  bool again = false;
};

// What both tables are: one object for an open file or for the host, used through the
// interface and never copied.
class HostObject {
 public:
  HostObject() = default;
  HostObject(const HostObject&) = delete;
  HostObject& operator=(const HostObject&) = delete;
  HostObject(HostObject&&) = delete;
  HostObject& operator=(HostObject&&) = delete;
  virtual ~HostObject() = default;
};

// An open file. Closing it (the destructor) releases its lock.
class HostFile : public HostObject {
 public:
  virtual HostRead Read(unsigned char* into, std::size_t room) = 0;
  // The handle a ReadWait is given, for Host::WaitReadable.
  virtual int Handle() const = 0;
  // A FIFO or pipe: its reads wait for data.
  virtual bool IsStream() const = 0;
  // The exclusive advisory lock, without waiting; `busy` when another process holds one.
  virtual HostError TryLock(bool& busy) = 0;

  // Writes all of `count` bytes or fails; `put` says how many went.
  virtual HostError Write(const char* bytes, std::size_t count, std::size_t& put) = 0;
  // Starts the disk on a range already written; only a start, Sync reports what fails.
  virtual void StartSync(std::uint64_t from, std::uint64_t count) = 0;
  virtual HostError Sync() = 0;
  // The end of writing: what the close reports (a file system may fail only there). The lock,
  // and whatever the host's replace needs of the file, stay until the file is destroyed.
  virtual HostError EndWriting() = 0;

  // What the replaced file had, given to this one: owner and group, permission bits, the
  // carried attributes. Hosts without them do nothing and report success.
  virtual HostError Stat(HostStat& info) = 0;
  virtual HostError Chown(std::uint32_t owner, std::uint32_t group) = 0;
  virtual HostError ChangeGroup(std::uint32_t group) = 0;
  virtual HostError Chmod(unsigned mode) = 0;
  // Removes the access ACL the directory's default gave; none there is no failure.
  virtual HostError RemoveAccessAcl() = 0;
  virtual HostError SetAttribute(const HostAttribute& attribute) = 0;
};

// The host's name of the extended attribute that holds a file's access ACL.
inline constexpr const char* kAccessAclAttribute = "system.posix_acl_access";

class Host : public HostObject {
 public:
  // ---- names ----
  // Whether two names that differ only in case are one file.
  virtual bool NamesIgnoreCase() const = 0;
  // Whether a drive letter names a real drive (one not mapped is the host's own).
  virtual bool RealDrives() const = 0;
  // Whether a directory can be shared and sticky, so that a link in it may not be followed.
  virtual bool StickyDirectories() const = 0;
  virtual bool IsSeparator(char c) const = 0;
  virtual std::string Join(const std::string& directory, const std::string& name) const = 0;
  // The length of the directory part of a path, its last separator included.
  virtual std::size_t DirectoryLength(const std::string& path) const = 0;
  // The length of the root a path starts with ("/", "C:\"); 0 for a relative path.
  virtual std::size_t RootLength(const std::string& path) const = 0;
  // The root of a real drive ("C:\"), for a host with RealDrives; for 0, the root a name that
  // starts with a separator is in ("/", "\").
  virtual std::string DriveRoot(char letter) const = 0;
  // A name's length in the host's units of a directory entry (bytes, or UTF-16 units).
  virtual std::size_t NameUnits(const std::string& name) const = 0;
  virtual std::string ErrorText(HostError error) const = 0;
  virtual HostError Known(KnownError error) const = 0;
  // No entry there, or a directory on the way missing.
  virtual bool IsMissing(HostError error) const = 0;
  virtual bool IsDenied(HostError error) const = 0;
  // Another process holds the file in a mode that refuses this open (Windows' deny modes).
  virtual bool IsBusy(HostError error) const = 0;
  // What the read-only message tells the sysop to do.
  virtual std::string ReadOnlyHint() const = 0;
  // The home directory, where a PC emulator keeps its drive C; empty when there is none.
  virtual std::string HomeDirectory() const = 0;

  // ---- looking ----
  // The current directory joined with a relative path ("" is the current directory itself).
  virtual HostError Absolute(const std::string& path, std::string& absolute) = 0;
  virtual HostError ChangeDirectory(const std::string& path) = 0;
  virtual HostError Stat(const std::string& path, HostStat& info) = 0;      // following links
  virtual HostError StatLink(const std::string& path, HostStat& info) = 0;  // the name itself
  virtual HostError List(const std::string& directory, std::vector<std::string>& names) = 0;
  // The entry the system finds for `path` as its directory holds it, without listing; empty
  // when there is none (or the host cannot tell without a listing).
  virtual std::string EntryName(const std::string& path) = 0;
  // Where the link at `path` leads, as it holds it.
  virtual HostError ReadLink(const std::string& path, std::string& target) = 0;
  // The user's name of an owner, for a message.
  virtual std::string OwnerName(std::uint32_t owner) = 0;
  virtual std::uint32_t ProcessOwner() = 0;
  // Why a directory may not be searched; 0 when it may.
  virtual HostError MaySearch(const std::string& directory) = 0;
  // Why a directory may not be listed, when access is what refuses; 0 otherwise.
  virtual HostError MayList(const std::string& directory) = 0;
  virtual bool MayWrite(const std::string& path) = 0;
  // The carried attributes of a file: its access ACL and the user's own; none where the host
  // has none.
  virtual std::vector<HostAttribute> CarriedAttributes(const std::string& path) = 0;

  // ---- reading ----
  // Opens for reading; `waiting`: a FIFO is opened without waiting for its writer.
  virtual HostError OpenRead(const std::string& path, bool waiting,
                             std::unique_ptr<HostFile>& file) = 0;
  // Waits up to `milliseconds` (-1: as long as it takes) for the handle to have data or its
  // writer's end; true when it has.
  virtual bool WaitReadable(int handle, int milliseconds) = 0;
  virtual void Sleep(int milliseconds) = 0;

  // ---- writing ----
  // The permission bits of a file made new.
  virtual unsigned NewFileMode() = 0;
  // Makes a temporary file `prefix` + six letters in `directory`, exclusively, locked, for
  // writing. `vanished` when another run took it for a stale one before it was locked: the
  // caller makes another.
  virtual HostError CreateTemporary(const std::string& directory, const std::string& prefix,
                                    std::string& path, std::unique_ptr<HostFile>& file,
                                    bool& vanished) = 0;
  // Removes a temporary file that no process holds (left by a run that was killed); false when
  // it is held, or is no such file.
  virtual bool RemoveIfStale(const std::string& path) = 0;
  // Drops a temporary file: it is closed and removed.
  virtual void DropTemporary(std::unique_ptr<HostFile> file, const std::string& path) = 0;
  // Puts the finished temporary file in the place of `onto`, keeping what `old` had that the
  // host keeps outside the file's own bits.
  virtual HostError Replace(std::unique_ptr<HostFile>& file, const std::string& from,
                            const std::string& onto, const ReplacedFile& old) = 0;
  // Gives the finished temporary file `from` the name `onto` as well, only where nothing has that
  // name (a link, not a rename); Known(Exists) when something has.
  virtual HostError LinkNew(const std::string& from, const std::string& onto) = 0;
  // Makes a rename in `directory` durable.
  virtual HostError SyncDirectory(const std::string& directory) = 0;
  // For the signal handlers: removes a pending temporary file now. Async-signal-safe; the
  // handle is the open file's, or -1.
  virtual void RemoveNow(const char* path, std::intptr_t handle) = 0;
};

// The system's own host, of the back end built.
Host& SystemHost();
// The host the file layer calls: the system's, unless a test stood another in.
Host& HostInUse();
// For tests: the host from now on; nullptr goes back to the system's.
void UseHost(Host* host);

}  // namespace kv::platform
