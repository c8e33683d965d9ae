// Replacing a bulletin keeps what the sysop set up: permission bits, owner and group, symbolic
// links. What is no regular file is refused and left alone, and names up to the system's limit
// can be written.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "faults/faults.h"
#include "support/process.h"
#include "support/tmux.h"

namespace kv::testing {
namespace {

// Both run options in these tests take this one time, so bulletins from separate runs can be
// compared byte for byte.
const char* const kFakeTime = "2026-06-21 13:45:00";
// Plain numeric ids that need no account on the machine; chown takes them as they are. They stand
// for an owner other than the one running the tests, so giving a file to them needs root.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// The sample writing its plain ranking bulletin only (RANKING.TXT).
void InstallRankingOnly(const ScratchDir& dir) {
  dir.InstallSample();
  // With one bulletin left, a finished run adds a single name to the directory, which the exact
  // listing in the test of long names relies on.
  SetLine(dir.File("KOL-VANE.CFG"), 5, "100");
}

RunResult RunRanking(const ScratchDir& dir, const std::string& umask = "") {
  RunOptions options;
  options.fakeTime = kFakeTime;
  // The umask belongs to a process, so a shell sets it and then becomes the program through exec;
  // the test's own umask stays as it was, and the exit status is the program's. The text goes into
  // the command unquoted, so it must be plain octal digits.
  if (!umask.empty())
    options.launcher = {"/bin/sh", "-c", "umask " + umask + "; exec \"$0\" \"$@\""};
  return RunKolVane(dir.Path(), {"-R"}, options);
}

// The plain ranking bulletin of the sample, as written into an empty directory.
std::string RankingBulletin() {
  // Made once, at the first call, and kept for all later comparisons. The lambda returns a value,
  // so it can only use EXPECT: an ASSERT returns without one and would not compile there.
  static const std::string bulletin = [] {
    ScratchDir dir;
    InstallRankingOnly(dir);
    const RunResult run = RunRanking(dir);
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadBytes(dir.File("RANKING.TXT"));
  }();
  return bulletin;
}

// Follows symbolic links, so for a link it tells about the target; use lstat where the link itself
// matters. When stat fails, the test is marked failed and the caller goes on with zeros.
struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info;
}

TEST(Replacing, PermissionBitsOwnerAndGroupAreKept) {
  const bool root = geteuid() == 0;
  const uid_t me = geteuid();
  const gid_t myGroup = getegid();
  struct Case {
    const char* what;
    bool existed;
    mode_t mode;
    uid_t owner;
    gid_t group;
    const char* umask;
    mode_t expectedMode;
  };
  // The kept modes differ from what a new file would get, so a run that ignored the old file
  // shows: under umask 077 that would be 0600, not 0640 or 0664, and under 022 it would be 0644,
  // not 0604. The new files follow 0666 without the umask's bits: 0666 less 027 is 0640, and less
  // 077 is 0600.
  const Case cases[] = {
      {"0640, the board's user's, under umask 077", true, 0640, kNobody, kNogroup, "077", 0640},
      {"0664, the board's group, under umask 077", true, 0664, me, kNogroup, "077", 0664},
      {"0604 under umask 022", true, 0604, me, myGroup, "022", 0604},
      {"read-only 0444", true, 0444, me, myGroup, "022", 0444},
      {"setuid 04755: the permission bits only", true, 04755, me, myGroup, "022", 0755},
      {"new, under umask 027", false, 0, me, myGroup, "027", 0640},
      {"new, under umask 077", false, 0, me, myGroup, "077", 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only root may give a file to another owner. The case is passed over with continue because
    // GTEST_SKIP would leave the whole test and drop the cases after it.
    if ((c.owner != me || c.group != myGroup) && !root) {
      std::printf("skipped without root: %s\n", c.what);
      continue;
    }
    ScratchDir dir;
    InstallRankingOnly(dir);
    const std::string bulletin = dir.File("RANKING.TXT");
    if (c.existed) {
      WriteBytes(bulletin, "yesterday's bulletin");
      // The order matters: the bytes are written before the file may become read-only, and chown
      // comes before chmod because changing the owner can clear the setuid bit.
      ASSERT_EQ(chown(bulletin.c_str(), c.owner, c.group), 0);
      ASSERT_EQ(chmod(bulletin.c_str(), c.mode), 0);
    }
    const RunResult run = RunRanking(dir, c.umask);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(bulletin), RankingBulletin());
    const struct stat after = StatOf(bulletin);
    // The mask takes in setuid, setgid and sticky; with 0777 a setuid bit carried over from 04755
    // would go unnoticed.
    EXPECT_EQ(after.st_mode & 07777, c.expectedMode);
    EXPECT_EQ(after.st_uid, c.owner);
    EXPECT_EQ(after.st_gid, c.group);
    EXPECT_EQ(TemporaryFilesBelow(dir.Path()), std::vector<std::string>{});
  }
}

TEST(Replacing, ASymbolicLinkStaysALinkAndItsTargetIsReplaced) {
  struct Link {
    std::string at;      // in the scratch directory
    std::string target;  // as the link holds it; "@" stands for the scratch directory
  };
  struct Case {
    const char* what;
    std::vector<Link> links;  // the first is RANKING.TXT
    std::string file;         // where the bulletin ends up
    bool existed;
  };
  // In the chain, "../store/ranking.txt" is read from links/ and so leads to store/ranking.txt;
  // read from the scratch directory it would lead outside it.
  const Case cases[] = {
      {"beside it", {{"RANKING.TXT", "ranking.real"}}, "ranking.real", true},
      {"into another directory", {{"RANKING.TXT", "store/ranking.txt"}}, "store/ranking.txt", true},
      {"absolute", {{"RANKING.TXT", "@/store/ranking.txt"}}, "store/ranking.txt", true},
      {"to a link, relative to its own directory",
       {{"RANKING.TXT", "links/next"}, {"links/next", "../store/ranking.txt"}},
       "store/ranking.txt",
       true},
      {"to a file not there yet", {{"RANKING.TXT", "store/new.txt"}}, "store/new.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    InstallRankingOnly(dir);
    std::filesystem::create_directory(dir.File("store"));
    std::filesystem::create_directory(dir.File("links"));
    if (c.existed) {
      WriteBytes(dir.File(c.file), "yesterday's bulletin");
      ASSERT_EQ(chmod(dir.File(c.file).c_str(), 0640), 0);
    }
    std::vector<std::string> targets;
    for (const Link& link : c.links) {
      std::string target = link.target;
      // The scratch directory's path is known only at run time. The expanded text is remembered,
      // since the link must hold exactly that after the run.
      if (target[0] == '@') target = dir.Path() + target.substr(1);
      targets.push_back(target);
      ASSERT_EQ(symlink(target.c_str(), dir.File(link.at).c_str()), 0);
    }
    const RunResult run = RunRanking(dir, "077");
    ASSERT_EQ(run.status, 0) << run.err;
    for (std::size_t i = 0; i < c.links.size(); ++i) {
      // A rename onto the link's own name would leave a regular file here, with the target
      // untouched.
      EXPECT_TRUE(std::filesystem::is_symlink(dir.File(c.links[i].at))) << c.links[i].at;
      EXPECT_EQ(std::filesystem::read_symlink(dir.File(c.links[i].at)).string(), targets[i]);
    }
    EXPECT_EQ(ReadBytes(dir.File(c.file)), RankingBulletin());
    // An existing target keeps its 0640 although umask 077 would give 0600; a target made by the
    // run gets that 0600.
    EXPECT_EQ(StatOf(dir.File(c.file)).st_mode & 0777, c.existed ? 0640u : 0600u);
    EXPECT_EQ(TemporaryFilesBelow(dir.Path()), std::vector<std::string>{});
  }
}

// Saving in the configuration program: a KOL-VANE.CFG that is a link stays one.
TEST(Replacing, ASavedConfigurationLinkStaysALink) {
  REQUIRE_TMUX();
  ScratchDir dir;
  dir.InstallSample();
  std::filesystem::create_directory(dir.File("etc"));
  std::filesystem::rename(dir.File("KOL-VANE.CFG"), dir.File("etc/kol-vane.cfg"));
  ASSERT_EQ(symlink("etc/kol-vane.cfg", dir.File("KOL-VANE.CFG").c_str()), 0);
  // The configuration is saved unchanged, so its bytes cannot show that anything was written. A
  // new inode can: the old file still holds its number while the new one is made beside it.
  const ino_t before = StatOf(dir.File("etc/kol-vane.cfg")).st_ino;
  const std::string saved = ReadBytes(dir.File("etc/kol-vane.cfg"));

  TmuxSession tmux(dir.Path(), {"-C"});
  ASSERT_TRUE(tmux.WaitForText("Vek Kol-Vane Configuration")) << tmux.CapturePlain();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Save Your Changes (Y/n)?")) << tmux.CapturePlain();
  tmux.SendKeys({"Y"});
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.CapturePlain();
  EXPECT_EQ(tmux.ExitStatus(), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("KOL-VANE.CFG")));
  EXPECT_NE(StatOf(dir.File("etc/kol-vane.cfg")).st_ino, before) << "not replaced";
  EXPECT_EQ(ReadBytes(dir.File("etc/kol-vane.cfg")), saved);
  EXPECT_EQ(TemporaryFilesBelow(dir.Path()), std::vector<std::string>{});
}

// bind creates the socket's file, and closing the descriptor does not remove it, so the path stays
// behind with nobody listening. A path as long as sun_path is refused because its final zero byte
// would not fit.
bool MakeSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return bound;
}

// Something that is no regular file where a bulletin goes is refused before any bulletin of the
// run is written, and stays as it was.
TEST(Replacing, WhatIsNoRegularFileIsRefusedAndLeftAlone) {
  const bool root = geteuid() == 0;
  struct Case {
    const char* what;
    const char* bulletin;
    const char* kind;  // as the report names it
    bool needsRoot;
  };
  // The kind both chooses how the file is made and must match the report word for word. For the
  // link, the report gives the link's own path but the kind of its target.
  const Case cases[] = {
      {"a FIFO", "RANKING.TXT", "a FIFO", false},
      {"a directory", "INFO.BBS", "a directory", false},
      {"a socket", "RANKING.ANS", "a socket", false},
      {"a link to /dev/null", "INFO.TXT", "a character device", false},
      {"a character device", "RANKING.BBS", "a character device", true},
      {"a block device", "INFO.ANS", "a block device", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && !root) {
      std::printf("skipped without root: %s\n", c.what);
      continue;
    }
    ScratchDir dir;
    dir.InstallSample();
    const std::string path = dir.File(c.bulletin);
    const std::string kind = c.kind;
    // This case must be tested first: its kind is also "a character device", and the branch for
    // that calls mknod, which needs root.
    if (std::string(c.what) == "a link to /dev/null") {
      ASSERT_EQ(symlink("/dev/null", path.c_str()), 0);
    } else if (kind == "a FIFO") {
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    } else if (kind == "a directory") {
      ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    } else if (kind == "a socket") {
      ASSERT_TRUE(MakeSocket(path));
    } else if (kind == "a character device") {
      ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)), 0);
    } else {
      ASSERT_EQ(mknod(path.c_str(), S_IFBLK | 0644, makedev(7, 0)), 0);
    }
    struct stat before {};
    // lstat looks at the link itself; stat would compare /dev/null with itself and miss a replaced
    // link.
    ASSERT_EQ(lstat(path.c_str(), &before), 0);

    RunOptions options;
    options.fakeTime = kFakeTime;
    // Both sets of bulletins are asked for, so the listing below shows that a refusal in one also
    // holds back the other.
    const RunResult run = RunKolVane(dir.Path(), {"-R", "-I"}, options);
    EXPECT_EQ(run.status, 74);
    EXPECT_EQ(run.err, "kol-vane: " + dir.File(c.bulletin) + ": is " + kind +
                           ", not a regular file: left as it is (from " + SampleSource(c.bulletin) +
                           ")\n");
    struct stat after {};
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    // Nothing else was written either.
    std::vector<std::string> expected = {"KOL-VANE.CFG", c.bulletin, "GAME"};
    // The bulletin's place changes with its name: INFO.BBS sorts before KOL-VANE.CFG, RANKING.ANS
    // after it.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Entries(), expected);
  }
}

// Names up to the longest a directory entry may have (255 bytes), where ".NAME.kv-XXXXXX" would
// be longer: the temporary file's name is cut, and a stale one of that cut name is still found.
TEST(Replacing, NamesUpToTheSystemsLimitAreWritten) {
  struct Case {
    std::string name;      // CP437, as KOL-VANE.CFG holds it
    std::string hostName;  // UTF-8, as the directory shows it
    std::size_t kept;      // bytes of the host name in the temporary file's name
  };
  // The leading dot and ".kv-XXXXXX" take 11 bytes, and 255 less 11 leaves 244 for the name. A
  // name of 244 bytes is therefore kept whole, while one of 245 loses its last letter.
  auto plain = [](std::size_t length) {
    const std::string name = std::string(length - 4, 'R') + ".TXT";
    return Case{name, name, std::min<std::size_t>(length, 244)};
  };
  // 243 bytes, then an e acute (two bytes in UTF-8): the cut at 244 would split it.
  const std::string acute = std::string(243, 'R') + "\x82.TXT";
  // The accented name has 243 + 2 + 4 = 249 bytes on the host. Only 243 are kept, as the 244th is
  // the first half of the letter, so its temporary name has 254 bytes.
  const Case cases[] = {plain(244), plain(245),
                        plain(250), plain(254),
                        plain(255), {acute, std::string(243, 'R') + "\xC3\xA9.TXT", 243}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hostName.size()) + " bytes");
    ScratchDir dir;
    InstallRankingOnly(dir);
    SetLine(dir.File("KOL-VANE.CFG"), 7, c.name);
    // Six characters after ".kv-" make this a leftover of an earlier run, to be removed; the next
    // name has five and must survive.
    const std::string stale = "." + c.hostName.substr(0, c.kept) + ".kv-St4le1";
    const std::string unlike = "." + c.hostName.substr(0, c.kept) + ".kv-St4le";
    WriteBytes(dir.File(stale), "left by a killed run");
    WriteBytes(dir.File(unlike), "not a temporary file");
    const RunResult run = RunRanking(dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(dir.File(c.hostName)), RankingBulletin());
    // The exact list checks three things at once: the stale file is gone, the unlike one is still
    // there, and the run left no temporary file of its own.
    std::vector<std::string> expected = {"KOL-VANE.CFG", "GAME", c.hostName, unlike};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Entries(), expected);
  }
}

// The access ACL, the user attributes and the mode of a file, as the sysop's tools show them.
std::string AclAndAttributes(const std::string& path) {
  const std::string quoted = "'" + path + "'";
  return CommandOutput("getfacl -cp " + quoted + " 2>&1") +
         CommandOutput("getfattr -d --absolute-names " + quoted + " 2>&1") + "mode " +
         std::to_string(StatOf(path).st_mode & 07777);
}

// chmod 640, a named user given read and write (so the mode's group bits show the ACL's mask,
// rw), and a user attribute: a replaced bulletin and a saved KOL-VANE.CFG keep all three, and
// the group still may not write.
TEST(Replacing, AccessAclAndUserAttributesAreCarriedOver) {
  struct Case {
    const char* what;
    const char* file;
    bool save;  // saved as the configuration program saves it; otherwise a ranking run
  };
  const Case cases[] = {
      {"a bulletin", "RANKING.TXT", false},
      {"KOL-VANE.CFG", "KOL-VANE.CFG", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    InstallRankingOnly(dir);
    const std::string path = dir.File(c.file);
    if (!c.save) WriteBytes(path, "yesterday's bulletin");
    const std::string quoted = "'" + path + "'";
    ASSERT_EQ(std::system(("chmod 640 " + quoted + " && setfacl -m u:nobody:rw " + quoted +
                           " && setfattr -n user.board -v 'Kestrel Ridge' " + quoted)
                              .c_str()),
              0);
    const std::string before = AclAndAttributes(path);
    ASSERT_NE(before.find("user:nobody:rw-"), std::string::npos) << before;
    ASSERT_NE(before.find("user.board=\"Kestrel Ridge\""), std::string::npos) << before;
    const ino_t inode = StatOf(path).st_ino;
    const RunResult run =
        c.save ? RunWithFaults(KV_SAVE_CONFIG, dir.Path(), {"Jane Q. Sysop"}, FaultPlan{})
               : RunRanking(dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(StatOf(path).st_ino, inode) << "not replaced";
    EXPECT_EQ(AclAndAttributes(path), before);
    EXPECT_EQ(StatOf(path).st_mode & 0777, 0660u) << "the ACL's mask, as before";
    EXPECT_NE(CommandOutput("getfacl -cp '" + path + "'").find("group::r--"), std::string::npos);
    if (!c.save) {
      EXPECT_EQ(ReadBytes(path), RankingBulletin());
    }
  }
}

// A directory's default ACL (a named user given rw) goes to files made there; a bulletin replaced
// there that had no ACL of its own still has none, and its mode, 0640, says all again.
TEST(Replacing, ADirectorysDefaultAclGivesAReplacementNothing) {
  ScratchDir dir;
  InstallRankingOnly(dir);
  const std::string bulletin = dir.File("RANKING.TXT");
  WriteBytes(bulletin, "yesterday's bulletin");
  ASSERT_EQ(chmod(bulletin.c_str(), 0640), 0);
  ASSERT_EQ(std::system(("setfacl -d -m u:nobody:rw '" + dir.Path() + "'").c_str()), 0);
  const std::string before = AclAndAttributes(bulletin);
  ASSERT_EQ(before.find("user:nobody"), std::string::npos) << before;
  const RunResult run = RunRanking(dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(bulletin), RankingBulletin());
  EXPECT_EQ(AclAndAttributes(bulletin), before);
}

// Where the file system takes no ACL, the replacement cannot carry it: the group keeps what
// the ACL gave it (r), not the mask's rw the mode showed, and the user attribute still goes.
TEST(Replacing, WithoutItsAclTheGroupKeepsOnlyItsOwnBits) {
  if (!Emulator().empty()) GTEST_SKIP() << "the emulator would take the preloaded library";
  ScratchDir dir;
  InstallRankingOnly(dir);
  const std::string bulletin = dir.File("RANKING.TXT");
  WriteBytes(bulletin, "yesterday's bulletin");
  const std::string quoted = "'" + bulletin + "'";
  ASSERT_EQ(std::system(("chmod 640 " + quoted + " && setfacl -m u:nobody:rw " + quoted +
                         " && setfattr -n user.board -v Kestrel " + quoted)
                            .c_str()),
            0);
  ASSERT_EQ(StatOf(bulletin).st_mode & 0777, 0660u);
  RunOptions options;
  options.fakeTime = kFakeTime;
  options.extraEnvironment = {"LD_PRELOAD=" + FakeTimeLibrary() + ":" KV_NO_ACL_LIBRARY,
                              "ASAN_OPTIONS=verify_asan_link_order=0"};
  const RunResult run = RunKolVane(dir.Path(), {"-R"}, options);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(bulletin), RankingBulletin());
  EXPECT_EQ(StatOf(bulletin).st_mode & 0777, 0640u);
  EXPECT_EQ(CommandOutput("getfacl -cp " + quoted).find("user:nobody"), std::string::npos);
  EXPECT_NE(CommandOutput("getfattr -d " + quoted + " 2>&1").find("user.board=\"Kestrel\""),
            std::string::npos);
}

// A run that may not give the replacement the old file's group (nobody replacing its bulletin
// of group root) gives the group that it gets no more than others had.
TEST(Replacing, AGroupNotKeptGainsNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "runs as root: the run is nobody's, the group root's";
  ScratchDir dir;
  InstallRankingOnly(dir);
  const std::string bulletin = dir.File("RANKING.TXT");
  WriteBytes(bulletin, "yesterday's bulletin");
  ASSERT_EQ(chown(bulletin.c_str(), kNobody, 0), 0);
  ASSERT_EQ(chmod(bulletin.c_str(), 0664), 0);
  ASSERT_EQ(chown(dir.Path().c_str(), kNobody, kNogroup), 0);
  // Without the faked clock: its shared memory is root's. The bulletin's date is today's.
  RunOptions options;
  options.launcher = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  const RunResult run = RunKolVane(dir.Path(), {"-R"}, options);
  ASSERT_EQ(chown(dir.Path().c_str(), 0, 0), 0);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string ranking = RankingBulletin();
  EXPECT_EQ(ReadBytes(bulletin).substr(0, 200), ranking.substr(0, 200));
  const struct stat after = StatOf(bulletin);
  EXPECT_EQ(after.st_gid, kNogroup);
  EXPECT_EQ(after.st_mode & 0777, 0644u);
}

// A bulletin with other hard links is replaced as any other, and the run says that the other
// names keep the old file, with the count of names it found.
TEST(Replacing, AFileWithOtherHardLinksIsReplacedWithAWarning) {
  for (int links : {2, 3}) {
    SCOPED_TRACE(std::to_string(links) + " links");
    ScratchDir dir;
    InstallRankingOnly(dir);
    const std::string bulletin = dir.File("RANKING.TXT");
    WriteBytes(bulletin, "yesterday's bulletin");
    std::filesystem::create_directory(dir.File("other"));
    for (int i = 1; i < links; ++i) {
      ASSERT_EQ(link(bulletin.c_str(), dir.File("other/R" + std::to_string(i)).c_str()), 0);
    }
    const RunResult run = RunRanking(dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "kol-vane: " + bulletin + ": has " + std::to_string(links) +
                           " links; the other names keep the old file\n");
    EXPECT_EQ(ReadBytes(bulletin), RankingBulletin());
    EXPECT_EQ(StatOf(bulletin).st_nlink, 1u);
    for (int i = 1; i < links; ++i) {
      EXPECT_EQ(ReadBytes(dir.File("other/R" + std::to_string(i))), "yesterday's bulletin");
    }
    // Once replaced, the bulletin is one name of its own: no word the next time.
    const RunResult again = RunRanking(dir);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "");
  }
}

// The configuration program's save of a KOL-VANE.CFG with another name: the warning comes once
// the screen is given back, where the sysop can read it.
TEST(Replacing, ASavedConfigurationWithAnotherNameWarnsAfterTheScreen) {
  REQUIRE_TMUX();
  ScratchDir dir;
  dir.InstallSample();
  std::filesystem::create_directory(dir.File("etc"));
  ASSERT_EQ(link(dir.File("KOL-VANE.CFG").c_str(), dir.File("etc/kol-vane.cfg").c_str()), 0);
  const ino_t before = StatOf(dir.File("KOL-VANE.CFG")).st_ino;

  TmuxSession tmux(dir.Path(), {"-C"});
  ASSERT_TRUE(tmux.WaitForText("Vek Kol-Vane Configuration")) << tmux.CapturePlain();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText("Save Your Changes (Y/n)?")) << tmux.CapturePlain();
  EXPECT_EQ(tmux.CapturePlain().find("links;"), std::string::npos);
  tmux.SendKeys({"Y"});
  ASSERT_TRUE(tmux.WaitForExit()) << tmux.CapturePlain();
  EXPECT_EQ(tmux.ExitStatus(), 0);
  // The pane wraps the line at 80 columns.
  std::string pane = tmux.CapturePlain();
  std::erase(pane, '\n');
  EXPECT_NE(pane.find("kol-vane: " + dir.File("KOL-VANE.CFG") +
                      ": has 2 links; the other names keep the old file"),
            std::string::npos)
      << tmux.CapturePlain();
  EXPECT_NE(StatOf(dir.File("KOL-VANE.CFG")).st_ino, before) << "not replaced";
  EXPECT_EQ(StatOf(dir.File("etc/kol-vane.cfg")).st_ino, before);
}

}  // namespace
}  // namespace kv::testing
