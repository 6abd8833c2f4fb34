// `norv about`: the module's about box (function codes 50 to 53), shown as a
// window with --gui; headless, what it says is printed before it is closed.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"

namespace norv::cli {

std::string AboutUsageText();
// Takes `--code N` out of the arguments; nothing when not given.
std::optional<int> TakeAboutCode(std::vector<std::string>& args);
int RunAbout(const CommandLine& line, int code, std::ostream& out, std::ostream& err);

}  // namespace norv::cli
