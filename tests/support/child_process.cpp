#include "tests/support/child_process.h"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace norv::test {

int WaitForChild(pid_t pid, std::chrono::milliseconds bound, const std::string& what) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (auto pause = std::chrono::milliseconds(1);;
       pause = std::min(pause * 2, decltype(pause)(50))) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) {
      throw std::runtime_error("cannot wait for " + what + ": " + std::strerror(errno));
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(pause);
  }
  kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  throw std::runtime_error(what + " did not end within " + std::to_string(bound.count()) +
                           " ms and was killed");
}

}  // namespace norv::test
