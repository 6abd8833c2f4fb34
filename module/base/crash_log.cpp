#include "module/base/crash_log.h"

#include <string>

#include "module/base/run_folder_paths.h"
#include "platform/base/wall_clock.h"
#include "platform/files/file_ops.h"
#include "platform/files/run_folder.h"
#include "platform/format/date_text.h"

namespace norv {

void WriteCrashLog(std::string_view text) {
  try {
    const auto path = files::MapPath(kCrashLog);
    if (!files::FileExists(path) && !files::CreateEmptyFile(path)) return;
    // Date and time are read from the clock one after the other.
    std::string line = format::FormatShortDate(WallClockNow());
    line += "   ";
    line += format::FormatLongTime(WallClockNow());
    line += "  ";
    line += text;
    line += '\n';
    files::AppendText(path, line);
  } catch (...) {
    // A crash log that cannot be written is not the caller's problem.
  }
}

}  // namespace norv
