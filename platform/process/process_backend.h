// What a process backend implements, and how it registers: the process layer
// hands it the argument vector of a program to start (POSIX: process_posix,
// registered as "posix", the one in use).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/process/process.h"

namespace norv::process {

class ProcessBackend {
 public:
  virtual ~ProcessBackend() = default;

  // argv[0] is the program (searched along PATH when it has no "/"); returns
  // without waiting for it. `inherited_fd`, when not -1, stays open in the
  // program, and kHandedLockVariable names it.
  virtual StartResult StartDetached(const std::vector<std::string>& argv, int inherited_fd) = 0;
};

using ProcessBackendFactory = std::function<std::unique_ptr<ProcessBackend>()>;

void RegisterProcessBackend(std::string name, ProcessBackendFactory factory);

}  // namespace norv::process
