// JOURNAL_STREAM names the journal by the device and inode of the stream systemd handed over.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "platform/standard_output.h"

namespace kv::platform {
namespace {

TEST(JournalStream, OnlyTheDeviceAndInodeOfTheFileItself) {
  // Two open files with inodes of their own, so a value made for one can be tried on the other;
  // tmpfile removes them when they are closed.
  std::FILE* file = std::tmpfile();
  std::FILE* other = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_NE(other, nullptr);
  struct stat status {};
  ASSERT_EQ(fstat(fileno(file), &status), 0);
  const std::string device = std::to_string(status.st_dev);
  const std::string inode = std::to_string(status.st_ino);

  EXPECT_TRUE(IsJournalStream(fileno(file), (device + ":" + inode).c_str()));
  EXPECT_FALSE(IsJournalStream(fileno(other), (device + ":" + inode).c_str()));
  // A null pointer is what getenv returns for a variable that is not set.
  EXPECT_FALSE(IsJournalStream(fileno(file), nullptr));
  const std::string wrong[] = {"",
                               device,
                               device + ":",
                               ":" + inode,
                               inode + ":" + device,
                               device + ":" + std::to_string(status.st_ino + 1),
                               device + ":" + inode + ":",
                               device + ":" + inode + "x",
                               " " + device + ":" + inode,
                               "+" + device + ":" + inode};
  // The whole text must match, with nothing before, after or left out. The leading space and plus
  // sign matter because number parsers such as strtoul skip them and would accept the value.
  for (const std::string& value : wrong) {
    EXPECT_FALSE(IsJournalStream(fileno(file), value.c_str())) << "\"" << value << "\"";
  }
  // A descriptor that is not open is no journal.
  EXPECT_FALSE(IsJournalStream(-1, (device + ":" + inode).c_str()));
  std::fclose(file);
  std::fclose(other);
}

}  // namespace
}  // namespace kv::platform
