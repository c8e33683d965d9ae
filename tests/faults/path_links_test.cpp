// A link another user planted in a shared sticky directory (a PUB of mode 1777) is not followed
// anywhere on a path, not only as its last part: a directory link there leads no output, input,
// --directory, --drive root or configuration file of root's elsewhere. The run ends 74 naming
// the link and its owner; the same link of root's own is followed.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/process.h"

namespace kv::testing {
namespace {

namespace fs = std::filesystem;
constexpr uid_t kNobody = 65534;

std::string NobodyName() {
  const passwd* entry = getpwuid(kNobody);
  return entry != nullptr ? std::string(entry->pw_name) + " (uid 65534)" : "uid 65534";
}

// Every file below `root` with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    files[relative] = entry.is_regular_file() ? ReadBytes(entry.path().string()) : "(directory)";
  }
  return files;
}

struct Case {
  const char* what;
  std::vector<std::string> arguments;
  const char* link;  // the link the report names, in the scratch directory
  const char* from;  // the end of the report
  std::function<void(const ScratchDir&)> prepare = [](const ScratchDir&) {};
};

// The board in the scratch directory; root's own `vault` (0700) with a secret page and a board
// of its own; PUB, mode 1777, holding PUB/v, a link to the vault.
void Install(const ScratchDir& dir, uid_t linkOwner) {
  dir.InstallSample();
  ASSERT_EQ(mkdir(dir.File("vault").c_str(), 0700), 0);
  WriteBytes(dir.File("vault/ranking.html"), "secret\n");
  ASSERT_EQ(chmod(dir.File("vault/ranking.html").c_str(), 0600), 0);
  fs::copy(dir.File("GAME"), dir.File("vault/GAME"), fs::copy_options::recursive);
  fs::copy(dir.File("KOL-VANE.CFG"), dir.File("vault/KOL-VANE.CFG"));
  ASSERT_EQ(mkdir(dir.File("PUB").c_str(), 0700), 0);
  ASSERT_EQ(chmod(dir.File("PUB").c_str(), 01777), 0);
  ASSERT_EQ(symlink(dir.File("vault").c_str(), dir.File("PUB/v").c_str()), 0);
  ASSERT_EQ(lchown(dir.File("PUB/v").c_str(), linkOwner, linkOwner), 0);
}

TEST(PathLinks, APlantedDirectoryLinkIsFollowedNowhereOnAPath) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "runs as root: only root may make a link another user's, and root is the "
                    "one such a link endangers";
  }
  const Case cases[] = {
      {"a DOS switch's bulletin", {"-R", "-APUB\\v\\RANK.TXT"}, "PUB/v", " (from -A)"},
      {"a long option's page",
       {"-R", "--html-ranking=PUB/v/ranking.html"},
       "PUB/v",
       " (from --html-ranking)"},
      {"--directory", {"-R", "--directory=PUB/v"}, "PUB/v", " (given with --directory)"},
      {"a --drive root",
       {"-R", "--drive=D=PUB/v", "-AD:\\RANK.TXT"},
       "PUB/v",
       " (given with --drive=D=PUB/v)"},
      {"the game directory of KOL-VANE.CFG",
       {"-R", "-I"},
       "PUB/v",
       " (from KOL-VANE.CFG line 4)",
       [](const ScratchDir& dir) { SetLine(dir.File("KOL-VANE.CFG"), 4, "PUB\\v\\GAME"); }},
      {"KOL-VANE.CFG, a link of root's through it",
       {"-R"},
       "PUB/v",
       "",
       [](const ScratchDir& dir) {
         fs::remove(dir.File("KOL-VANE.CFG"));
         fs::create_symlink("PUB/v/KOL-VANE.CFG", dir.File("KOL-VANE.CFG"));
       }},
      {"a bulletin to --view", {"--view", "PUB/v/ranking.html"}, "PUB/v", " (from --view)"},
      {"a link of root's that leads into PUB first",
       {"-R", "-Ashared\\v\\RANK.TXT"},
       "PUB/v",
       " (from -A)",
       [](const ScratchDir& dir) { fs::create_directory_symlink("PUB", dir.File("shared")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      ScratchDir dir;
      Install(dir, kNobody);
      c.prepare(dir);
      const std::map<std::string, std::string> vault = Snapshot(dir.File("vault"));
      const RunResult run = RunKolVane(dir.Path(), c.arguments);
      EXPECT_EQ(run.status, 74) << run.err;
      EXPECT_EQ(run.err,
                "kol-vane: " + dir.File(c.link) + ": is a symbolic link owned by " + NobodyName() +
                    " in a sticky directory that anyone may write: not followed" + c.from + "\n");
      EXPECT_EQ(Snapshot(dir.File("vault")), vault);
    }
    // The same link of root's own is followed: what was refused was the owner alone.
    ScratchDir dir;
    Install(dir, 0);
    c.prepare(dir);
    const RunResult run = RunKolVane(dir.Path(), c.arguments);
    EXPECT_EQ(run.status, 0) << run.err;
  }
}

}  // namespace
}  // namespace kv::testing
