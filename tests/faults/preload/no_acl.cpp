// A preloaded library for the replacing tests: a file system that keeps no access ACLs. Setting
// one fails as such a file system fails it (EOPNOTSUPP); every other attribute is set as usual.
// Built without sanitizers, like the fault injector.
#include <dlfcn.h>
#include <errno.h>
#include <string.h>
#include <sys/types.h>

extern "C" int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
  if (strcmp(name, "system.posix_acl_access") == 0) {
    errno = EOPNOTSUPP;
    return -1;
  }
  using Call = int (*)(int, const char*, const void*, size_t, int);
  static Call real = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "fsetxattr"));
  if (real == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return real(fd, name, value, size, flags);
}
