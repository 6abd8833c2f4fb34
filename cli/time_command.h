// `norv time`: opens an SVG file in the host application, selects items (by
// default every top-level item), loads the module as the host does and runs
// the time tool (function code 5). The report of its result dialog and the
// price of the job go to standard output once the dialog is closed: headless,
// after the ui script's actions on it; with --gui, when the user closes it.
#pragma once

#include <ostream>
#include <string>

#include "cli/options.h"

namespace norv::cli {

// The usage lines of the command, for the program's help text.
std::string TimeUsageText();

// Exit status: 0 when an estimate was shown, 1 when the tool made none (its
// own message, such as nothing selected, is shown by the ui). Bad input throws.
int RunTime(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace norv::cli
