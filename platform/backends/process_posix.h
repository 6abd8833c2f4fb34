// Starting a program on a POSIX system without a shell and without waiting
// for it (the process layer's backend).
#pragma once

#include <string>
#include <vector>

#include "platform/process/process.h"

namespace norv::process::backends {

// argv[0] is the program (searched along PATH when it has no "/").
StartResult SpawnDetached(const std::vector<std::string>& argv);

}  // namespace norv::process::backends
