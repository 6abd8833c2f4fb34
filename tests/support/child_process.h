// Waiting for a child process from a test, never without a limit: a child that
// has not ended in time is killed and reaped, and the wait fails saying so.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace norv::test {

// Starts the program `args[0]` with `args` (no shell), standard input from
// /dev/null and, where a file is named, standard output and error into it
// (else inherited). The pid, or -1 when it could not be started.
pid_t SpawnChild(const std::vector<std::string>& args, const std::string& out_file = "",
                 const std::string& err_file = "");

// The child's wait status (as waitpid gives it) once it ended within `bound`.
// Otherwise it is killed, reaped, and std::runtime_error names `what` and the
// bound.
int WaitForChild(pid_t pid, std::chrono::milliseconds bound, const std::string& what);

// The exit code of the child once it ended within `bound` (as WaitForChild),
// −1 when it was not started (`pid` < 0) or did not exit normally.
int ExitCodeOf(pid_t pid, std::chrono::milliseconds bound, const std::string& what);

}  // namespace norv::test
