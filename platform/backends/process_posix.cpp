#include "platform/backends/process_posix.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

extern char** environ;

#include "platform/process/process_backend.h"

namespace norv::process::backends {

// The program is started by a short-lived child that forks it and exits at
// once, so it is adopted by init and never left as a zombie of the host. A
// pipe closed on exec tells the caller whether the exec succeeded.
StartResult SpawnDetached(const std::vector<std::string>& argv, int inherited_fd) {
  if (argv.empty() || argv[0].empty()) return {false, false, "no program given"};
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The environment is made before the fork: the child may only make
  // async-signal-safe calls.
  const std::string variable(kHandedLockVariable);
  const std::string handed = variable + "=" + std::to_string(inherited_fd);
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string_view(*e).starts_with(variable + "=")) continue;
    env.push_back(*e);
  }
  if (inherited_fd >= 0) env.push_back(const_cast<char*>(handed.c_str()));
  env.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return {false, false, std::strerror(errno)};
  const pid_t child = fork();
  if (child < 0) {
    const int err = errno;
    close(report[0]);
    close(report[1]);
    return {false, false, std::strerror(err)};
  }
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    close(report[0]);
    if (setsid() < 0) {
      // Keep going: a new session is only a courtesy.
    }
    const pid_t grandchild = fork();
    if (grandchild < 0) {
      const int err = errno;
      (void)!write(report[1], &err, sizeof err);
      _exit(1);
    }
    if (grandchild > 0) _exit(0);
    if (inherited_fd >= 0) {
      const int flags = fcntl(inherited_fd, F_GETFD);
      if (flags >= 0) fcntl(inherited_fd, F_SETFD, flags & ~FD_CLOEXEC);
    }
    execvpe(args[0], args.data(), env.data());
    const int err = errno;
    (void)!write(report[1], &err, sizeof err);
    _exit(127);
  }
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n = 0;
  do {
    n = read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n == static_cast<ssize_t>(sizeof err)) {
    return {false, false, argv[0] + ": " + std::strerror(err)};
  }
  return {true, false, {}};
}

namespace {

class PosixProcess final : public ProcessBackend {
 public:
  StartResult StartDetached(const std::vector<std::string>& argv, int inherited_fd) override {
    return SpawnDetached(argv, inherited_fd);
  }
};

[[maybe_unused]] const bool registered = [] {
  RegisterProcessBackend("posix", [] { return std::make_unique<PosixProcess>(); });
  return true;
}();

}  // namespace
}  // namespace norv::process::backends
