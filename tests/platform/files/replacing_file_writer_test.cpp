#include "platform/files/replacing_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/file_posix.h"
#include "platform/files/file_backend.h"
#include "platform/files/file_ops.h"
#include "tests/support/temp_run_folder.h"

namespace norv::files {
namespace {

namespace fs = std::filesystem;
using test::RunFolderTest;

// The system's calls, with writes that fail on request: the next
// `failing_writes` writes fail with errno set to `failure_errno`.
int failing_writes = 0;
int failure_errno = 0;

class FailingWrites final : public FileBackend {
 public:
  int CreateNewFile(const fs::path& path) override { return backends::CreateNewFile(path); }
  bool WriteAll(int fd, const char* data, std::size_t size) override {
    if (failing_writes > 0) {
      --failing_writes;
      errno = failure_errno;
      return false;
    }
    return backends::WriteAll(fd, data, size);
  }
  bool CloseFile(int fd) override { return backends::CloseFile(fd); }
  void CloseQuietly(int fd) override { backends::CloseQuietly(fd); }
  int OpenLockFile(const fs::path& path) override { return backends::OpenLockFile(path); }
  bool LockExclusive(int fd) override { return backends::LockExclusive(fd); }
  int CreateNewLockedFile(const fs::path& path) override {
    return backends::CreateNewLockedFile(path);
  }
  int Duplicate(int fd) override { return backends::Duplicate(fd); }
  bool TryLockExclusive(int fd) override { return backends::TryLockExclusive(fd); }
  bool KeepIdentity(int fd, const fs::path& original) override {
    return backends::KeepIdentity(fd, original);
  }
  int OpenToInspect(const fs::path& path) override { return backends::OpenToInspect(path); }
  int OpenForAppend(const fs::path& path, bool create) override {
    return backends::OpenForAppend(path, create);
  }
  bool IsEntry(int fd, const fs::path& path) override { return backends::IsEntry(fd, path); }
  long long FileSize(int fd) override { return backends::FileSize(fd); }
};

// Registered over the system's own before any file is written.
[[maybe_unused]] const bool failing_writes_registered = [] {
  RegisterFileBackend("posix", [] { return std::make_unique<FailingWrites>(); });
  return true;
}();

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

// A write that fails, even one that leaves errno 0, fails the commit with an
// error, though every later write goes through: the file would lack a piece.
TEST_F(RunFolderTest, AFailedWriteFailsTheCommitWithAnError) {
  const std::string large(100000, 'x');  // more than the writer buffers
  struct Case {
    const char* name;
    int errno_value;
    int expected_errno;
    bool fail_early;  // on the large write, or on the commit's own
  };
  for (const Case& c :
       {Case{"early, errno 0", 0, EIO, true}, Case{"at commit, errno 0", 0, EIO, false},
        Case{"early, ENOSPC", ENOSPC, ENOSPC, true}}) {
    SCOPED_TRACE(c.name);
    const fs::path target = run_folder_.Write("ini/a.ini", "old");
    ReplacingFileWriter out(target);
    ASSERT_TRUE(out.IsOpen());
    failure_errno = c.errno_value;
    if (c.fail_early) failing_writes = 1;
    out << "head";
    out.write(large.data(), static_cast<std::streamsize>(large.size()));
    if (!c.fail_early) failing_writes = 1;
    out.clear();
    out << "tail";
    errno = 0;
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(errno, c.expected_errno);
    failing_writes = 0;
    EXPECT_EQ(ReadWholeFile(target), "old");
    EXPECT_EQ(Names(target.parent_path()), std::vector<std::string>{"a.ini"});
  }
}

// Once a flush has failed, a write reports failure too, small or large, even
// when the stream's state was cleared and the disk would take it now.
TEST_F(RunFolderTest, AWriteAfterAFailedFlushFails) {
  const std::string large(100000, 'y');
  for (const std::size_t size : {std::size_t{3}, large.size()}) {
    SCOPED_TRACE(size);
    const fs::path target = run_folder_.Write("temp.plt", "old");
    ReplacingFileWriter out(target);
    out << "IN;";
    failure_errno = 0;
    failing_writes = 1;
    EXPECT_FALSE(out.flush());
    EXPECT_EQ(failing_writes, 0);
    out.clear();
    EXPECT_FALSE(out.write(large.data(), static_cast<std::streamsize>(size)));
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(ReadWholeFile(target), "old");
  }
}

}  // namespace
}  // namespace norv::files

namespace norv::files {
namespace {

TEST_F(RunFolderTest, TheNewFileKeepsTheOldOnesPermissions) {
  const fs::path target = run_folder_.Write("ini/private.ini", "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  ReplaceFileContent(target, "new");
  EXPECT_EQ(ReadWholeFile(target), "new");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// Files the user names are saved as an editor saves them: the file a link
// names gets the content and the link stays; a FIFO or a device is refused.
TEST_F(RunFolderTest, WritingThroughALinkReplacesTheFileItNamesAndRefusesSpecialFiles) {
  const fs::path real = run_folder_.Write("work/real.svg", "old");
  const fs::path link = run_folder_.Home() / "link.svg";
  fs::create_symlink("work/real.svg", link);
  ReplaceFileContent(link, "new", LinkAtTarget::kWriteThrough);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadWholeFile(real), "new");
  EXPECT_EQ(Names(real.parent_path()), std::vector<std::string>{"real.svg"});

  const fs::path dangling = run_folder_.Home() / "dangling.svg";
  fs::create_symlink("work/later.svg", dangling);
  ReplaceFileContent(dangling, "made", LinkAtTarget::kWriteThrough);
  EXPECT_EQ(ReadWholeFile(run_folder_.Home() / "work/later.svg"), "made");

  for (const fs::path& special : {fs::path("/dev/null"), run_folder_.Home() / "work"}) {
    ReplacingFileWriter out(special, LinkAtTarget::kWriteThrough);
    EXPECT_FALSE(out.IsOpen()) << special;
    EXPECT_TRUE(out.RefusedTarget()) << special;
  }
  EXPECT_EQ(fs::symlink_status("/dev/null").type(), fs::file_type::character);
}

// A writer at work is never taken for one that died: only the files of
// writers that are gone are cleared away, and a signal handler clears the
// files of writers still open.
TEST_F(RunFolderTest, LeftTemporariesAreThoseOfWritersThatAreGone) {
  const fs::path target = run_folder_.Write("temp/temp.plt", "old");
  run_folder_.Write("temp/temp.plt.tmpDEAD01", "half a job of a killed run");
  ReplacingFileWriter live(target);
  ASSERT_TRUE(live.IsOpen());
  live << "a job on its way";
  live.flush();
  ASSERT_EQ(Names(target.parent_path()).size(), 3u);

  RemoveLeftTemporaries(target);
  const std::vector<std::string> left = Names(target.parent_path());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(std::count(left.begin(), left.end(), "temp.plt.tmpDEAD01"), 0);

  RemoveOpenTemporaries();
  EXPECT_EQ(Names(target.parent_path()), std::vector<std::string>{"temp.plt"});
  EXPECT_FALSE(live.Commit());
  EXPECT_EQ(ReadWholeFile(target), "old");
}

}  // namespace
}  // namespace norv::files
