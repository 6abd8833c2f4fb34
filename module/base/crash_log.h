// The crash log c:\Norv\log.txt: one line per failure a control reports,
// "date   time  text". Writing it never fails as far as the caller can tell.
#pragma once

#include <string_view>

namespace norv {

void WriteCrashLog(std::string_view text);

}  // namespace norv
