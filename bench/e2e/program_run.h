// What the end-to-end benchmarks share: running a program once as a whole
// process (wall time, peak memory, exit status) and reading comma lists from
// their command lines.
#pragma once

#include <string>
#include <vector>

namespace norv::bench {

struct ProgramRun {
  double seconds = 0;
  double peak_mib = 0;
  int status = -1;  // exit status, −1 when the program did not exit normally
};

// Runs argv[0] with its output sent to /dev/null; wall time from fork to
// reaping, peak memory from the child's own resource usage.
ProgramRun RunProgramOnce(const std::vector<std::string>& argv);

// "1000,5000,,50000" → {"1000", "5000", "50000"}.
std::vector<std::string> SplitCommaList(const std::string& text);

}  // namespace norv::bench
