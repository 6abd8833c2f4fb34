/*
 * Starts real shell scripts and copies real files in a temporary run folder to check StartProgram,
 * the lock it can hand on, the hold on programs, and CopyFile. StartProgram returns while the
 * script may still be running, so scripts report through files named after themselves, and
 * WaitForFile polls for the END they write last. LockHeld probes a lock from outside, through a
 * descriptor of its own.
 */
#include "platform/process/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/files/file_lock.h"
#include "platform/files/file_ops.h"
#include "tests/support/temp_run_folder.h"

namespace norv::process {
namespace {

namespace fs = std::filesystem;
using test::RunFolderTest;

// Waits (in real time, bounded) for a file the started program writes.
std::string WaitForFile(const fs::path& file) {
  // At most 500 rounds of 20 ms, about 10 seconds. A file without END counts as unfinished, so a
  // half-written report is not returned.
  for (int i = 0; i < 500; ++i) {
    if (auto text = files::ReadWholeFile(file); text && text->find("END") != std::string::npos) {
      return *text;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "<nothing written>";
}

TEST_F(RunFolderTest, ArgumentsReachTheProgramAsTheyAreWithoutAShell) {
  const fs::path out = run_folder_.Home() / "args.txt";
  const fs::path script =
      run_folder_.Write("show_args.sh",
                        "#!/bin/sh\n"
                        "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$0.out\"\n"
                        "echo END >> \"$0.out\"\n");
  // The script is started directly, so it needs the execute bit; its first line then picks the
  // shell.
  fs::permissions(script, fs::perms::owner_all);
  // A shell in between would split the second argument, run the third and could expand the star.
  // The script prints each argument in brackets on its own line, so any such change shows in the
  // text compared below.
  const StartResult r =
      StartProgram(script, {"c:\\Norv\\temp\\temp.plt", "two words", "$(touch x); rm -rf y", "*"});
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(WaitForFile(script.string() + ".out"),
            "[c:\\Norv\\temp\\temp.plt]\n[two words]\n[$(touch x); rm -rf y]\n[*]\nEND\n");
  EXPECT_FALSE(fs::exists(run_folder_.Home() / "x"));
  (void)out;
}

TEST_F(RunFolderTest, AProgramThatCannotRunIsReported) {
  // A missing program must be reported by the call itself, with the system's error text, and not
  // by a child that fails later.
  const StartResult missing = StartProgram(run_folder_.Home() / "no_such_program", {"a"});
  EXPECT_FALSE(missing.started);
  EXPECT_NE(missing.error.find("No such file"), std::string::npos) << missing.error;
  const fs::path plain = run_folder_.Write("not_executable", "data");
  EXPECT_FALSE(StartProgram(plain, {}).started);
  EXPECT_FALSE(StartProgram("", {}).started);
}

TEST_F(RunFolderTest, CopyCanRefuseToReplaceAFile) {
  const fs::path from = run_folder_.Write("temp/temp.plt", "IN;PU0,0;");
  const fs::path to = run_folder_.Write("out.plt", "old");
  // The third argument set to true refuses an existing target, which must keep its old text; with
  // false the target is replaced.
  EXPECT_FALSE(CopyFile(from, to, true));
  EXPECT_EQ(run_folder_.Read("out.plt"), "old");
  EXPECT_TRUE(CopyFile(from, to, false));
  EXPECT_EQ(run_folder_.Read("out.plt"), "IN;PU0,0;");
  EXPECT_TRUE(CopyFile(from, run_folder_.Home() / "new.plt", true));
  EXPECT_EQ(run_folder_.Read("new.plt"), "IN;PU0,0;");
  EXPECT_FALSE(CopyFile(run_folder_.Home() / "missing.plt", to, false));
  EXPECT_FALSE(CopyFile(from, run_folder_.Home() / "no_folder" / "x.plt", false));
}

}  // namespace
}  // namespace norv::process

namespace norv::process {
namespace {

// Whether someone holds the lock of `file` now (without waiting for it).
bool LockHeld(const fs::path& file) {
  const int fd = open(files::FileLock::LockFileOf(file).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // flock locks belong to an open file description, so this separate open conflicts even with a
  // lock held by this same process. LOCK_NB makes a refusal immediate, and a lock gained here is
  // dropped by the close below.
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);
  return held;
}

// A program handed a lock keeps it after the starter let go of its own,
// until it closes the descriptor it was told of.
TEST_F(RunFolderTest, AHandedLockStaysHeldUntilTheProgramLetsGo) {
  const fs::path job = run_folder_.Write("temp/temp.plt", "IN;");
  // The script first reports its descriptor number, then waits for the .go file, closes the
  // descriptor and reports again. It sleeps a second at the end so that it is still alive at the
  // last check: the lock must come free by the close, not by the script's exit.
  const fs::path script = run_folder_.Write("reader.sh",
                                            "#!/bin/sh\n"
                                            "echo \"$NORV_HANDED_LOCK_FD END\" > \"$0.fd\"\n"
                                            "while [ ! -e \"$0.go\" ]; do sleep 0.02; done\n"
                                            "eval \"exec $NORV_HANDED_LOCK_FD>&-\"\n"
                                            "echo END > \"$0.out\"\n"
                                            "sleep 1\n");
  fs::permissions(script, fs::perms::owner_all);
  {
    // This scope ends the starter's own hold; the checks after it see only what the script still
    // holds.
    const files::FileLock lock(job);
    const StartResult r = StartProgram(script, {job.string()}, &lock);
    ASSERT_TRUE(r.started) << r.error;
  }
  EXPECT_NE(WaitForFile(script.string() + ".fd"), "<nothing written>");
  EXPECT_TRUE(LockHeld(job));
  std::ofstream(script.string() + ".go") << "";
  EXPECT_EQ(WaitForFile(script.string() + ".out"), "END\n");
  EXPECT_FALSE(LockHeld(job));
}

TEST_F(RunFolderTest, HeldProgramsAreNotStarted) {
  const fs::path script = run_folder_.Write("touch.sh", "#!/bin/sh\necho END > \"$0.out\"\n");
  fs::permissions(script, fs::perms::owner_all);
  // The hold outlasts the call, so it is lifted before any check and cannot reach later tests.
  SetProgramsHeld(true);
  const StartResult r = StartProgram(script, {});
  SetProgramsHeld(false);
  EXPECT_FALSE(r.started);
  EXPECT_TRUE(r.held);
  // Gives a script started against the hold time to write its file; without the pause its absence
  // would prove little.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(script.string() + ".out"));
}

// Replacing a file by a copy puts it in place whole and writes through a link.
TEST_F(RunFolderTest, ACopyThatReplacesWritesThroughALinkAndRefusesADevice) {
  const fs::path from = run_folder_.Write("temp/temp.plt", "IN;PU0,0;");
  const fs::path real = run_folder_.Write("cuts/real.plt", "old");
  const fs::path link = run_folder_.Home() / "cut.plt";
  fs::create_symlink(real, link);
  // The link itself must survive and the new text must land in the file it points to.
  EXPECT_TRUE(CopyFile(from, link, false));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(run_folder_.Read("cuts/real.plt"), "IN;PU0,0;");
  // A device is not a file to be replaced; the check after this makes sure it is still a character
  // device.
  EXPECT_FALSE(CopyFile(from, "/dev/null", false));
  EXPECT_EQ(fs::symlink_status("/dev/null").type(), fs::file_type::character);
}

}  // namespace
}  // namespace norv::process
