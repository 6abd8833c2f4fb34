// Running another program from `norv` and waiting for it: the print system's
// administration tools and the sender program. Arguments go to the program as
// an argument vector, never through a shell, and every wait is bounded.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace norv::cli {

struct ChildResult {
  bool started = false;    // false: the program could not be executed
  bool timed_out = false;  // stopped after the time limit
  int status = -1;         // exit status, −1 when it did not exit normally
  std::string output;      // standard output and standard error, interleaved
  std::string error;       // why it did not start
};

// Runs argv[0] (searched along PATH when it has no "/") with `environment`
// added to this process's environment, standard input empty, and waits at most
// `limit`; a program still running then is killed.
ChildResult RunChild(const std::vector<std::string>& argv,
                     const std::vector<std::pair<std::string, std::string>>& environment,
                     std::chrono::milliseconds limit);

}  // namespace norv::cli
