#include "module/plot/output/job_log.h"

#include <cstdio>

#include "module/base/run_folder_paths.h"
#include "platform/base/wall_clock.h"
#include "platform/files/file_ops.h"
#include "platform/files/run_folder.h"
#include "platform/format/date_text.h"
#include "platform/format/number_text.h"

namespace norv {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Characters no file name may hold on any of the systems the logs are read on:
// both path separators, the reserved punctuation and control characters.
bool AllowedInFileName(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 32) return false;
  switch (c) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return false;
    default:
      return true;
  }
}

std::string LogFileText(std::string_view document_file_name) {
  std::string name(document_file_name);
  for (char& c : name) {
    if (c == ';') c = ':';
  }
  return name;
}

}  // namespace

std::string JobLogFileName(int year, int month, std::string_view printer_name) {
  for (const char c : printer_name) {
    if (!AllowedInFileName(c)) return {};
  }
  char month_text[8];
  std::snprintf(month_text, sizeof month_text, "%02d", month);
  return std::to_string(year) + "_" + month_text + "_[" + std::string(printer_name) + "].csv";
}

void AppendJobLog(const PlotState& plot, const std::string& document_file_name) {
  try {
    const auto folder = files::MapPath(kJobLogFolder);
    if (!files::DirectoryExists(folder) && !files::CreateDirectory(folder)) return;

    const LocalDateTime today = WallClockNow();
    const std::string file_name =
        JobLogFileName(today.year, today.month, plot.Parameters.PrinterName);
    if (file_name.empty()) return;
    const auto path = files::MapPath(std::string(kJobLogFolder) + "\\" + file_name);
    if (path.parent_path() != folder) return;

    if (!files::FileExists(path)) {
      if (!files::CreateEmptyFile(path)) return;
      if (!files::AppendText(path, std::string(kJobLogHeader) + std::string(kLineEnd))) return;
    }

    // Date and time each read the clock, one after the other.
    std::string line = format::FormatShortDate(WallClockNow());
    line += "  ";
    line += format::FormatLongTime(WallClockNow());
    line += ";";
    line += LogFileText(document_file_name);
    line += ";";
    line += format::FloatToStr(plot.CutLength);
    line += ";";
    line += format::FloatToStr(plot.CutArea);
    line += ";";
    line += kLineEnd;
    files::AppendText(path, line);
  } catch (...) {
    // The log is a convenience for the shop; a failing log never stops a job.
  }
}

}  // namespace norv
