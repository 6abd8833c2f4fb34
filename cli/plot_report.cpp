/*
 * Prints the end of a plot run from an outcome that is already decided. WritePlotReport goes
 * through the outcome's lines in order, WriteLine words each one and picks its stream, and
 * WriteJson adds the object for scripts when it is asked for. Results go to `out` and problems to
 * `err`.
 */
#include "cli/plot_report.h"

#include "cli/store_json.h"

namespace norv::cli {

namespace {

// The optionals are dereferenced unchecked: ClassifyPlot lists a preview line only when a preview
// was asked for, kPltSaved only with --save-plt and kCutSent only with a delivered job. A new line
// that reads an optional needs the same guarantee.
void WriteLine(PlotLine line, const PlotReportInputs& in, std::ostream& out, std::ostream& err) {
  switch (line) {
    case PlotLine::kPreviewNotWritten:
      err << "norv: cannot write the preview " << *in.preview << "\n";
      return;
    case PlotLine::kPreviewSaved:
      out << "preview sheet saved to " << *in.preview << "\n";
      return;
    case PlotLine::kNoPreviewShown:
      err << "norv: no preview sheet was shown, " << *in.preview << " is not written\n";
      return;
    case PlotLine::kOnlyCommands:
      err << "norv: only plotter commands were sent, nothing was cut from " << in.artwork << "\n";
      return;
    case PlotLine::kNothingCut:
      err << "norv: nothing was cut from " << in.artwork << "\n";
      return;
    case PlotLine::kClippedHiddenParts:
      // The likely cause of "Objects shifted!": the hidden parts reach beyond
      // the group's visible bounds, which are the selection's.
      err << "norv: the hidden parts of " << JoinNames(in.clipped)
          << " reach beyond what the selection shows, so the job is larger than the "
             "selection; select the visible paths instead of the clipping group\n";
      return;
    case PlotLine::kFileNotWritten:
      err << "norv: the cut was not written to the file named: " << in.file_failure << "\n";
      return;
    case PlotLine::kPltSaved:
      out << "PLT file saved to " << in.save_plt->string() << "\n";
      return;
    case PlotLine::kPltWritten:
      out << "PLT file written to " << in.plt.string() << "\n";
      return;
    case PlotLine::kCutSent:
      out << "cut sent to " << DescribeDelivery(*in.job) << "\n";
      return;
    case PlotLine::kCutKept:
      out << "cut kept in the PLT file only: nothing was sent on\n";
      return;
  }
}

// What happened, for a script reading the last line.
void WriteJson(const PlotOutcome& outcome, const PlotReportInputs& in, std::ostream& out) {
  const int status = outcome.status;
  // `plt` is a path only for status 0, and the --save-plt copy goes before the PLT file. With
  // "file not written" (status 1) it is null, although the job is in the PLT file.
  out << "{\"outcome\": " << JsonString(outcome.outcome) << ", \"status\": " << status
      << ", \"artwork\": " << JsonString(in.artwork) << ", \"plt\": "
      << (status == 0 ? JsonString(in.save_copy ? in.save_copy->string() : in.plt.string())
                      : std::string("null"))
      << ", \"reason\": "
      << (outcome.reason.empty() ? std::string("null") : JsonString(outcome.reason));
  // A failed run names no channel or destination, even when a job was delivered.
  const bool delivered = status == 0 && in.job.has_value();
  out << ", \"channel\": " << (delivered ? JsonString(ChannelName(in.job->channel)) : "null")
      << ", \"destination\": " << (delivered ? JsonString(in.job->destination) : "null")
      << ", \"left_out\": " << in.left_out_json << ", \"warnings\": " << in.warnings_json << "}\n";
}

}  // namespace

// Two names a and b become 'a', 'b'; an empty list gives an empty text.
std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i ? ", '" : "'") + names[i] + "'";
  return text;
}

int WritePlotReport(const PlotOutcome& outcome, const PlotReportInputs& in, std::ostream& out,
                    std::ostream& err) {
  for (const PlotLine line : outcome.lines) WriteLine(line, in, out, err);
  // Written after the lines, so that the object is the last line on `out`.
  if (in.json) WriteJson(outcome, in, out);
  return outcome.status;
}

}  // namespace norv::cli
