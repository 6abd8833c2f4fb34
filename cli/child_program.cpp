/*
 * Starts a program with posix_spawnp, gathers what it writes through one pipe and waits for it
 * under a single deadline. RunChild first reads until the pipe closes or time runs out, then polls
 * for the exit with what is left of the same limit. Passing the deadline in either phase leads to
 * the kill at the end, which also reaps the process.
 */
#include "cli/child_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

extern char** environ;

namespace norv::cli {

namespace {

// The environment of this process with `extra` set over it.
std::vector<std::string> MergedEnvironment(
    const std::vector<std::pair<std::string, std::string>>& extra) {
  // Going through a map leaves one entry per name, so a value from `extra` replaces the inherited
  // one instead of standing beside it.
  std::map<std::string, std::string> values;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const size_t eq = text.find('=');
    if (eq != std::string::npos) values[text.substr(0, eq)] = text.substr(eq + 1);
  }
  for (const auto& [name, value] : extra) values[name] = value;
  std::vector<std::string> merged;
  for (const auto& [name, value] : values) merged.push_back(name + "=" + value);
  return merged;
}

// The result points into the strings of `texts`, which must stay alive and unchanged until the
// spawn call. The closing null is what ends argv and envp.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildResult RunChild(const std::vector<std::string>& argv_in,
                     const std::vector<std::pair<std::string, std::string>>& environment,
                     std::chrono::milliseconds limit) {
  ChildResult result;
  std::vector<std::string> args = argv_in;
  std::vector<std::string> env = MergedEnvironment(environment);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);

  int pipe_fds[2];
  // Close-on-exec keeps the pipe's own descriptors out of the new program; the copies dup2 makes
  // for output and error stay open there.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    result.error = std::strerror(errno);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While this process held the write end, read would never report end of file, and the loop below
  // would run to the time limit.
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    // posix_spawnp returns its error number, so errno is not consulted here.
    result.error = std::strerror(spawned);
    return result;
  }
  result.started = true;

  const auto deadline = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      break;
    }
    pollfd fd{pipe_fds[0], POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // Nothing arrived or poll failed; the top of the loop checks the deadline again.
    if (ready <= 0) continue;
    const ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // every writer has closed: the program has ended or detached
    result.output.append(buffer, static_cast<size_t>(got));
  }
  close(pipe_fds[0]);
  // A program that closed its output may still be running: it gets what is
  // left of the limit to end.
  int status = 0;
  pid_t ended = 0;
  // WNOHANG returns 0 while the program still runs, which keeps the deadline check in play between
  // naps of 10 ms.
  while (!result.timed_out && (ended = waitpid(pid, &status, WNOHANG)) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
      break;
    }
    usleep(10000);
  }
  if (result.timed_out) {
    kill(pid, SIGKILL);
    // The killed process must still be waited for, or it would remain as a zombie; a signal
    // arriving meanwhile only repeats the wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (!result.timed_out && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

}  // namespace norv::cli
