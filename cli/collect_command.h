// `norv collect`: opens an SVG file in the host application, selects items,
// runs the selection collector as the Plot and Time tools do and prints the
// collected artwork store as JSON.
#pragma once

#include <ostream>

#include "cli/options.h"

namespace norv::cli {

// Exit status: 0 when something was collected, 1 when nothing was (the
// collector's own message is shown by the ui). Bad input throws.
int RunCollect(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace norv::cli
