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

// `path` with one more component; ".." takes the last one off a path holding no link.
std::string Joined(const std::string& path, const std::string& part) {
  if (part == "..") {
    const std::size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (path.empty() || last == "..") return path.empty() ? ".." : path + "/..";
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
  }
  if (path.empty()) return part;
  return path.back() == '/' ? path + part : path + "/" + part;
}

// The components of `path` in reverse, so that the next to resolve is the last.
std::vector<std::string> PendingParts(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t end = path.size();
  while (end > 0) {
    const std::size_t slash = path.rfind('/', end - 1);
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (end > start) parts.push_back(path.substr(start, end - start));
    if (slash == std::string::npos) break;
    end = slash;
  }
  return parts;
}

}  // namespace

void RequireFollowableLinks(const std::string& hostPath) {
  // As the system resolves the path: `resolved` holds no link, and a link met is replaced by
  // what it holds, to be resolved in its turn.
  std::string resolved = !hostPath.empty() && hostPath.front() == '/' ? "/" : "";
  std::vector<std::string> pending = PendingParts(hostPath);
  int hops = 0;
  while (!pending.empty()) {
    const std::string part = std::move(pending.back());
    pending.pop_back();
    if (part == ".") continue;
    const std::string next = Joined(resolved, part);
    struct stat info {};
    // What is missing leads nowhere further; what cannot be looked at is the open's to report.
    if (part != ".." && lstat(next.c_str(), &info) != 0) return;
    if (part == ".." || !S_ISLNK(info.st_mode)) {
      resolved = next;
      continue;
    }
    // A loop is the system's to report, where the path is used.
    if (++hops > kMaxLinks) return;
    RequireFollowableLink(next, info);
    std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) +
                           1);
    const ssize_t length = readlink(next.c_str(), link.data(), link.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) return;
    const std::string target(link.data(), static_cast<std::size_t>(length));
    if (target.front() == '/') resolved = "/";
    for (std::string& held : PendingParts(target)) pending.push_back(std::move(held));
  }
}

std::optional<FileIdentity> IdentityOf(const Drives& drives, std::string_view dosName) {
  if (dosName.find('\0') != std::string_view::npos) return std::nullopt;
  struct stat info {};
  if (stat(HostPath(drives, dosName).c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

std::string LinkTarget(const std::string& hostPath) {
  RequireFollowableLinks(hostPath);
  std::string path = hostPath;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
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
  RequireFollowableLinks(path);
  const std::string kind = NotReplaceable(path);
  if (!kind.empty()) throw FileError{path, "is " + kind + ", not a regular file: left as it is"};
}

}  // namespace kv::platform
