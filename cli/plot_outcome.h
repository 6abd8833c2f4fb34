// How a `norv plot` run ended, decided from the facts the run gathered alone:
// the outcome word and exit status scripts read, the reason, and which lines
// the program prints. No I/O here, so every combination is easy to check.
#pragma once

#include <string>
#include <vector>

namespace norv::cli {

// What the run heard while the plot tool worked.
struct PlotFacts {
  bool script_failed = false;   // the ui script could not go on
  bool preview_asked = false;   // --preview was given
  bool preview_saved = false;   // the preview sheet was written at least once
  bool preview_failed = false;  // a preview sheet could not be written
  int jobs_written = 0;         // jobs this run wrote into the PLT file
  int commands_written = 0;     // plotter commands alone (roll down, origin, outline check)
  std::string file_failure{};   // what print to file said when its copy did not land
  bool save_plt = false;        // --save-plt: the job is saved and sent nowhere
  bool clipped_groups = false;  // the selection holds clipping groups
  bool delivered = false;       // the last job went to a printer, file or sender program
  bool json = false;            // --json: the JSON object stands for the human lines
};

// The lines the program prints, in the order given.
enum class PlotLine {
  kPreviewNotWritten,   // err: the preview file could not be written
  kPreviewSaved,        // out: where the preview sheet went
  kNoPreviewShown,      // err: no preview sheet was shown
  kOnlyCommands,        // err: only plotter commands went out
  kNothingCut,          // err: nothing was cut
  kClippedHiddenParts,  // err: why a clipping group may have stopped the cut
  kFileNotWritten,      // err: the file named did not get the cut
  kPltSaved,            // out: where --save-plt put the job
  kPltWritten,          // out: where the PLT file is
  kCutSent,             // out: where the cut went
  kCutKept,             // out: the cut went nowhere beyond the PLT file
};

struct PlotOutcome {
  std::string outcome;  // the JSON "outcome" word
  int status = 0;       // the exit status
  std::string reason;   // empty when the run cut
  std::vector<PlotLine> lines;
};

// Exit status of a run that sent plotter commands but cut nothing.
constexpr int kOnlyCommandsStatus = 3;

PlotOutcome ClassifyPlot(const PlotFacts& facts);

}  // namespace norv::cli
