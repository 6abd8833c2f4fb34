/*
 * Runs `norv plot` from its command line to its exit status. TakePlotOptions pulls the plot
 * options out of the words before ParseCommandLine sees the rest, and CheckPlotOptions then needs
 * the parsed command to refuse them elsewhere. RunPlot opens the artwork, sets up its watchers,
 * calls the plot tool in the module and turns what the watchers heard into PlotFacts; ClassifyPlot
 * decides the outcome from these and WritePlotReport prints it. The watchers have to be in place
 * before the module is called, since they report what happens during the call.
 */
#include "cli/plot_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "cli/delivery_watch.h"
#include "cli/host_session.h"
#include "cli/install_layout.h"
#include "cli/json_outcome.h"
#include "cli/plot_observer.h"
#include "cli/plot_outcome.h"
#include "cli/plot_report.h"
#include "cli/process_end.h"
#include "hostapp/document.h"
#include "hostapp/module_loader.h"
#include "hostapp/svg_reader.h"
#include "module/base/run_folder_paths.h"
#include "platform/base/errors.h"
#include "platform/files/file_ops.h"
#include "platform/files/run_folder.h"
#include "platform/process/process.h"
#include "platform/ui/application.h"

namespace norv::cli {

namespace {

namespace fs = std::filesystem;

// The plot tool's function code.
constexpr int32_t kPlotCode = 1;

// The clipping groups among the selected items and inside them, by name (or
// "a clipping group" for one without): the module cuts every path of such a
// group, the clipping path and the parts it hides included.
void CollectClippedGroups(const hostapp::PageItemRef& item, std::vector<std::string>& names) {
  // The cast gives null for an item that is not a group, which ends the recursion at the leaves.
  const auto group = std::dynamic_pointer_cast<hostapp::GroupItem>(item);
  if (!group) return;
  // A group's name goes in before those of the groups inside it, so the list follows the nesting
  // from the outside in.
  if (group->clipped) names.push_back(group->name.empty() ? "(unnamed)" : group->name);
  // Members are searched whether or not this group clips, because a plain group can hold a
  // clipping one.
  for (const auto& member : group->members) CollectClippedGroups(member, names);
}

// The preview picture's folder must take a new file before the run starts, so
// that a mistyped folder is one line and not a cut without its picture.
void CheckPreviewTarget(const std::string& file) {
  // With an error code the filesystem queries return false on failure instead of throwing, so an
  // unreadable path ends in one of the messages below.
  std::error_code ec;
  const fs::path target(file);
  if (fs::is_directory(target, ec)) {
    ThrowDataError("cannot write the preview " + file + ": it is a folder");
  }
  // A bare file name such as "sheet.png" has an empty parent path; "." makes the checks look at
  // the current folder.
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, ec)) {
    ThrowDataError("cannot write the preview " + file + ": no folder " + folder.string());
  }
  // The folder exists at this point, so what is left to ask is whether it can be written to; errno
  // gives the reason for the message.
  if (access(folder.c_str(), W_OK) != 0) {
    ThrowDataError("cannot write the preview " + file + ": " + std::strerror(errno));
  }
}

}  // namespace

// Words that are not plot options collect in `rest`, which replaces `args` only after the loop: a
// UsageError leaves `args` as it was. For "--preview a.png plot x.svg", Value takes "a.png" and
// moves `i` from 0 to 1, the loop goes on at 2, and `args` ends as "plot x.svg".
PlotOptions TakePlotOptions(std::vector<std::string>& args) {
  PlotOptions plot;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    // From "--" on, words are passed along unread, so a file named "--preview" can still be an
    // argument.
    if (PassOnAfterEndOfOptions(args, i, rest)) break;
    OptionWord word(args, i);
    const std::string& name = word.Name();
    if (name == "--save-plt") {
      plot.save_plt = word.Value("a file");
      // "--save-plt=" does have an inline value, an empty one, so Value alone would let it
      // through.
      if (plot.save_plt->empty()) throw UsageError("option --save-plt needs a file");
      // A repeated option is listed again here, while the later value replaces the earlier one.
      plot.given.push_back(name);
      continue;
    }
    if (name == "--preview") {
      plot.preview = word.Value("a file");
      if (plot.preview->empty()) throw UsageError("option --preview needs a file");
      plot.given.push_back(name);
      continue;
    }
    // The value of a common option travels with it, so in "--lang --preview" the second word is
    // not taken for a plot option.
    word.PassOn(rest);
  }
  args = std::move(rest);
  return plot;
}

// `given` keeps the order of the command line, so the message names the first plot option found.
void CheckPlotOptions(const CommandLine& line, const PlotOptions& plot) {
  if (line.command != "plot" && !plot.given.empty()) {
    throw UsageError("option " + plot.given.front() + " belongs to plot");
  }
}

// A raw string, printed with its line breaks and indentation as they stand; the exit statuses
// named in it have to agree with ClassifyPlot.
std::string PlotUsageText() {
  return R"(  plot FILE.svg [--select ID,...] [--preview SHEET.png] [--save-plt OUT.plt] [--json]
        Opens the artwork, selects the items with the given ids (by default
        every top-level item) and runs the plot tool on them. Without a ui
        script the dialog cuts with the stored settings (Print/Cut) and the
        program prints where the PLT file is and, last, where the cut went
        (printer, file or sender program); with --preview it also saves
        the dialog's preview of the media sheet as a PNG picture. Exit
        status: 0 cut, 1 nothing cut, 3 only plotter commands sent; with
        --json the last line says the same as one JSON object (outcome,
        status, artwork, plt, reason, channel, destination). With
        --save-plt the job is written to OUT.plt and sent nowhere, whatever
        the printer's settings (saving never cuts).
)";
}

int RunPlot(const CommandLine& line, const PlotOptions& plot, std::ostream& out,
            std::ostream& err) {
  const std::string& file = line.arguments.at(0);
  // Checked before the artwork is opened, so a bad target costs no work.
  if (plot.preview) CheckPreviewTarget(*plot.preview);
  HostSession host = OpenArtwork(line, err);
  const KeptUntilExit keep_host(host);
  std::vector<std::string> clipped;
  // Gathered before the module runs; the names serve the warning here and the report at the end.
  for (const auto& item : host.document->selection) CollectClippedGroups(item, clipped);
  if (!clipped.empty()) {
    err << "norv: the clipping group" << (clipped.size() > 1 ? "s " : " ") << JoinNames(clipped)
        << " will be cut whole: the clipping path and the parts it hides are cut too\n";
  }

  // The installation's folder for the PLT file, as an installer makes it.
  const fs::path plt = files::MapPath(kTempPlt);
  std::error_code ec;
  fs::create_directories(plt.parent_path(), ec);
  if (plot.save_plt) {
    // Saving never cuts, whatever the printer's settings: printer jobs stay
    // in memory and the sender program is not started.
    setenv("NORV_SPOOLER", "recording", 1);
    // Has to come before the module is called; the hold is lifted again after the call.
    process::SetProgramsHeld(true);
  }

  const PlotObserver observer(plot.preview);
  const WarningWatch warnings;
  // The failure count belongs to the application, so the run's own failures show as a difference
  // from this starting value.
  const int agent_failures = ui::Application().UserAgentFailures();
  std::optional<fs::path> save_copy;
  // Made absolute before the module runs, so a relative name keeps its meaning even if the current
  // folder changes.
  if (plot.save_plt) save_copy = fs::absolute(*plot.save_plt, ec);
  DeliveryWatch deliveries(plt, files::MapPath(kSenderProgram), save_copy);
  {
    hostapp::PluginModule module(PlotterLibrary());
    const KeptUntilExit keep_module(module);
    module.Call(kPlotCode);
  }
  process::SetProgramsHeld(false);

  // What this run wrote, heard as it happened: other runs on the same run
  // folder write the PLT file too.
  const PlotFacts facts{.script_failed = ui::Application().UserAgentFailures() != agent_failures,
                        .preview_asked = plot.preview.has_value(),
                        .preview_saved = observer.PreviewSaved(),
                        .preview_failed = observer.PreviewFailed(),
                        .jobs_written = deliveries.JobsWritten(),
                        .commands_written = deliveries.CommandsWritten(),
                        .file_failure = observer.FileFailure(),
                        .save_plt = plot.save_plt.has_value(),
                        .clipped_groups = !clipped.empty(),
                        .delivered = deliveries.LastJob().has_value(),
                        .json = plot.json};
  // The report gets the texts and paths, the facts above mostly yes or no; both read the same
  // watchers, so `delivered` is true exactly when `job` has a value.
  const PlotReportInputs report{.artwork = file,
                                .preview = plot.preview,
                                .clipped = clipped,
                                .plt = plt,
                                .save_plt = plot.save_plt,
                                .save_copy = save_copy,
                                .job = deliveries.LastJob(),
                                .file_failure = observer.FileFailure(),
                                .json = plot.json,
                                .left_out_json = LeftOutJson(*host.document),
                                .warnings_json = warnings.Json()};
  return WritePlotReport(ClassifyPlot(facts), report, out, err);
}

}  // namespace norv::cli
