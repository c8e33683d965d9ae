#include "platform/file_identity.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"

namespace kv::platform {
namespace {

// As many links in a row as the system follows itself.
constexpr int kMaxLinks = 40;

std::string DirectoryPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "an unknown kind of file";
}

std::string UserName(uid_t user) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return std::string(found->pw_name) + " (uid " + std::to_string(user) + ")";
  }
  return "uid " + std::to_string(user);
}

// The rule the kernel's protected_symlinks applies: in a sticky directory that everyone may
// write, a link is followed only when it belongs to the one following it or to the directory's
// owner. The writer replaces the link's target by rename, which that sysctl never sees, so the
// rule is kept here whatever the sysctl says.
void RequireFollowableLink(const std::string& link, const struct stat& linkInfo) {
  const std::string directory = DirectoryPart(link);
  struct stat holder {};
  if (stat(directory.empty() ? "." : directory.c_str(), &holder) != 0) return;
  const bool shared = (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0;
  if (!shared || linkInfo.st_uid == geteuid() || linkInfo.st_uid == holder.st_uid) return;
  throw FileError{link, "is a symbolic link owned by " + UserName(linkInfo.st_uid) +
                            " in a sticky directory that anyone may write: not followed"};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const Drives& drives, std::string_view dosName) {
  if (dosName.find('\0') != std::string_view::npos) return std::nullopt;
  struct stat info {};
  if (stat(HostPath(drives, dosName).c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

std::string LinkTarget(const std::string& hostPath) {
  std::string path = hostPath;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    RequireFollowableLink(path, info);
    std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) +
                           1);
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) return path;
    const std::string target(link.data(), static_cast<std::size_t>(length));
    // A relative link counts from the directory that holds it.
    path = target.front() == '/' ? target : DirectoryPart(path) + target;
  }
  throw FileError{hostPath, std::strerror(ELOOP)};
}

std::string NotReplaceable(const std::string& hostPath) {
  struct stat info {};
  if (stat(hostPath.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return "";
  return KindOf(info.st_mode);
}

void RequireReplaceable(const Drives& drives, std::string_view dosName) {
  // A NUL would cut the name short here; the writer refuses such a name itself.
  if (dosName.find('\0') != std::string_view::npos) return;
  const std::string path = HostPath(drives, dosName);
  const std::string kind = NotReplaceable(path);
  if (!kind.empty()) throw FileError{path, "is " + kind + ", not a regular file: left as it is"};
}

}  // namespace kv::platform
