/*
 * Runs a program through fork, execv and wait4, which yields the exit status and the resource
 * usage of that one child together, and splits up the command-line text of the benchmarks.
 */
#include "bench/e2e/program_run.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>

namespace norv::bench {

ProgramRun RunProgramOnce(const std::vector<std::string>& argv) {
  // Text still buffered here would be copied into the child by fork and written a second time when
  // freopen flushes its stdout.
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only when execv fails; _exit leaves without running the exit handlers copied from
    // the parent, and the caller sees status 127.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  ProgramRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Linux gives ru_maxrss in KiB.
  run.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool ReadOptions(int argc, char** argv, const std::map<std::string, std::string*>& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const auto found = options.find(argv[i]);
    if (found == options.end()) {
      std::cerr << "unknown option " << argv[i] << "\n";
      return false;
    }
    *found->second = argv[i + 1];
  }
  return true;
}

std::vector<std::string> SplitCommaList(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

}  // namespace norv::bench
