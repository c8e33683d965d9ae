/*
 * Runs ReplaceFileSafely against real files and checks three things after a call: the code it
 * returns, the bytes at the target and the names left in the folder. Each test works in its own
 * directory, emptied before it and deleted after it. Comparing the whole sorted listing is what
 * exposes a leftover temporary file, whatever its name.
 */
#include "platform/windows/replace_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/windows/wide_names.h"

namespace kv::platform::windows {
namespace {

namespace fs = std::filesystem;

class SafeReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keeps test processes running side by side out of each other's
    // files.
    dir_ = fs::temp_directory_path() /
           ("kv-test-" + std::to_string(GetCurrentProcessId()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder from an earlier run that was cut short may still be
    // here.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // A test can leave a read-only file behind, and Windows can refuse to delete one, so
    // attributes are reset first.
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(dir_);
  }
  std::wstring Path(const std::wstring& name) const { return (dir_ / name).wstring(); }
  static std::string Read(const std::wstring& path) {
    // A file that can't be opened reads as "", the same as an empty one.
    std::ifstream in(fs::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Write(const std::wstring& path, const std::string& bytes) {
    // The stream is a temporary, so the file is closed again when this statement ends.
    std::ofstream(fs::path(path), std::ios::binary) << bytes;
  }
  std::vector<std::wstring> Entries() const {
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().wstring());
    // Directory order is unspecified; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(SafeReplace, NewAndExistingFilesGetTheBytesAndNoTemporaryStays) {
  // Text mode would alter CR LF pairs and take 0x1A as end of file, so these bytes show that
  // nothing is translated.
  const std::string bulletin = "line one\r\nline two\r\n\x1a";
  ASSERT_EQ(ReplaceFileSafely(Path(L"RANKING.TXT"), bulletin), ERROR_SUCCESS);
  EXPECT_EQ(Read(Path(L"RANKING.TXT")), bulletin);
  // Shorter than the first contents, so old bytes left at the end would show.
  ASSERT_EQ(ReplaceFileSafely(Path(L"RANKING.TXT"), "shorter"), ERROR_SUCCESS);
  EXPECT_EQ(Read(Path(L"RANKING.TXT")), "shorter");
  ASSERT_EQ(ReplaceFileSafely(Path(L"EMPTY.TXT"), ""), ERROR_SUCCESS);
  EXPECT_EQ(Read(Path(L"EMPTY.TXT")), "");
  EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"EMPTY.TXT", L"RANKING.TXT"}));
}

TEST_F(SafeReplace, ACp437NameIsTheFileOfItsCharacters) {
  // Byte 0x90 is U+00C9 and 0x82 is U+00E9 in code page 437.
  ASSERT_EQ(ReplaceFileSafely(Path(WideName("\x90T\x82.ANS")), "x"), ERROR_SUCCESS);
  EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"\u00c9T\u00e9.ANS"}));
}

TEST_F(SafeReplace, AReadOnlyFileIsReplacedAndStaysReadOnly) {
  Write(Path(L"INFO.TXT"), "old");
  ASSERT_NE(SetFileAttributesW(Path(L"INFO.TXT").c_str(), FILE_ATTRIBUTE_READONLY), 0);
  ASSERT_EQ(ReplaceFileSafely(Path(L"INFO.TXT"), "new"), ERROR_SUCCESS);
  EXPECT_EQ(Read(Path(L"INFO.TXT")), "new");
  const DWORD attributes = GetFileAttributesW(Path(L"INFO.TXT").c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"INFO.TXT"}));
}

TEST_F(SafeReplace, ADirectoryIsLeftAsItIs) {
  fs::create_directory(Path(L"INFO.ANS"));
  Write(Path(L"INFO.ANS\\inside"), "kept");
  EXPECT_EQ(ReplaceFileSafely(Path(L"INFO.ANS"), "new"),
            static_cast<unsigned long>(ERROR_BAD_FILE_TYPE));
  EXPECT_EQ(Read(Path(L"INFO.ANS\\inside")), "kept");
  EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"INFO.ANS"}));
}

TEST_F(SafeReplace, AMissingFolderIsAnErrorAndMakesNothing) {
  EXPECT_EQ(ReplaceFileSafely(Path(L"NOWHERE\\RANKING.TXT"), "new"),
            static_cast<unsigned long>(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(Entries().empty());
}

TEST_F(SafeReplace, AFileHeldWithoutSharingKeepsItsBytes) {
  Write(Path(L"RANKING.BBS"), "old");
  // Share mode 0 bars other opens until the handle is closed, so Read has to come after
  // CloseHandle.
  HANDLE held = CreateFileW(Path(L"RANKING.BBS").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_NE(ReplaceFileSafely(Path(L"RANKING.BBS"), "new"),
            static_cast<unsigned long>(ERROR_SUCCESS));
  CloseHandle(held);
  EXPECT_EQ(Read(Path(L"RANKING.BBS")), "old");
  EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"RANKING.BBS"}));
}

}  // namespace
}  // namespace kv::platform::windows
