/*
 * Starts child processes without a shell and waits for them under a time limit. The pid links the
 * steps: a failed start yields -1, which ExitCodeOf passes on as its result without waiting.
 * Otherwise the wait polls until the child ends, or kills and reaps it and throws.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace norv::test {

pid_t SpawnChild(const std::vector<std::string>& args, const std::string& out_file,
                 const std::string& err_file) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (!out_file.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  if (!err_file.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  // posix_spawn wants writable char pointers, so they point into this copy, which must stay
  // unchanged until the call. argv[0] is used as a path, without a PATH search.
  std::vector<std::string> words = args;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

int WaitForChild(pid_t pid, std::chrono::milliseconds bound, const std::string& what) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  // The pause doubles from 1 ms up to 50 ms. The child is checked before the deadline, so one that
  // ended during the last sleep still counts.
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

int ExitCodeOf(pid_t pid, std::chrono::milliseconds bound, const std::string& what) {
  // To waitpid and kill, -1 means many processes rather than one, so it must stop here.
  if (pid < 0) return -1;
  const int status = WaitForChild(pid, bound, what);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace norv::test
