// `norv cutter`: setting up the shop's cutters. With a print system (CUPS)
// running, a cutter is a raw queue of its own, which the plot dialog lists by
// name; without one, the sender program of the run folder is set up for it and
// the dialog's "FILE" entry hands every job to the sender.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"

namespace norv::cli {

struct CutterOptions {
  std::optional<std::string> serial;  // --serial DEVICE
  std::optional<std::string> tcp;     // --tcp HOST[:PORT]
  std::optional<std::string> device;  // --device PATH: a device file such as /dev/usb/lp0
  std::optional<int> baud;            // --baud N, serial only
  std::optional<std::string> flow;    // --flow none|xonxoff|rtscts, serial only
  std::optional<std::string> group;   // --class NAME: CUPS class the queue joins
  bool sender = false;                // --sender: the sender program even with CUPS running
  std::vector<std::string> given;     // the cutter options found, for the checks
};

// Takes the options of `cutter` out of `args`, wherever they stand, leaving the
// rest for ParseCommandLine. Throws UsageError for a bad value.
CutterOptions TakeCutterOptions(std::vector<std::string>& args);
// After ParseCommandLine: cutter options only with `cutter add`, one port.
void CheckCutterOptions(const CommandLine& line, const CutterOptions& cutter);

std::string CutterUsageText();

// Exit status 0 when done, 1 when the print system or the cutter refused
// (the reason on `err`, or in the JSON object on `out` with --json).
int RunCutter(const CommandLine& line, const CutterOptions& cutter, std::ostream& out,
              std::ostream& err);

}  // namespace norv::cli
