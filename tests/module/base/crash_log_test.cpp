/*
 * Tests that WriteCrashLog appends lines stamped with date and time to the log in the run folder,
 * and that a log it cannot write does not throw into the caller. The fixture's clock stands at
 * 22.12.2026 14:05:09, which is where the expected stamps come from.
 */
#include "module/base/crash_log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/wall_clock.h"
#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

using test::RunFolderTest;
using test::TempRunFolder;

TEST_F(RunFolderTest, FirstCallCreatesTheLogWithOneLine) {
  WriteCrashLog("Crash TNorvNumericEdit.SetValue  in  TNorvNumericEdit");
  EXPECT_EQ(run_folder_.Read("log.txt"),
            "22.12.2026   14:05:09  Crash TNorvNumericEdit.SetValue  in  TNorvNumericEdit\n");
}

TEST_F(RunFolderTest, CallsAppendInOrderAndTakeTheClockPerField) {
  int calls = 0;
  // The seconds field carries the number of calls so far. Each line reads the clock twice, for the
  // date and then the time, so the stamps show seconds 02 and 04.
  SetWallClockSource([&calls] {
    ++calls;
    return LocalDateTime{2027, 1, 2, 3, 4, calls, 0};
  });
  WriteCrashLog("first");
  WriteCrashLog("second\nline");
  EXPECT_EQ(run_folder_.Read("log.txt"),
            "02.01.2027   03:04:02  first\n02.01.2027   03:04:04  second\nline\n");
}

TEST_F(RunFolderTest, KeepsWhatTheLogAlreadyHolds) {
  // The existing file is found in spite of its upper-case name, and no second log appears beside
  // it.
  run_folder_.Write("LOG.TXT", "old line\n");
  WriteCrashLog("new");
  EXPECT_EQ(run_folder_.Read("LOG.TXT"), "old line\n22.12.2026   14:05:09  new\n");
  EXPECT_FALSE(std::filesystem::exists(run_folder_.Home() / "log.txt"));
}

TEST(CrashLog, MissingRunFolderCreatesNothing) {
  TempRunFolder missing(/*create_home=*/false);
  EXPECT_NO_THROW(WriteCrashLog("lost"));
  EXPECT_FALSE(std::filesystem::exists(missing.Home()));
}

TEST_F(RunFolderTest, UnwritableLogIsSwallowed) {
  std::filesystem::create_directories(run_folder_.Home() / "log.txt");  // a folder in the way
  EXPECT_NO_THROW(WriteCrashLog("lost"));
}

}  // namespace
}  // namespace norv
