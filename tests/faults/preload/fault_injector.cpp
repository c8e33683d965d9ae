// A preloaded library for the fault tests: it counts the file operations that change the disk
// (opening or creating a file for writing, write, fsync, close of such a file, rename) and makes
// the n-th one fail with a chosen errno, as a full disk, a failing disk or a read-only mount
// would. With KV_FAULT_READS=1 it counts the reading side instead: opening a file for reading
// ("read-open"), opening a directory ("dir-open", as for the fsync after a rename) and read from
// such a file, as an unreadable file or a failing disk would fail them. Only the tests set its
// variables:
//   KV_FAULT_AT=n        the operation to fail, counting from 1 (none when unset or 0)
//   KV_FAULT_ERRNO=NAME  ENOSPC, EIO, EACCES, EROFS, EDQUOT or EPERM (default EIO)
//   KV_FAULT_READS=1     count the reading side
//   KV_FAULT_SIGNAL=NAME instead of failing it, deliver a signal at the operation: TERM, INT,
//                        HUP, QUIT, USR1, USR2, ALRM, VTALRM, PROF, XCPU, PIPE, IO, PWR or RTMIN,
//                        as a shutdown, a dropped session, a person or another program would, at
//                        that very point; STOP to hold the run there (the test lets it go on with
//                        SIGCONT) or KILL to end it as the OOM killer would
//   KV_FAULT_WHEN=after  the signal comes right after the operation has been done (default:
//                        right before)
//   KV_FAULT_LOG=path    appends "n kind file" for every counted operation, and "0 kind file"
//                        for the operations of the other side, in the order they happen
//   KV_FAULT_FILE=text   only the operations on a file whose name holds the text count (and
//                        are logged): one file's operations, in whatever order other threads
//                        work on theirs
//   KV_FAULT_NO_THREADS=1 every pthread_create fails with EAGAIN, as under a process limit
// It is built without sanitizers and allocates nothing, so it fits under any process.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kTrackedFds = 1024;
constexpr int kNameLength = 512;

// Open files by descriptor: their names (for the log) and whether they were opened for writing
// (only their writes and closes count).
bool known[kTrackedFds];
bool writing[kTrackedFds];
char knownName[kTrackedFds][kNameLength];

long counter = 0;
bool configured = false;
bool countReads = false;
int faultSignal = 0;
bool signalAfterwards = false;
bool signalDue = false;
long faultAt = 0;
int faultErrno = EIO;
char logPath[PATH_MAX];
char fileFilter[kNameLength];

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void Configure() {
  if (configured) return;
  configured = true;
  if (const char* at = getenv("KV_FAULT_AT")) faultAt = strtol(at, nullptr, 10);
  if (const char* name = getenv("KV_FAULT_ERRNO")) {
    static const struct {
      const char* name;
      int value;
    } kErrors[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO},       {"EACCES", EACCES},
                   {"EROFS", EROFS},   {"EDQUOT", EDQUOT}, {"EPERM", EPERM}};
    for (const auto& e : kErrors) {
      if (strcmp(e.name, name) == 0) faultErrno = e.value;
    }
  }
  if (const char* path = getenv("KV_FAULT_LOG")) snprintf(logPath, sizeof logPath, "%s", path);
  if (const char* text = getenv("KV_FAULT_FILE"))
    snprintf(fileFilter, sizeof fileFilter, "%s", text);
  if (const char* reads = getenv("KV_FAULT_READS")) countReads = strcmp(reads, "1") == 0;
  if (const char* name = getenv("KV_FAULT_SIGNAL")) {
    const struct {
      const char* name;
      int value;
    } kSignals[] = {
        {"TERM", SIGTERM}, {"INT", SIGINT},     {"HUP", SIGHUP},   {"QUIT", SIGQUIT},
        {"USR1", SIGUSR1}, {"USR2", SIGUSR2},   {"ALRM", SIGALRM}, {"VTALRM", SIGVTALRM},
        {"PROF", SIGPROF}, {"XCPU", SIGXCPU},   {"PIPE", SIGPIPE}, {"IO", SIGIO},
        {"PWR", SIGPWR},   {"RTMIN", SIGRTMIN}, {"STOP", SIGSTOP}, {"KILL", SIGKILL}};
    for (const auto& s : kSignals) {
      if (strcmp(s.name, name) == 0) faultSignal = s.value;
    }
  }
  if (const char* when = getenv("KV_FAULT_WHEN")) signalAfterwards = strcmp(when, "after") == 0;
}

void Log(long n, const char* kind, const char* file) {
  if (logPath[0] == '\0') return;
  static auto realOpen = Real<int (*)(const char*, int, ...)>("open");
  static auto realWrite = Real<ssize_t (*)(int, const void*, size_t)>("write");
  static auto realClose = Real<int (*)(int)>("close");
  int fd = realOpen(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char line[kNameLength + 64];
  int length = snprintf(line, sizeof line, "%ld %s %s\n", n, kind, file ? file : "-");
  if (length > 0) realWrite(fd, line, static_cast<size_t>(length));
  realClose(fd);
}

// Counts one operation of the side being counted; true when it is the one to fail (errno is
// then set). An operation of the other side is only logged.
bool Counted(bool readSide, const char* kind, const char* file) {
  Configure();
  if (fileFilter[0] != '\0' && (file == nullptr || strstr(file, fileFilter) == nullptr)) {
    return false;
  }
  if (readSide != countReads) {
    Log(0, kind, file);
    return false;
  }
  ++counter;
  Log(counter, kind, file);
  if (counter != faultAt) return false;
  if (faultSignal != 0) {
    if (signalAfterwards) {
      signalDue = true;
    } else {
      raise(faultSignal);
    }
    return false;
  }
  errno = faultErrno;
  return true;
}

// After the real call of every counted operation: delivers a signal due after it.
void Done() {
  if (!signalDue) return;
  signalDue = false;
  const int saved = errno;
  raise(faultSignal);
  errno = saved;
}

bool Fails(const char* kind, const char* file) {
  return Counted(false, kind, file);
}

bool ReadFails(const char* kind, const char* file) {
  return Counted(true, kind, file);
}

const char* NameOf(int fd) {
  return fd >= 0 && fd < kTrackedFds && known[fd] ? knownName[fd] : nullptr;
}

bool IsWriting(int fd) {
  return fd >= 0 && fd < kTrackedFds && known[fd] && writing[fd];
}

bool IsReading(int fd) {
  return fd >= 0 && fd < kTrackedFds && known[fd] && !writing[fd];
}

void Track(int fd, const char* name, bool forWriting) {
  if (fd < 0 || fd >= kTrackedFds) return;
  known[fd] = true;
  writing[fd] = forWriting;
  snprintf(knownName[fd], kNameLength, "%s", name);
}

bool ForWriting(int flags) {
  return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

int ModeArgument(int flags, va_list args) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, int) : 0;
}

int OpenAt(const char* symbol, int dirfd, const char* path, int flags, int mode) {
  if (ForWriting(flags)) {
    if (Fails("open", path)) return -1;
  } else if (ReadFails((flags & O_DIRECTORY) != 0 ? "dir-open" : "read-open", path)) {
    return -1;
  }
  int fd = symbol[4] == 'a'
               ? Real<int (*)(int, const char*, int, ...)>(symbol)(dirfd, path, flags, mode)
               : Real<int (*)(const char*, int, ...)>(symbol)(path, flags, mode);
  Track(fd, path, ForWriting(flags));
  Done();
  return fd;
}

int MakeTemp(const char* symbol, char* pattern, int flags, int suffix) {
  if (Fails("create", pattern)) return -1;
  int fd;
  if (strcmp(symbol, "mkstemp") == 0 || strcmp(symbol, "mkstemp64") == 0) {
    fd = Real<int (*)(char*)>(symbol)(pattern);
  } else if (strcmp(symbol, "mkostemp") == 0 || strcmp(symbol, "mkostemp64") == 0) {
    fd = Real<int (*)(char*, int)>(symbol)(pattern, flags);
  } else if (strcmp(symbol, "mkstemps") == 0 || strcmp(symbol, "mkstemps64") == 0) {
    fd = Real<int (*)(char*, int)>(symbol)(pattern, suffix);
  } else {
    fd = Real<int (*)(char*, int, int)>(symbol)(pattern, suffix, flags);
  }
  Track(fd, pattern, true);
  Done();
  return fd;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  int mode = ModeArgument(flags, args);
  va_end(args);
  return OpenAt("open", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  int mode = ModeArgument(flags, args);
  va_end(args);
  return OpenAt("open64", AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  int mode = ModeArgument(flags, args);
  va_end(args);
  return OpenAt("openat", dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  int mode = ModeArgument(flags, args);
  va_end(args);
  return OpenAt("openat64", dirfd, path, flags, mode);
}

int creat(const char* path, mode_t mode) {
  return OpenAt("open", AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, static_cast<int>(mode));
}

int creat64(const char* path, mode_t mode) {
  return OpenAt("open64", AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, static_cast<int>(mode));
}

int mkstemp(char* pattern) {
  return MakeTemp("mkstemp", pattern, 0, 0);
}
int mkstemp64(char* pattern) {
  return MakeTemp("mkstemp64", pattern, 0, 0);
}
int mkostemp(char* pattern, int flags) {
  return MakeTemp("mkostemp", pattern, flags, 0);
}
int mkostemp64(char* pattern, int flags) {
  return MakeTemp("mkostemp64", pattern, flags, 0);
}
int mkstemps(char* pattern, int suffix) {
  return MakeTemp("mkstemps", pattern, 0, suffix);
}
int mkostemps(char* pattern, int suffix, int flags) {
  return MakeTemp("mkostemps", pattern, flags, suffix);
}

ssize_t read(int fd, void* bytes, size_t count) {
  static auto real = Real<ssize_t (*)(int, void*, size_t)>("read");
  if (IsReading(fd) && ReadFails("read", NameOf(fd))) return -1;
  const auto result = real(fd, bytes, count);
  Done();
  return result;
}

ssize_t pread(int fd, void* bytes, size_t count, off_t offset) {
  static auto real = Real<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  if (IsReading(fd) && ReadFails("read", NameOf(fd))) return -1;
  const auto result = real(fd, bytes, count, offset);
  Done();
  return result;
}

ssize_t write(int fd, const void* bytes, size_t count) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  if (IsWriting(fd) && Fails("write", NameOf(fd))) return -1;
  const auto result = real(fd, bytes, count);
  Done();
  return result;
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  if (IsWriting(fd) && Fails("write", NameOf(fd))) return -1;
  const auto result = real(fd, bytes, count, offset);
  Done();
  return result;
}

// Every fsync counts, the one of a directory after a rename included.
int fsync(int fd) {
  static auto real = Real<int (*)(int)>("fsync");
  if (Fails("fsync", NameOf(fd))) return -1;
  const auto result = real(fd);
  Done();
  return result;
}

int fdatasync(int fd) {
  static auto real = Real<int (*)(int)>("fdatasync");
  if (Fails("fsync", NameOf(fd))) return -1;
  const auto result = real(fd);
  Done();
  return result;
}

// A failed close still releases the descriptor, as on Linux; only the error is reported.
int close(int fd) {
  static auto real = Real<int (*)(int)>("close");
  if (!IsWriting(fd)) {
    if (fd >= 0 && fd < kTrackedFds) known[fd] = false;
    return real(fd);
  }
  bool fail = Fails("close", NameOf(fd));
  known[fd] = false;
  int result = real(fd);
  Done();
  if (!fail) return result;
  errno = faultErrno;
  return -1;
}

int rename(const char* from, const char* to) {
  static auto real = Real<int (*)(const char*, const char*)>("rename");
  if (Fails("rename", to)) return -1;
  const auto result = real(from, to);
  Done();
  return result;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  static auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
  if (Fails("rename", to)) return -1;
  const auto result = real(fromDir, from, toDir, to);
  Done();
  return result;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  static auto real = Real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
  if (Fails("rename", to)) return -1;
  const auto result = real(fromDir, from, toDir, to, flags);
  Done();
  return result;
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                   void* argument) {
  const char* refused = getenv("KV_FAULT_NO_THREADS");
  if (refused != nullptr && strcmp(refused, "1") == 0) return EAGAIN;
  static auto real =
      Real<int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>("pthread_create");
  return real(thread, attributes, start, argument);
}

}  // extern "C"
