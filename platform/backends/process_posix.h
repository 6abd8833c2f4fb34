// Starting a program on a POSIX system without a shell and without waiting
// for it (the process layer's backend).
#pragma once

#include <string>
#include <vector>

#include "platform/process/process.h"

namespace norv::process::backends {

// argv[0] is the program (searched along PATH when it has no "/").
// `inherited_fd` (or -1) stays open in the program, named in the environment.
StartResult SpawnDetached(const std::vector<std::string>& argv, int inherited_fd = -1);

}  // namespace norv::process::backends
