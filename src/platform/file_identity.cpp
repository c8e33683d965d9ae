#include "platform/file_identity.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/host.h"

namespace kv::platform {
namespace {

// As many links in a row as the system follows itself.
constexpr int kMaxLinks = 40;

std::string DirectoryPart(const std::string& path) {
  return path.substr(0, HostInUse().DirectoryLength(path));
}

const char* KindOf(HostStat::Kind kind) {
  switch (kind) {
    case HostStat::Kind::Fifo:
      return "a FIFO";
    case HostStat::Kind::Directory:
      return "a directory";
    case HostStat::Kind::Socket:
      return "a socket";
    case HostStat::Kind::CharDevice:
      return "a character device";
    case HostStat::Kind::BlockDevice:
      return "a block device";
    default:
      return "an unknown kind of file";
  }
}

std::string UserName(std::uint32_t user) {
  const std::string name = HostInUse().OwnerName(user);
  if (!name.empty()) return name + " (uid " + std::to_string(user) + ")";
  return "uid " + std::to_string(user);
}

// The rule the kernel's protected_symlinks applies: in a sticky directory that everyone may
// write, a link is followed only when it belongs to the one following it or to the directory's
// owner. The writer replaces the link's target by rename, which that sysctl never sees, so the
// rule is kept here whatever the sysctl says.
void RequireFollowableLink(const std::string& link, const HostStat& linkInfo) {
  Host& host = HostInUse();
  const std::string directory = DirectoryPart(link);
  HostStat holder;
  if (host.Stat(directory.empty() ? "." : directory, holder) != 0) return;
  if (!holder.sharedSticky || linkInfo.owner == host.ProcessOwner() ||
      linkInfo.owner == holder.owner) {
    return;
  }
  throw FileError{link, "is a symbolic link owned by " + UserName(linkInfo.owner) +
                            " in a sticky directory that anyone may write: not followed"};
}

// The directories RequireFollowableLinks need not look at again (see there). The program reads
// and writes its files from one thread.
std::unordered_set<std::string>& FollowedDirectories() {
  static std::unordered_set<std::string> directories;
  return directories;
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
  Host& host = HostInUse();
  // Where no directory is sticky, no link is refused.
  if (!host.StickyDirectories()) return;
  // As the system resolves the path: `resolved` holds no link, and a link met is replaced by
  // what it holds, to be resolved in its turn.
  std::string resolved = host.RootLength(hostPath) > 0 ? "/" : "";
  std::vector<std::string> pending = PendingParts(hostPath);
  int hops = 0;
  while (!pending.empty()) {
    const std::string part = std::move(pending.back());
    pending.pop_back();
    if (part == ".") continue;
    const std::string next = Joined(resolved, part);
    const bool onTheWay = !pending.empty();
    if (part == ".." || (onTheWay && FollowedDirectories().contains(next))) {
      resolved = next;
      continue;
    }
    HostStat info;
    // What is missing leads nowhere further; what cannot be looked at is the open's to report.
    if (host.StatLink(next, info) != 0) return;
    if (info.kind != HostStat::Kind::Link) {
      if (onTheWay && info.kind == HostStat::Kind::Directory &&
          (info.owner == host.ProcessOwner() || info.owner == 0)) {
        FollowedDirectories().insert(next);
      }
      resolved = next;
      continue;
    }
    // A loop is the system's to report, where the path is used.
    if (++hops > kMaxLinks) return;
    RequireFollowableLink(next, info);
    std::string target;
    if (host.ReadLink(next, target) != 0) return;
    if (host.RootLength(target) > 0) resolved = "/";
    for (std::string& held : PendingParts(target)) pending.push_back(std::move(held));
  }
}

void ForgetFollowedDirectories() {
  FollowedDirectories().clear();
}

std::optional<FileIdentity> IdentityOf(const Drives& drives, std::string_view dosName) {
  if (dosName.find('\0') != std::string_view::npos) return std::nullopt;
  HostStat info;
  if (HostInUse().Stat(HostPath(drives, dosName), info) != 0) return std::nullopt;
  return FileIdentity{info.device, info.inode};
}

std::string LinkTarget(const std::string& hostPath) {
  Host& host = HostInUse();
  RequireFollowableLinks(hostPath);
  std::string path = hostPath;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    HostStat info;
    if (host.StatLink(path, info) != 0 || info.kind != HostStat::Kind::Link) return path;
    std::string target;
    if (host.ReadLink(path, target) != 0) return path;
    // A relative link counts from the directory that holds it.
    path = host.RootLength(target) > 0 ? target : DirectoryPart(path) + target;
  }
  throw FileError{hostPath, host.ErrorText(host.Known(KnownError::Loop))};
}

std::string NotReplaceable(const std::string& hostPath) {
  HostStat info;
  if (HostInUse().Stat(hostPath, info) != 0 || info.kind == HostStat::Kind::Regular) return "";
  return KindOf(info.kind);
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
