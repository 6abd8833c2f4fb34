// `norv plot` ended from outside while it writes the job: SIGTERM and SIGINT
// end the run by that signal with no temporary file left and the files it
// would have replaced as they were; what a run killed outright leaves is
// cleared away by the next run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOldJob = "IN;PU0,0;\r\n";
constexpr const char* kOldCopy = "the shop's last cut\n";

class NorvPlotInterruptTest : public test::RunFolderTest {
 protected:
  void SetUp() override {
    work_ = run_folder_.Home().parent_path();
    artwork_ = work_ / "banner.svg";
    // Enough circles that writing their job takes a while.
    std::ofstream svg(artwork_);
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000mm\" height=\"1000mm\" "
           "viewBox=\"0 0 1000 1000\">\n";
    for (int i = 0; i < 12000; ++i) {
      svg << "<circle cx=\"" << 20 + (i % 60) * 16 << "\" cy=\"" << 20 + (i / 60) * 4
          << "\" r=\"7\"/>\n";
    }
    svg << "</svg>\n";
    svg.close();
    run_folder_.Write("temp/temp.plt", kOldJob);
    copy_ = work_ / "cut.plt";
    std::ofstream(copy_, std::ios::binary) << kOldCopy;
  }

  pid_t Start() const {
    const std::string err = (work_ / "run.err").string();
    return test::SpawnChild(
        {NORV_PROGRAM, "plot", artwork_.string(), "--home", run_folder_.Home().string(), "--ui",
         "select PrinterName \"FILE\"; answer \"" + copy_.string() + "\"; click ButtonPLOT"},
        "/dev/null", err);
  }

  // The temporary files beside the PLT file and beside the copy.
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> names;
    for (const fs::path& folder : {run_folder_.Home() / "temp", work_}) {
      for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp") != std::string::npos) names.push_back(name);
      }
    }
    return names;
  }

  // Waits (bounded) until the run is writing its job, then stops it there.
  bool StopWhileWriting(pid_t pid) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!Temporaries().empty()) {
        kill(pid, SIGSTOP);
        if (!Temporaries().empty()) return true;
        kill(pid, SIGCONT);  // it was just done: try again on the next file
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return false;
    }
    return false;
  }

  static int SignalThatEnded(pid_t pid) {
    const int status = test::WaitForChild(pid, test::kProgramBound, "the interrupted norv plot");
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

  fs::path work_;
  fs::path artwork_;
  fs::path copy_;
};

TEST_F(NorvPlotInterruptTest, ATerminatedRunLeavesNoTemporaryFileAndTheOldFiles) {
  for (const int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number);
    const pid_t pid = Start();
    ASSERT_TRUE(StopWhileWriting(pid)) << test::ReadFileText(work_ / "run.err");
    kill(pid, signal_number);
    kill(pid, SIGCONT);
    EXPECT_EQ(SignalThatEnded(pid), signal_number);
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
    EXPECT_EQ(run_folder_.Read("temp/temp.plt"), kOldJob);
    EXPECT_EQ(test::ReadFileText(copy_), kOldCopy);
    EXPECT_NE(test::ReadFileText(work_ / "run.err").find("norv: interrupted"), std::string::npos);
  }
}

TEST_F(NorvPlotInterruptTest, WhatAKilledRunLeftIsClearedByTheNextRun) {
  const pid_t pid = Start();
  ASSERT_TRUE(StopWhileWriting(pid)) << test::ReadFileText(work_ / "run.err");
  kill(pid, SIGKILL);
  EXPECT_EQ(SignalThatEnded(pid), SIGKILL);
  ASSERT_FALSE(Temporaries().empty());
  EXPECT_EQ(test::ReadFileText(copy_), kOldCopy);

  const pid_t next = Start();
  EXPECT_EQ(SignalThatEnded(next), 0);
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});
  EXPECT_NE(run_folder_.Read("temp/temp.plt"), kOldJob);
  EXPECT_EQ(test::ReadFileText(copy_), run_folder_.Read("temp/temp.plt"));
}

}  // namespace
}  // namespace norv
