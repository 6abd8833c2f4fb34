// What the end-to-end benchmarks share: running a program once as a whole
// process (wall time, peak memory, exit status) and reading their command
// lines ("--name value" options, comma lists).
#pragma once

#include <map>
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

// Reads "--name value" pairs into the strings named; false, with the reason on
// standard error, for a name not among them.
bool ReadOptions(int argc, char** argv, const std::map<std::string, std::string*>& options);

// "1000,5000,,50000" → {"1000", "5000", "50000"}.
std::vector<std::string> SplitCommaList(const std::string& text);

}  // namespace norv::bench
