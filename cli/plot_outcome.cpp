#include "cli/plot_outcome.h"

namespace norv::cli {

PlotOutcome ClassifyPlot(const PlotFacts& facts) {
  // The script's error is printed where it happened and fails the run.
  if (facts.script_failed) return {"script failed", 1, "the ui script could not go on", {}};

  PlotOutcome result;
  if (facts.preview_asked) {
    if (facts.preview_failed) {
      result.lines.push_back(PlotLine::kPreviewNotWritten);
    } else if (facts.preview_saved) {
      result.lines.push_back(PlotLine::kPreviewSaved);
    } else {
      result.lines.push_back(PlotLine::kNoPreviewShown);
    }
  }
  const auto ends = [&](std::string outcome, int status, std::string reason) {
    result.outcome = std::move(outcome);
    result.status = status;
    result.reason = std::move(reason);
    return result;
  };
  const bool job_written = facts.jobs_written > 0;
  if (!job_written && facts.commands_written > 0) {
    result.lines.push_back(PlotLine::kOnlyCommands);
    return ends("plotter commands only", kOnlyCommandsStatus, "only plotter commands were sent");
  }
  if (!job_written) {
    result.lines.push_back(PlotLine::kNothingCut);
    if (facts.clipped_groups) result.lines.push_back(PlotLine::kClippedHiddenParts);
    return ends("nothing cut", 1,
                facts.clipped_groups ? "nothing was cut; the "
                                       "hidden parts of a clipping group reach "
                                       "beyond the selection"
                                     : "nothing was cut");
  }
  if (!facts.file_failure.empty()) {
    // The job is in the PLT file, but the file the user named did not get it.
    result.lines.push_back(PlotLine::kFileNotWritten);
    return ends("file not written", 1, facts.file_failure);
  }
  if (facts.save_plt) {
    if (!facts.json) result.lines.push_back(PlotLine::kPltSaved);
    return ends("saved", 0, "");
  }
  if (!facts.json) {
    result.lines.push_back(PlotLine::kPltWritten);
    // The last line says where the job went.
    result.lines.push_back(facts.delivered ? PlotLine::kCutSent : PlotLine::kCutKept);
  }
  return ends("cut", 0, "");
}

}  // namespace norv::cli
