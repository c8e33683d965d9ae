// The link rule looks at a directory on the way once a run only where no one it guards against
// could put a link in its place.
#include "platform/file_identity.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/errors.h"
#include "platform/files.h"
#include "support/process.h"

namespace kv::platform {
namespace {

namespace fs = std::filesystem;
constexpr uid_t kNobody = 65534;

class FollowedDirectories : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "runs as root: only root may give a file to another user";
    ASSERT_EQ(mkdir(dir_.File("vault").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir_.File("PUB").c_str(), 0700), 0);
    ASSERT_EQ(chmod(dir_.File("PUB").c_str(), 01777), 0);
    NewRunLookups();
  }

  // `name` in PUB made a link of nobody's to the vault, in the place of the directory there.
  void PlantLink(const std::string& name) {
    fs::remove_all(dir_.File("PUB/" + name));
    ASSERT_EQ(symlink(dir_.File("vault").c_str(), dir_.File("PUB/" + name).c_str()), 0);
    ASSERT_EQ(lchown(dir_.File("PUB/" + name).c_str(), kNobody, kNobody), 0);
  }

  testing::ScratchDir dir_;
};

// Another user's directory in a shared sticky one is theirs to swap for a link at any moment:
// it is looked at every time.
TEST_F(FollowedDirectories, AnotherUsersDirectoryIsLookedAtEveryTime) {
  ASSERT_EQ(mkdir(dir_.File("PUB/theirs").c_str(), 0755), 0);
  ASSERT_EQ(chown(dir_.File("PUB/theirs").c_str(), kNobody, kNobody), 0);
  EXPECT_NO_THROW(RequireFollowableLinks(dir_.File("PUB/theirs/RANK.TXT")));
  PlantLink("theirs");
  EXPECT_THROW(RequireFollowableLinks(dir_.File("PUB/theirs/RANK.TXT")), FileError);
}

// One's own directory holds for the run; a new run looks again.
TEST_F(FollowedDirectories, OnesOwnDirectoryIsLookedAtOnceARun) {
  ASSERT_EQ(mkdir(dir_.File("PUB/mine").c_str(), 0755), 0);
  EXPECT_NO_THROW(RequireFollowableLinks(dir_.File("PUB/mine/RANK.TXT")));
  PlantLink("mine");
  NewRunLookups();
  try {
    RequireFollowableLinks(dir_.File("PUB/mine/RANK.TXT"));
    ADD_FAILURE() << "a planted link was followed in a new run";
  } catch (const FileError& error) {
    EXPECT_EQ(error.file, dir_.File("PUB/mine"));
  }
}

// The last part of a path is looked at every time, whoever owns it.
TEST_F(FollowedDirectories, TheLastPartIsLookedAtEveryTime) {
  ASSERT_EQ(mkdir(dir_.File("PUB/last").c_str(), 0755), 0);
  EXPECT_NO_THROW(RequireFollowableLinks(dir_.File("PUB/last")));
  PlantLink("last");
  EXPECT_THROW(RequireFollowableLinks(dir_.File("PUB/last")), FileError);
}

}  // namespace
}  // namespace kv::platform
#endif
