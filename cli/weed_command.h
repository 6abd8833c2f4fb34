// `norv weed`: the batch form of the weeding tool. Opens an SVG file in the
// host application, reads the items of --select (every top-level item by
// default) into the shape model as the weeding tool does, runs the auto-lines
// or the auto-boxes generator, creates the result as new paths in the
// document and saves it: the artwork unchanged plus one layer "Weeding lines".
// Without a generator it runs the weeding tool itself, dialog and all.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "module/weeding/weeding_parameters.h"

namespace norv::cli {

struct WeedOptions {
  bool lines = false;  // --lines
  bool boxes = false;  // --boxes
  weeding::TWeedingParameters parameters;
  std::optional<std::string> output;  // -o FILE
  bool in_place = false;              // --in-place: the output may be the artwork itself
  std::vector<std::string> given;     // the weeding options found, for the checks
};

// Takes the options of `weed` out of `args`, wherever they stand, leaving the
// rest for ParseCommandLine. Throws UsageError for a bad value.
WeedOptions TakeWeedOptions(std::vector<std::string>& args);
// After ParseCommandLine: weeding options only with `weed`, and `weed` with at
// most one generator, its own options and an output file. Throws UsageError.
void CheckWeedOptions(const CommandLine& line, const WeedOptions& weed);

// The usage lines of the command, for the program's help text.
std::string WeedUsageText();

// Exit status: 0 when the weeding paths were written, 1 when nothing could be
// read from the artwork or the dialog created nothing (the module's message
// goes to `err`). Bad input throws.
// The label of the layer the weeding paths are written in.
inline constexpr const char* kWeedingLayerLabel = "Weeding lines";

int RunWeed(const CommandLine& line, const WeedOptions& weed, std::ostream& out, std::ostream& err);

}  // namespace norv::cli
