// Waiting for a child process from a test, never without a limit: a child that
// has not ended in time is killed and reaped, and the wait fails saying so.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace norv::test {

// The child's wait status (as waitpid gives it) once it ended within `bound`.
// Otherwise it is killed, reaped, and std::runtime_error names `what` and the
// bound.
int WaitForChild(pid_t pid, std::chrono::milliseconds bound, const std::string& what);

}  // namespace norv::test
