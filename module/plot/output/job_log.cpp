#include "module/plot/output/job_log.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "module/base/run_folder_paths.h"
#include "platform/base/wall_clock.h"
#include "platform/files/file_lock.h"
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

// A field of one record: the separator becomes ":", and a line break or
// another control character a blank, so that a name never starts a line.
std::string LogFileText(std::string_view document_file_name) {
  std::string name(document_file_name);
  for (char& c : name) {
    if (c == ';') c = ':';
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  }
  return name;
}

std::string Failed(const std::filesystem::path& path, const std::string& why) {
  return "The job log " + path.string() + " could not be written: " + why;
}

}  // namespace

std::string JobLogFileName(int year, int month, std::string_view printer_name) {
  std::string printer(printer_name);
  for (char& c : printer) {
    if (!AllowedInFileName(c)) c = '_';
  }
  char month_text[8];
  std::snprintf(month_text, sizeof month_text, "%02d", month);
  return std::to_string(year) + "_" + month_text + "_[" + printer + "].csv";
}

std::string AppendJobLog(const PlotState& plot, const std::string& document_file_name) {
  std::filesystem::path path;
  try {
    const auto folder = files::MapPath(kJobLogFolder);
    if (!files::DirectoryExists(folder) && !files::CreateDirectory(folder)) {
      return Failed(folder, "the folder cannot be created");
    }

    const LocalDateTime today = WallClockNow();
    const std::string file_name =
        JobLogFileName(today.year, today.month, plot.Parameters.PrinterName);
    path = folder / file_name;
    if (path.parent_path() != folder) return Failed(path, "not a file in the logs folder");

    // Runs on the same run folder: one header per file, whole lines.
    const files::FileLock lock(folder);
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    if (std::filesystem::is_symlink(status)) {
      return Failed(path, "it is a link, and the log is never written through one");
    }
    if (!std::filesystem::exists(status)) {
      if (!files::CreateEmptyFile(path)) return Failed(path, "it cannot be created");
      if (!files::AppendText(path, std::string(kJobLogHeader) + std::string(kLineEnd))) {
        return Failed(path, "writing the header failed (is the disk full?)");
      }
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
    if (!files::AppendText(path, line)) {
      return Failed(path,
                    std::filesystem::is_regular_file(status) || !std::filesystem::exists(status)
                        ? "writing failed (is the disk full?)"
                        : "not a regular file");
    }
  } catch (const std::exception& e) {
    // The log is a convenience for the shop; a failing log never stops a job.
    return path.empty() ? std::string("The job log could not be written: ") + e.what()
                        : Failed(path, e.what());
  }
  return {};
}

}  // namespace norv
