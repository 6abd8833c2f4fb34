#include "cli/plot_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <system_error>

#include "cli/delivery_watch.h"
#include "cli/host_session.h"
#include "cli/install_layout.h"
#include "cli/json_outcome.h"
#include "cli/process_end.h"
#include "cli/store_json.h"
#include "hostapp/document.h"
#include "hostapp/module_loader.h"
#include "hostapp/svg_reader.h"
#include "module/base/run_folder_paths.h"
#include "platform/base/errors.h"
#include "platform/files/file_ops.h"
#include "platform/files/run_folder.h"
#include "platform/graphics/raster.h"
#include "platform/process/process.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/ui_script.h"
#include "platform/ui/user_input.h"

namespace norv::cli {

namespace {

namespace fs = std::filesystem;

// The plot tool's function code and the names its dialog is known by (the
// module's classes are its own).
constexpr int32_t kPlotCode = 1;
// Exit status of a run that sent plotter commands but cut nothing.
constexpr int kOnlyCommandsStatus = 3;
constexpr const char* kPlotDialog = "TqPlotFm4";

bool IsPlotDialog(const ui::TCustomForm& form) {
  return form.ClassName() == kPlotDialog;
}

// Saves the dialog's preview sheet whenever it changed since the last save.
class PreviewSaver {
 public:
  explicit PreviewSaver(std::optional<std::string> file) : file_(std::move(file)) {}

  void Save(ui::TCustomForm& form) {
    if (!file_ || !IsPlotDialog(form)) return;
    auto* sheet = ui::FindNamed<ui::TImage>(form, "PreviewSheet");
    if (sheet == nullptr) return;
    const graphics::Canvas& canvas = *sheet->Picture()->Bitmap()->Canvas();
    if (saved_ && canvas.Revision() == revision_) return;
    // A picture that cannot be written is said once at the end; the cut goes on.
    if (!graphics::SavePng(graphics::RenderCanvas(canvas), *file_)) {
      failed_ = true;
      return;
    }
    saved_ = true;
    revision_ = canvas.Revision();
  }
  bool Saved() const { return saved_; }
  bool Failed() const { return failed_; }

 private:
  std::optional<std::string> file_;
  bool saved_ = false;
  bool failed_ = false;
  uint64_t revision_ = 0;
};

// The user without a script: Print/Cut once on the plot dialog with the
// settings it opened with; every other form is closed as Escape would.
class PrintCutOnce : public ui::UserAgent {
 public:
  ui::AgentStep Act(ui::TCustomForm& top) override {
    if (done_ || !IsPlotDialog(top)) return ui::AgentStep::Finished;
    done_ = true;
    auto* button = ui::FindNamed<ui::TButton>(top, "ButtonPLOT");
    if (button == nullptr || !ui::input::Click(*button)) return ui::AgentStep::Finished;
    return ui::AgentStep::Acted;
  }

 private:
  bool done_ = false;
};

// Keeps the preview saved while the script (or the default user) works.
class SavingUser : public ui::UserAgent {
 public:
  SavingUser(std::shared_ptr<ui::UserAgent> inner, PreviewSaver& saver)
      : inner_(std::move(inner)), saver_(saver) {}
  ui::AgentStep Act(ui::TCustomForm& top) override {
    saver_.Save(top);
    return inner_->Act(top);
  }
  std::string WaitingFor() const override { return inner_->WaitingFor(); }
  std::optional<ui::UserAnswer> TakeAnswer() override { return inner_->TakeAnswer(); }

 private:
  std::shared_ptr<ui::UserAgent> inner_;
  PreviewSaver& saver_;
};

// The clipping groups among the selected items and inside them, by name (or
// "a clipping group" for one without): the module cuts every path of such a
// group, the clipping path and the parts it hides included.
void CollectClippedGroups(const hostapp::PageItemRef& item, std::vector<std::string>& names) {
  const auto group = std::dynamic_pointer_cast<hostapp::GroupItem>(item);
  if (!group) return;
  if (group->clipped) names.push_back(group->name.empty() ? "(unnamed)" : group->name);
  for (const auto& member : group->members) CollectClippedGroups(member, names);
}

// What the print-to-file channel says when the copy of the cut did not land.
bool IsPrintToFileFailure(std::string_view text) {
  return text == "No Such Directory!" || text == "Wrong FileName!" || text == "Error copying file";
}

// The preview picture's folder must take a new file before the run starts, so
// that a mistyped folder is one line and not a cut without its picture.
void CheckPreviewTarget(const std::string& file) {
  std::error_code ec;
  const fs::path target(file);
  if (fs::is_directory(target, ec)) {
    ThrowDataError("cannot write the preview " + file + ": it is a folder");
  }
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, ec)) {
    ThrowDataError("cannot write the preview " + file + ": no folder " + folder.string());
  }
  if (access(folder.c_str(), W_OK) != 0) {
    ThrowDataError("cannot write the preview " + file + ": " + std::strerror(errno));
  }
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i ? ", '" : "'") + names[i] + "'";
  return text;
}

}  // namespace

PlotOptions TakePlotOptions(std::vector<std::string>& args) {
  PlotOptions plot;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if (PassOnAfterEndOfOptions(args, i, rest)) break;
    OptionWord word(args, i);
    const std::string& name = word.Name();
    if (name == "--save-plt") {
      plot.save_plt = word.Value("a file");
      if (plot.save_plt->empty()) throw UsageError("option --save-plt needs a file");
      plot.given.push_back(name);
      continue;
    }
    if (name == "--preview") {
      plot.preview = word.Value("a file");
      if (plot.preview->empty()) throw UsageError("option --preview needs a file");
      plot.given.push_back(name);
      continue;
    }
    word.PassOn(rest);
  }
  args = std::move(rest);
  return plot;
}

void CheckPlotOptions(const CommandLine& line, const PlotOptions& plot) {
  if (line.command != "plot" && !plot.given.empty()) {
    throw UsageError("option " + plot.given.front() + " belongs to plot");
  }
}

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
  if (plot.preview) CheckPreviewTarget(*plot.preview);
  HostSession host = OpenArtwork(line, err);
  const KeptUntilExit keep_host(host);
  std::vector<std::string> clipped;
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
    process::SetProgramsHeld(true);
  }

  PreviewSaver saver(plot.preview);
  ui::TApplication& app = ui::Application();
  // Windows on a display are worked by the user; without one (headless, or
  // Qt's offscreen platform), by the script or by the default Print/Cut.
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  const bool offscreen = qpa != nullptr && std::string_view(qpa).starts_with("offscreen");
  if (app.Backend().Name() == "headless" || offscreen) {
    std::shared_ptr<ui::UserAgent> user;
    if (const char* script = std::getenv("NORV_UI_SCRIPT"); script != nullptr && *script != 0) {
      user = ui::ParseUiScript(script, "the ui script");
    } else {
      user = std::make_shared<PrintCutOnce>();
    }
    app.SetUserAgent(std::make_shared<SavingUser>(user, saver));
  }
  auto shown_before = app.OnFormShown;
  app.OnFormShown = [&](ui::TCustomForm& form) {
    if (shown_before) shown_before(form);
    saver.Save(form);
  };
  std::string file_failure;
  auto message_before = app.OnMessageShown;
  app.OnMessageShown = [&](std::string_view caption, std::string_view text) {
    if (message_before) message_before(caption, text);
    if (IsPrintToFileFailure(text)) file_failure = text;
  };
  struct Restore {
    ui::TApplication& app;
    std::function<void(ui::TCustomForm&)> shown;
    std::function<void(std::string_view, std::string_view)> message;
    ~Restore() {
      app.OnFormShown = shown;
      app.OnMessageShown = message;
      app.SetUserAgent(nullptr);
    }
  } restore{app, shown_before, message_before};

  const WarningWatch warnings;
  const int agent_failures = app.UserAgentFailures();
  std::optional<fs::path> save_copy;
  if (plot.save_plt) save_copy = fs::absolute(*plot.save_plt, ec);
  DeliveryWatch deliveries(plt, files::MapPath(kSenderProgram), save_copy);
  {
    hostapp::PluginModule module(PlotterLibrary());
    const KeptUntilExit keep_module(module);
    module.Call(kPlotCode);
  }
  process::SetProgramsHeld(false);
  const std::optional<Delivery>& job = deliveries.LastJob();
  // What happened, for a script reading the last line (--json).
  const auto report = [&](std::string_view outcome, int status, std::string_view reason) {
    if (plot.json) {
      out << "{\"outcome\": " << JsonString(outcome) << ", \"status\": " << status
          << ", \"artwork\": " << JsonString(file) << ", \"plt\": "
          << (status == 0 ? JsonString(save_copy ? save_copy->string() : plt.string())
                          : std::string("null"))
          << ", \"reason\": " << (reason.empty() ? std::string("null") : JsonString(reason));
      const bool delivered = status == 0 && job.has_value();
      out << ", \"channel\": " << (delivered ? JsonString(ChannelName(job->channel)) : "null")
          << ", \"destination\": " << (delivered ? JsonString(job->destination) : "null")
          << ", \"left_out\": " << LeftOutJson(*host.document)
          << ", \"warnings\": " << warnings.Json() << "}\n";
    }
    return status;
  };
  // The script's error is printed where it happened and fails the run.
  if (app.UserAgentFailures() != agent_failures) {
    return report("script failed", 1, "the ui script could not go on");
  }

  if (plot.preview) {
    if (saver.Failed()) {
      err << "norv: cannot write the preview " << *plot.preview << "\n";
    } else if (saver.Saved()) {
      out << "preview sheet saved to " << *plot.preview << "\n";
    } else {
      err << "norv: no preview sheet was shown, " << *plot.preview << " is not written\n";
    }
  }
  // What this run wrote, heard as it happened: other runs on the same run
  // folder write the PLT file too.
  const bool job_written = deliveries.JobsWritten() > 0;
  if (!job_written && deliveries.CommandsWritten() > 0) {
    // Roll down, go to origin or the outline check went out, but no job.
    err << "norv: only plotter commands were sent, nothing was cut from " << file << "\n";
    return report("plotter commands only", kOnlyCommandsStatus, "only plotter commands were sent");
  }
  if (!job_written) {
    err << "norv: nothing was cut from " << file << "\n";
    if (!clipped.empty()) {
      // The likely cause of "Objects shifted!": the hidden parts reach beyond
      // the group's visible bounds, which are the selection's.
      err << "norv: the hidden parts of " << JoinNames(clipped)
          << " reach beyond what the selection shows, so the job is larger than the "
             "selection; select the visible paths instead of the clipping group\n";
    }
    return report("nothing cut", 1,
                  clipped.empty() ? "nothing was cut"
                                  : "nothing was cut; the "
                                    "hidden parts of a clipping group reach "
                                    "beyond the selection");
  }
  if (!file_failure.empty()) {
    // The job is in the PLT file, but the file the user named did not get it.
    err << "norv: the cut was not written to the file named: " << file_failure << "\n";
    return report("file not written", 1, file_failure);
  }
  if (plot.save_plt) {
    if (!plot.json) out << "PLT file saved to " << plot.save_plt->string() << "\n";
    return report("saved", 0, "");
  }
  if (!plot.json) {
    out << "PLT file written to " << plt.string() << "\n";
    // The last line says where the job went.
    if (job) {
      out << "cut sent to " << DescribeDelivery(*job) << "\n";
    } else {
      out << "cut kept in the PLT file only: nothing was sent on\n";
    }
  }
  return report("cut", 0, "");
}

}  // namespace norv::cli
