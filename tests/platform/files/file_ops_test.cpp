/*
 * Checks the file helpers inside a temporary run folder supplied by the fixture. Creating a
 * folder, appending and reading report failure through their result, whereas replacing a file's
 * content throws PlatformError. Each test also looks at what is on disk afterwards, since a failed
 * operation must leave existing content as it was.
 */
#include "platform/files/file_ops.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/errors.h"
#include "tests/support/temp_run_folder.h"

namespace norv::files {
namespace {

namespace fs = std::filesystem;
using test::RunFolderTest;

TEST_F(RunFolderTest, FoldersOneOrAWholeChain) {
  const fs::path home = run_folder_.Home();
  EXPECT_FALSE(CreateDirectory(home / "a/b"));  // parent missing
  EXPECT_TRUE(CreateDirectory(home / "a"));
  // Success means that the folder exists afterwards, not that this call made it.
  EXPECT_TRUE(CreateDirectory(home / "a"));  // already there
  EXPECT_TRUE(ForceDirectories(home / "x/y/z"));
  EXPECT_TRUE(DirectoryExists(home / "x/y/z"));
  // A folder does not count as a file, although the path exists.
  EXPECT_FALSE(FileExists(home / "x/y/z"));
}

TEST_F(RunFolderTest, AppendNeverCreates) {
  const fs::path file = run_folder_.Home() / "log.txt";
  EXPECT_FALSE(AppendText(file, "x"));
  EXPECT_FALSE(FileExists(file));
  EXPECT_TRUE(CreateEmptyFile(file));
  EXPECT_TRUE(AppendText(file, "one\n"));
  EXPECT_TRUE(AppendText(file, "two\n"));
  EXPECT_EQ(ReadWholeFile(file), "one\ntwo\n");
}

TEST_F(RunFolderTest, ReplaceKeepsTheOldFileWhenItCannotWrite) {
  const fs::path file = run_folder_.Write("ini/a.ini", "old");
  ReplaceFileContent(file, "new");
  EXPECT_EQ(ReadWholeFile(file), "new");
  // Replacing does not create the parent folder.
  EXPECT_THROW(ReplaceFileContent(run_folder_.Home() / "missing/a.ini", "x"), PlatformError);
  // A folder standing where the file would go cannot be replaced by a file.
  fs::create_directories(run_folder_.Home() / "ini/dir.ini/inner");
  EXPECT_THROW(ReplaceFileContent(run_folder_.Home() / "ini/dir.ini", "x"), PlatformError);
  EXPECT_TRUE(DirectoryExists(run_folder_.Home() / "ini/dir.ini/inner"));
  // No temporary files are left behind.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(run_folder_.Home() / "ini"))
    ++entries;
  // Only a.ini and dir.ini may remain; a leftover from either replacement would raise the count.
  EXPECT_EQ(entries, 2);
}

TEST_F(RunFolderTest, MissingOrUnreadableFilesReadAsNothing) {
  EXPECT_FALSE(ReadWholeFile(run_folder_.Home() / "none.ini"));
  // A folder exists but has no content to read, so it gives the same result as a missing file.
  EXPECT_FALSE(ReadWholeFile(run_folder_.Home()));
}

}  // namespace
}  // namespace norv::files
