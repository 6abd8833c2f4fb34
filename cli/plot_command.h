// `norv plot`: the product's main job from the command line. Opens an SVG
// file in the host application, selects items (by default every top-level
// item), loads the module as the host does and runs the plot tool (function
// code 1). Headless without a ui script the dialog does what its Print/Cut
// button does with the stored settings; the program then says where the PLT
// file is. With --preview it also saves the dialog's preview sheet as PNG.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"

namespace norv::cli {

struct PlotOptions {
  std::optional<std::string> preview;             // --preview FILE.png
  std::optional<std::filesystem::path> save_plt;  // --save-plt FILE.plt: the job, sent nowhere
  bool json = false;                              // --json: the outcome as one JSON object
  std::vector<std::string> given;                 // the plot options found, for the checks
};

// Takes the options of `plot` out of `args`, wherever they stand, leaving the
// rest for ParseCommandLine. Throws UsageError for a bad value.
PlotOptions TakePlotOptions(std::vector<std::string>& args);
// After ParseCommandLine: plot options only with `plot`. Throws UsageError.
void CheckPlotOptions(const CommandLine& line, const PlotOptions& plot);

// The usage lines of the command, for the program's help text.
std::string PlotUsageText();

// Exit status: 0 when a PLT file was written, 1 when nothing was cut or the
// ui script could not go on (the module's own message, such as nothing
// selected, is shown by the ui; the script's error where it happened). Bad
// input throws.
int RunPlot(const CommandLine& line, const PlotOptions& plot, std::ostream& out, std::ostream& err);

}  // namespace norv::cli
