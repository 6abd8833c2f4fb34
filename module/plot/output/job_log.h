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
// missing. The line is one record whatever the names hold, and it is never
// written through a link. Never throws: what keeps the line from the log
// (a full disk, a folder in the file's place) is returned, for the user to
// be told; empty when the line was written.
std::string AppendJobLog(const PlotState& plot, const std::string& document_file_name);

// The file name for a printer in a month ("2016_03_[Plotter A].csv"); a path
// separator or another character that no file name may hold stands as "_".
std::string JobLogFileName(int year, int month, std::string_view printer_name);

}  // namespace norv
