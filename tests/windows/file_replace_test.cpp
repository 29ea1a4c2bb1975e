/*
 * Tests ReplaceFileContents and AppendFileContents on real files, each test in a temporary folder
 * of its own. Both return an empty string on success and a message on failure. A replace swaps the
 * whole contents and an append adds to the end, creating a missing file. The folder's file count
 * shows that no temporary file is left beside the target, whether the write succeeds or fails.
 */
#include "platform/file_replace.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace platform {
namespace {

// Views the string's bytes without copying them, so the span is valid only while text lives; each
// call here passes it straight into the write.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Binary mode returns "\r\n" unchanged.
  return {std::istreambuf_iterator<char>(in), {}};
}

// A folder of its own for each test; whatever a write leaves beside the file shows in it.
class FileReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep concurrent runs and different tests apart; remove_all
    // first clears anything a run that was cut short left behind.
    folder_ = std::filesystem::temp_directory_path() /
              ("ovitra-file-replace-" + std::to_string(GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::size_t FilesInFolder() const {
    // Counts every entry in the folder, so a temporary file left beside the target raises the
    // count.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder_), {}));
  }

  std::filesystem::path folder_;
};

TEST_F(FileReplaceTest, ReplacesAndAppendsWholeAndLeavesNoTemporaryFile) {
  const std::filesystem::path file = folder_ / "settings.mic";
  EXPECT_EQ(ReplaceFileContents(file, Bytes("first\r\n")), "");
  EXPECT_EQ(Contents(file), "first\r\n");
  EXPECT_EQ(ReplaceFileContents(file, Bytes("second")), "");
  EXPECT_EQ(Contents(file), "second");
  EXPECT_EQ(AppendFileContents(file, Bytes(" and more")), "");
  EXPECT_EQ(Contents(file), "second and more");

  const std::filesystem::path log = folder_ / "new.log";
  EXPECT_EQ(AppendFileContents(log, Bytes("one\n")), "") << "a missing file is made";
  EXPECT_EQ(AppendFileContents(log, Bytes("two\n")), "");
  EXPECT_EQ(Contents(log), "one\ntwo\n");
  // Only settings.mic and new.log may remain.
  EXPECT_EQ(FilesInFolder(), 2u);
}

TEST_F(FileReplaceTest, AFailedWriteSaysWhyAndLeavesTheOldFileAsItWas) {
  const std::filesystem::path file = folder_ / "kept.mic";
  ASSERT_EQ(ReplaceFileContents(file, Bytes("old")), "");
  // Another program holds the file open without letting it be deleted or renamed over.
  const HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The held handle shares reading only, so the replace can neither delete the file nor rename
  // over it while the handle is open.
  const std::string error = ReplaceFileContents(file, Bytes("new"));
  // Closed before the checks, so TearDown can remove the folder whatever they find.
  CloseHandle(held);
  EXPECT_NE(error.find("cannot replace the file"), std::string::npos) << error;
  EXPECT_EQ(Contents(file), "old");
  EXPECT_EQ(FilesInFolder(), 1u) << "the temporary file is removed";

  // The folder does not exist, so the write fails at making its temporary file, before anything
  // could be replaced.
  const std::string missing = ReplaceFileContents(folder_ / "no such folder" / "x.mic", Bytes("x"));
  EXPECT_NE(missing.find("cannot create a temporary file in its folder"), std::string::npos) << missing;
}

}  // namespace
}  // namespace platform
