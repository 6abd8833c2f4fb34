#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "module/base/run_folder_paths.h"
#include "module/controls/norv_dialogs.h"
#include "module/controls/run_guard.h"
#include "module/controls/silently.h"
#include "module/host/shape_data.h"
#include "module/plot/dialog/plot_form.h"
#include "module/plot/dialog/plot_form_p.h"
#include "module/plot/flatten.h"
#include "module/plot/job_layout.h"
#include "module/plot/output/job_log.h"
#include "module/plot/output/output_channels.h"
#include "module/plot/plot_settings.h"
#include "module/plot/plot_state.h"
#include "module/plot/preview_sheet.h"
#include "module/translate/message_table.h"
#include "platform/base/errors.h"
#include "platform/files/run_folder.h"
#include "platform/format/numbers.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/application.h"

namespace norv {

namespace {

using plot_form_detail::kCommonSection;
using plot_form_detail::WriteSetting;

// Set while Print/Cut or Knife way runs.
bool plot_running = false;

// The Errors text of a job larger than the media.
constexpr int kLargerThanMediaMessage = 30;

// The pen of the knife's way on the preview.
constexpr graphics::ColorRef kKnifeWayColor = graphics::Rgb(0, 0, 255);

}  // namespace

bool PlotRunGuardSet() {
  return plot_running;
}
void ClearPlotRunGuard() {
  plot_running = false;
}

// ------------------------------------------------------ the runs themselves

PlotRunInputs TqPlotFm4::RunInputs() const {
  PlotRunInputs in;
  in.SizeWScale = SizeWScale->Value();
  in.SizeHScale = SizeHScale->Value();
  in.SortBlockHeight = SortBlockHeight->Value();
  in.PositionDX = PositionDX->Value();
  in.PositionDY = PositionDY->Value();
  in.PassC = PassC->Value();
  return in;
}

PlotRunHooks TqPlotFm4::RunHooks() {
  PlotRunHooks hooks;
  hooks.progress = [this](int percent) {
    ProgressBar1->SetPosition(percent);
    ui::Application().ProcessMessages();
  };
  hooks.show_error = [](const std::string& text) { ShowMessageDialog(text); };
  return hooks;
}

void TqPlotFm4::WriteUnitsAndLogs() {
  const int unit = epUnits->ItemIndex();
  const bool logs = WriteLOGS->Checked();
  WriteSetting(kPlotConfIni, [&](ini::IniFile& ini) {
    ini.WriteInteger("Units", "UnitM_1", unit);
    ini.WriteBool("Logs", "WriteLOGS", logs);
  });
  Plot().Parameters.WriteLOGS = logs;
}

void TqPlotFm4::StoreSettingsAndReload() {
  const std::string printer = PrinterName->Text();
  const std::string profile = ProfileName->Text();
  if (!profile.empty()) StorePrepress(profile);
  const bool to_file = SaveToFile->Checked();
  const int selected = PrinterName->ItemIndex();
  const bool preview = GBPreview->Visible();
  WriteSetting(kPlotStateIni, [&](ini::IniFile& ini) {
    if (!printer.empty()) {
      ini.WriteString(printer, "ProfileName", profile);
      ini.WriteBool(printer, "SaveToFile", to_file);
    }
    ini.WriteInteger(kCommonSection, "Selected", selected);
    ini.WriteBool(kCommonSection, "ShowPreview", preview);
  });
  LoadParameters(Plot().Parameters, printer, profile);
}

void TqPlotFm4::FlattenForPreview() {
  DrawPendingPreview();
  TCMXRecords& job = Plot().JobRecords;
  MeasurePreviewRecords(job);
}

namespace {

// The job went out, but the cutter may run off the media: the user is told how
// large the job is against the media set in Options.
void WarnIfLargerThanMedia(const PlotState& plot) {
  const MediaFit fit = FitOnMedia(plot);
  if (!fit.TooWide && !fit.TooLong) return;
  const TParameters& p = plot.Parameters;
  const std::string media_height =
      p.MediaHeightAuto ? std::string("auto") : std::to_string(p.MediaHeight);
  ShowMessageDialog(Messages().Errors[kLargerThanMediaMessage] + ": " +
                    std::to_string(fit.JobWidthMm) + " x " + std::to_string(fit.JobHeightMm) +
                    " mm > " + std::to_string(p.MediaWidth) + " x " + media_height + " mm");
}

}  // namespace

void TqPlotFm4::ButtonPLOTClick() {
  WriteUnitsAndLogs();
  const RunGuard guard(plot_running);
  if (!guard.Held()) return;
  ButtonPLOT->SetModalResult(CloseAfterPrint->Checked() ? ui::mrOk : ui::mrNone);
  const std::string printer = PrinterName->Text();
  if (ProfileName->Text().empty()) {
    ShowMessageDialog("Create Profile!");
    ButtonPLOT->SetModalResult(ui::mrNone);
    return;
  }
  if (printer.empty()) {
    ShowMessageDialog("Select Printer!");
    ButtonPLOT->SetModalResult(ui::mrNone);
    return;
  }
  PlotState& plot = Plot();
  // A run changes the records' polylines and frames, not their curves: a
  // pending drawing of the curves still shows the job when the sheet is
  // next looked at, and a dialog that closes after the cut never draws it.
  if (pending_preview_reads_frames_) DrawPendingPreview();
  try {
    StoreSettingsAndReload();
    TParameters& p = plot.Parameters;
    bool go_on = true;
    if (p.CheckMedia) {
      const TCMXRect& sel = plot.SelectionRect;
      const int64_t width = static_cast<int64_t>(sel.Right) - sel.Left +
                            format::Trunc(PositionDX->Value() * kJobUnitsPerMm);
      const int64_t height = static_cast<int64_t>(sel.Top) - sel.Bottom +
                             format::Trunc(PositionDY->Value() * kJobUnitsPerMm);
      SendOutlineCheck(p, printer, format::CheckedInt32(width, "outline width"),
                       format::CheckedInt32(height, "outline height"), p.DrawDots,
                       SaveToFile->Checked());
      go_on = ShowButtonDialog(Messages().ButtonCaptions[7] + "?", "Norv", 2, 0) == ui::mrYes;
    }
    if (go_on) {
      if (p.CropMark == 1) {
        p.HPGL = THPGL{"IN;EC0;", "PU", "PD", "!PG;!PG-20;", ",", ";"};
        p.RotateAxis = false;
        p.OneComandPerCurve = false;
      }
      const PlotRunHooks hooks = RunHooks();
      const std::filesystem::path plt = files::MapPath(kTempPlt);
      // Held from putting the job in place until its channel has it, so that
      // runs on the same run folder never send each other's jobs.
      std::unique_ptr<files::FileLock> job_lock;
      if (RunPlotJob(plot, RunInputs(), hooks, plt, &job_lock)) {
        SendPlotFile(p, printer, plt, job_lock.get());
        job_lock.reset();
        hooks.progress(0);
        WarnIfLargerThanMedia(plot);
        // The cut is out; a log that cannot take its line is said, not fatal.
        if (p.WriteLOGS) {
          if (const std::string failed = AppendJobLog(plot, ShapeData.FileName); !failed.empty()) {
            ShowMessageDialog(failed);
          }
        }
      }
    }
  } catch (const UserAgentError&) {
    throw;  // reported where it happened; it ends the run
  } catch (const std::exception& e) {
    // The cut did not happen: the user sees why, the dialog stays open and
    // Print/Cut works again.
    ShowMessageDialog(e.what());
    ButtonPLOT->SetModalResult(ui::mrNone);
  }
  // The preview's polylines are a nicety: failing them undoes nothing the run
  // did, and a dialog that closes after the cut shows them no more.
  if (ButtonPLOT->ModalResult() == ui::mrOk) return;
  Silently<std::exception>([&] { FlattenForPreview(); });
}

void TqPlotFm4::DrawKnifeWayOn(graphics::Canvas& canvas) {
  WriteUnitsAndLogs();
  const RunGuard guard(plot_running);
  if (!guard.Held()) return;
  const std::string profile = ProfileName->Text();
  if (profile.empty()) {
    ShowMessageDialog("Create Profile!");
    ButtonPLOT->SetModalResult(ui::mrNone);
    return;
  }
  PlotState& plot = Plot();
  DrawPendingPreview();
  const PlotRunHooks hooks = RunHooks();
  try {
    StorePrepress(profile);
    LoadParameters(plot.Parameters, PrinterName->Text(), profile);
    hooks.progress(0);
    if (RunKnifeWayLayout(plot, RunInputs(), hooks)) {
      const TParameters& p = plot.Parameters;
      const int32_t media_length = p.MediaHeightAuto ? FAutoMediaHeight : p.MediaHeight;
      canvas.pen().color = kKnifeWayColor;
      canvas.pen().style = graphics::PenStyle::Solid;
      canvas.pen().width = 1;
      DrawKnifeWay(canvas, plot, media_length);
    }
  } catch (const UserAgentError&) {
    throw;  // reported where it happened; it ends the run
  } catch (const std::exception& e) {
    ShowMessageDialog(e.what());
  }
  // The preview's polylines are a nicety: failing them undoes nothing the run did.
  Silently<std::exception>([&] { FlattenForPreview(); });
  hooks.progress(0);
}

void TqPlotFm4::DrawHHClick() {
  DrawKnifeWayOn(*PreviewSheet->Canvas());
  PreviewSheet->Invalidate();
}
}  // namespace norv
