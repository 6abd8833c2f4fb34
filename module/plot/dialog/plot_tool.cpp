#include "module/plot/dialog/plot_tool.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "module/base/run_folder_paths.h"
#include "module/controls/norv_dialogs.h"
#include "module/controls/silently.h"
#include "module/host/collector.h"
#include "module/host/collector_form.h"
#include "module/host/shape_data.h"
#include "module/plot/dialog/plot_form.h"
#include "module/plot/dialog/plot_progress_form.h"
#include "module/plot/flatten.h"
#include "module/plot/plot_job.h"
#include "module/plot/plot_state.h"
#include "module/translate/message_table.h"
#include "module/translate/translate_form.h"
#include "platform/base/errors.h"
#include "platform/files/run_folder.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/application.h"

namespace norv {

namespace {

void SetProgress(TPlotProgressFm& progress, int percent) {
  progress.ProgressBar1->SetPosition(percent);
  ui::Application().ProcessMessages();
}

void CloseProgress(std::unique_ptr<TPlotProgressFm>& progress) {
  progress->Close();
  progress.reset();
}

constexpr const char* kSelectionOutOfRange =
    "the selection's bounds do not fit the job's range of ±214748.3647 mm";

// "Unable to output" with the reason on a line of its own.
void ShowRefusal(const std::string& reason) {
  ShowMessageDialog(Messages().Errors[23] + "\r" + reason);
}

// The selection read into the store; false when there is nothing to plot.
bool ReadSelection() {
  RunCollectorForm();
  if (ShapeData.count >= 1) return true;
  // With nothing selected the collector has said so; a store emptied by an
  // error during the walk is reported here.
  if (ProbeHost().SelectionCount >= 1) ShowMessageDialog(Messages().Errors[1]);
  return false;
}

std::unique_ptr<TqPlotFm4> CreatePlotDialog() {
  auto dialog = ui::CreateForm<TqPlotFm4>();
  dialog->FillDialog();
  TranslateFormByCode(*dialog);
  dialog->SetCanDraw(kCanDraw);
  return dialog;
}

// The unit and the job-log switch the last Print/Cut stored.
void LoadUnitsAndLogs(TqPlotFm4& dialog) {
  const ini::IniFile conf(files::MapPath(kPlotConfIni));
  const int last = dialog.epUnits->Items()->Count() - 1;
  const int unit = std::clamp(conf.ReadInteger("Units", "UnitM_1", 0), 0, last);
  dialog.epUnits->SetItemIndex(unit);
  dialog.WriteLOGS->SetChecked(conf.ReadBool("Logs", "WriteLOGS", false));
}

// The selection's bounds; the reason when the job cannot be placed (and
// JobFailed set).
std::string MeasureSelection(PlotState& plot) {
  try {
    if (!ComputeSelectionRect(ShapeData, plot.LostObjectCount, plot.SelectionRect)) {
      plot.JobFailed = true;
      return kSelectionOutOfRange;
    }
  } catch (const std::exception& e) {
    plot.JobFailed = true;
    return e.what();
  }
  return {};
}

// The store converted into the job, flattened for the preview and grouped
// by colour; the reason when that failed (and JobFailed set). A job that
// could not be built is not offered for cutting.
std::string BuildJob(PlotState& plot) {
  std::string refusal;
  try {
    ResetJob(plot.JobRecords);
    // The job is made from the nodes alone; its control polygons take the
    // memory of the store's.
    ReleaseControlPolygons(ShapeData);
    if (!ConvertStoreToJob(ShapeData, plot.JobRecords)) plot.JobFailed = true;
    // From here on the job is the picture; only the file name is read again.
    ReleaseShapes(ShapeData);
    // Only the bounds of the preview's flattening are read before a run
    // flattens the records again; the points themselves are not kept.
    MeasurePreviewRecords(plot.JobRecords);
    GroupJobByColor(plot.JobRecords, plot.JobColors);
  } catch (const std::exception& e) {
    plot.JobFailed = true;
    refusal = e.what();
  }
  if (plot.JobFailed) {
    ResetJob(plot.JobRecords);
    plot.JobColors.Item.Clear();
  }
  return refusal;
}

// The dialog on the built job: what was lost said, the roll-down set to the
// job's height, then shown until the user closes it.
void OpenPlotDialog(TqPlotFm4& dialog, const PlotState& plot) {
  if (plot.LostObjectCount > 0) {
    ShowMessageDialog(Messages().Errors[29] + ": " + std::to_string(plot.LostObjectCount));
  }
  const TCMXRect& sel = plot.SelectionRect;
  dialog.RollDownValue->SetValue(JobUnitsToMm(static_cast<double>(sel.Top) - sel.Bottom));
  dialog.SetCanDraw(dialog.GBPreview->Visible() ? kCanDraw : 0);

  if (plot.JobRecords.SbpCount() > 0) {
    // As when the dialog is activated: fields that cannot take the unit keep theirs.
    Silently<std::exception>([&] { dialog.epUnitsChange(); });
    dialog.ShowModal();
  }
}

void RunPlotToolSteps() {
  if (!ReadSelection()) return;
  auto dialog = CreatePlotDialog();

  auto progress = ui::CreateForm<TPlotProgressFm>();
  progress->Show();
  ui::Application().ProcessMessages();
  progress->ProgressBar1->SetPosition(0);
  LoadUnitsAndLogs(*dialog);

  PlotState& plot = Plot();
  plot.JobFailed = false;
  ClearPlotRunGuard();
  SetProgress(*progress, 25);
  // Why the job cannot be built, shown to the user: a refusal without a
  // reason looks like a cut that silently went nowhere.
  const std::string refusal = MeasureSelection(plot);
  SetProgress(*progress, 50);
  SetProgress(*progress, 75);
  if (plot.JobFailed) {
    SetProgress(*progress, 100);
    CloseProgress(progress);
    dialog->Close();
    ShowRefusal(refusal);
    return;
  }

  const std::string build_refusal = BuildJob(plot);
  if (plot.JobFailed) {
    CloseProgress(progress);
    if (!build_refusal.empty()) ShowRefusal(build_refusal);
    return;
  }
  dialog->FillColorList();
  SetProgress(*progress, 100);
  CloseProgress(progress);
  OpenPlotDialog(*dialog, plot);
}

}  // namespace

void RunPlotTool() {
  try {
    RunPlotToolSteps();
  } catch (const UserAgentError&) {
    // Reported where it happened; the run ends without a second message.
  } catch (const std::exception& e) {
    // Whatever the dialog's own handlers did not catch ends the tool with
    // the reason shown, not with a silent return to the host.
    // A message that cannot be shown leaves nothing more to tell: the tool ends.
    Silently([&] { ShowMessageDialog(e.what()); });
  }
}

}  // namespace norv
