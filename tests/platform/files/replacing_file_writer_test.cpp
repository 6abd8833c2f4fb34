/*
 * Checks a stream that writes to a new file beside its target and puts it in the target's place
 * only on Commit. Until then readers of the target's name get the old content, and a writer
 * destroyed without a commit leaves no trace. Failures to open or commit come back as false with
 * the reason in errno. The tests list the folder after each step, to catch leftover files as well
 * as wrong content.
 */
#include "platform/files/replacing_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/file_ops.h"
#include "tests/support/temp_run_folder.h"

namespace norv::files {
namespace {

namespace fs = std::filesystem;
using test::RunFolderTest;

// Sorted because a directory iterator promises no order, while the checks compare whole lists.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(RunFolderTest, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
  const fs::path outside = run_folder_.Write("elsewhere/job.txt", "keep me");
  const fs::path target = run_folder_.Home() / "temp/temp.plt";
  fs::create_directories(target.parent_path());
  fs::create_symlink(outside, target);

  ReplacingFileWriter out(target);
  ASSERT_TRUE(out.IsOpen());
  out << "new job\r\n";
  // Pushes the text out to the new file, so the next check shows that even written data stays away
  // from the target.
  out.flush();
  // Until the commit, whoever opens the name finds what was there.
  EXPECT_EQ(ReadWholeFile(target), "keep me");
  EXPECT_EQ(Names(target.parent_path()).size(), 2u);  // the link and the new file
  ASSERT_TRUE(out.Commit());

  // The commit replaced the link itself; writing through it would have changed the file it points
  // to.
  EXPECT_EQ(ReadWholeFile(outside), "keep me");
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(ReadWholeFile(target), "new job\r\n");
  EXPECT_EQ(Names(target.parent_path()), std::vector<std::string>{"temp.plt"});
}

TEST_F(RunFolderTest, AWriterThatGivesUpOrFailsLeavesTheOldFile) {
  const fs::path target = run_folder_.Write("ini/a.ini", "old");
  {
    ReplacingFileWriter out(target);
    // The block ends without a commit, so the destructor has to discard the new file.
    out << "half";
  }
  EXPECT_EQ(ReadWholeFile(target), "old");
  EXPECT_EQ(Names(target.parent_path()), std::vector<std::string>{"a.ini"});

  // A folder where the file would go: the rename fails and nothing is left.
  fs::create_directories(run_folder_.Home() / "ini/dir.ini/inner");
  ReplacingFileWriter onto_folder(run_folder_.Home() / "ini/dir.ini");
  onto_folder << "x";
  EXPECT_FALSE(onto_folder.Commit());
  // The reason for the failure must still be in errno after the writer has cleaned up.
  EXPECT_NE(errno, 0);
  EXPECT_TRUE(fs::is_directory(run_folder_.Home() / "ini/dir.ini/inner"));
  EXPECT_EQ(Names(target.parent_path()), (std::vector<std::string>{"a.ini", "dir.ini"}));

  ReplacingFileWriter nowhere;
  EXPECT_FALSE(nowhere.Open(run_folder_.Home() / "missing/a.ini"));
  // The parent folder does not exist, and opening must not create it.
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(nowhere.IsOpen());
  EXPECT_FALSE(nowhere.Commit());
  EXPECT_FALSE(fs::exists(run_folder_.Home() / "missing"));
}

TEST_F(RunFolderTest, WritersOfOneFileAtOnceEachWriteTheirOwn) {
  // Larger than the writer's buffer, written in small and large pieces.
  std::string first;
  while (first.size() < 300000) first += "PD" + std::to_string(first.size()) + ",4;\r\n";
  const std::string second(200000, 'x');
  const fs::path target = run_folder_.Home() / "temp.plt";

  // Both are open on one target at once, so each needs a new file of its own name; a shared one
  // would mix the two contents.
  ReplacingFileWriter a(target);
  ReplacingFileWriter b(target);
  // The last piece may be shorter than 1000, as substr stops at the end of the text.
  for (size_t at = 0; at < first.size(); at += 1000) a << first.substr(at, 1000);
  b.write(second.data(), static_cast<std::streamsize>(second.size()));
  ASSERT_TRUE(a.Commit());
  EXPECT_EQ(ReadWholeFile(target), first);
  // The later commit wins as a whole: the second text is shorter than the first, and no tail of
  // the first may remain.
  ASSERT_TRUE(b.Commit());
  EXPECT_EQ(ReadWholeFile(target), second);
  EXPECT_EQ(Names(run_folder_.Home()), std::vector<std::string>{"temp.plt"});
}

}  // namespace
}  // namespace norv::files
