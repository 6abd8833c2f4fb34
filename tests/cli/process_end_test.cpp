#include "cli/process_end.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "tests/support/child_process.h"

namespace norv::cli {
namespace {

struct Counted {
  explicit Counted(int& freed) : freed_(&freed) {}
  Counted(Counted&& other) noexcept : freed_(std::exchange(other.freed_, nullptr)) {}
  ~Counted() {
    if (freed_ != nullptr) ++*freed_;
  }
  int* freed_;
};

// What the child process printed and how it ended.
struct Ending {
  std::string output;
  int status = -1;
};

template <typename Fn>
Ending RunInChild(Fn body) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  std::cout.flush();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_ends[1], STDOUT_FILENO);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    body();
    std::_Exit(99);  // EndProcess did not end the process
  }
  close(pipe_ends[1]);
  Ending ending;
  char buffer[256];
  // A child that neither writes nor ends is not waited for longer than this.
  for (pollfd ready{pipe_ends[0], POLLIN, 0}; poll(&ready, 1, 30000) > 0;) {
    const ssize_t n = read(pipe_ends[0], buffer, sizeof buffer);
    if (n <= 0) break;
    ending.output.append(buffer, n);
  }
  close(pipe_ends[0]);
  const int status = test::WaitForChild(pid, std::chrono::seconds(30), "the ending child");
  ending.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ending;
}

// Run in-process, as the tests run commands, what a command is done with is
// freed at once and the status is handed back.
TEST(ProcessEndTest, InProcessRunsFreeAtOnceAndReturnTheStatus) {
  ASSERT_FALSE(TeardownLeftToExit());
  int freed = 0;
  {
    Counted object(freed);
    const KeptUntilExit keep(object);
  }
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(EndProcess(4), 4);
}

// Left to the exit, the objects are kept, and the process ends with the
// status after everything written to standard output has gone out.
TEST(ProcessEndTest, LeftToTheExitKeepsObjectsAndFlushesBeforeEnding) {
  const Ending ending = RunInChild([] {
    LeaveTeardownToExit();
    int freed = 0;
    {
      Counted object(freed);
      const KeptUntilExit keep(object);
    }
    std::cout << "kept " << freed;
    std::printf(", printed");
    EndProcess(3);
  });
  EXPECT_EQ(ending.status, 3);
  EXPECT_EQ(ending.output, "kept 0, printed");
}

}  // namespace
}  // namespace norv::cli
