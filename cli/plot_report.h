// What `norv plot` prints once the plot tool is done: the lines its outcome
// names, in words, and with --json the outcome as one JSON object last.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/delivery_watch.h"
#include "cli/plot_outcome.h"

namespace norv::cli {

// The names and places the report's lines and JSON object speak of.
struct PlotReportInputs {
  std::string artwork;                             // the SVG file as given
  std::optional<std::string> preview;              // --preview FILE.png
  std::vector<std::string> clipped;                // the clipping groups, by name
  std::filesystem::path plt;                       // the run folder's PLT file
  std::optional<std::filesystem::path> save_plt;   // --save-plt as given
  std::optional<std::filesystem::path> save_copy;  // --save-plt made absolute
  std::optional<Delivery> job;                     // where the last job went
  std::string file_failure;                        // what print to file said
  bool json = false;
  std::string left_out_json;  // items the module could not cut
  std::string warnings_json;  // warnings the module showed
};

// "'a', 'b'": group names as the lines quote them.
std::string JoinNames(const std::vector<std::string>& names);

// Prints the outcome's lines and, with --json, the JSON object; returns the
// exit status.
int WritePlotReport(const PlotOutcome& outcome, const PlotReportInputs& in, std::ostream& out,
                    std::ostream& err);

}  // namespace norv::cli
