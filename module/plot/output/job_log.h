// The shop's count of what was cut: after a plot run, one semicolon-separated
// line per job in c:\Norv\logs\<year>_<month>_[<printer>].csv, with date and
// time, the document's name, the pen-down length and the job's area.
#pragma once

#include <string>
#include <string_view>

#include "module/plot/plot_state.h"

namespace norv {

// First line of every log file.
inline constexpr std::string_view kJobLogHeader = "Date and Time; File name; Length (mm);Area(m2);";

// Appends the run's line to this month's file of plot.Parameters.PrinterName,
// creating the logs folder (one level) and the file with its header when
// missing. Never fails: any error leaves the log as it was. A printer name that
// cannot be part of a file name in the logs folder writes nothing.
void AppendJobLog(const PlotState& plot, const std::string& document_file_name);

// The file name for a printer in a month ("2016_03_[Plotter A].csv"), or empty
// when the printer name holds a path separator or a character not allowed in
// file names.
std::string JobLogFileName(int year, int month, std::string_view printer_name);

}  // namespace norv
