#include "module/time/time_run.h"

#include <exception>
#include <string>

#include "module/controls/norv_dialogs.h"
#include "module/entry/crash_log.h"
#include "module/host/collector_form.h"
#include "module/host/shape_data.h"
#include "module/time/time_estimation.h"
#include "module/time/time_form.h"
#include "module/time/time_parameters.h"
#include "module/time/time_report.h"
#include "module/translate/message_table.h"
#include "module/translate/translate_form.h"
#include "platform/base/errors.h"
#include "platform/format/number_text.h"
#include "platform/format/numbers.h"
#include "platform/ui/application.h"

namespace norv::timing {

namespace {

// Indices of the time tool's texts in the message table.
constexpr int kCheckingCaption = 0;
constexpr int kLoadingCaption = 1;
constexpr int kProcessingCaption = 2;
constexpr int kOkButton = 2;
constexpr int kStopButton = 6;
constexpr int kConversionFailed = 6;

// Lets the dialog close and closes it; it frees itself.
void CloseDialog(TqTimeFm& form) {
  form.CanClose = true;
  form.Close();
}

// A progress phase that only shows its caption: made, painted, freed.
void ShowPhase(TqTimeFm& form, const std::string& caption) {
  form.OpenProgress(caption, false);
  ui::Application().ProcessMessages();
  form.FreeProgress();
}

TMeasureHooks MeasureHooks(TqTimeFm& form) {
  TMeasureHooks hooks;
  hooks.Progress = [&form](int32_t position) {
    if (TTimeProgressFm* progress = form.Progress()) progress->ProgressBar1->SetPosition(position);
    ui::Application().ProcessMessages();
  };
  hooks.StopRequested = [&form] { return form.ButtonPressed; };
  hooks.LineTimeFailed = [](double length) { ShowMessageDialog(format::FloatToStr(length)); };
  return hooks;
}

}  // namespace

void RunTimeEstimation() {
  TqTimeFm* form = nullptr;
  try {
    // Owned by nobody: the dialog frees itself when it is closed.
    form = ui::CreateForm<TqTimeFm>().release();
    TranslateFormByCode(*form);

    RunCollectorForm();
    if (ShapeData.count == 0) {
      CloseDialog(*form);
      return;
    }

    ShowPhase(*form, TimeCaption(kCheckingCaption));
    if (form->ButtonPressed) {
      CloseDialog(*form);
      return;
    }

    form->ButtonPressed = false;
    form->CommonTime = 0;
    form->Button1->SetCaption(Messages().ButtonCaptions[kStopButton]);
    form->OpenProgress(TimeCaption(kLoadingCaption), false);
    form->CanClose = false;
    ui::Application().ProcessMessages();
    form->FreeProgress();
    const TTimeParameters parameters = ReadTimeParameters();
    form->etCost->SetValue(parameters.etCost);

    TChainList chains;
    TTimeEstimate estimate;
    bool converting = false;
    if (!form->ButtonPressed) {
      converting = true;
      form->OpenProgress(TimeCaption(kProcessingCaption), true);
      try {
        form->Timer1->SetEnabled(true);
        const bool converted = ConvertStoreToChains(ShapeData, chains);
        form->Timer1->SetEnabled(false);
        if (converted) estimate = MeasureChains(chains, parameters, MeasureHooks(*form));
      } catch (const UserAgentError&) {
        form->Timer1->SetEnabled(false);
        form->FreeProgress();
        throw;
      } catch (const DataError& e) {
        // Parameters so large that the share of the estimate has no number.
        form->Timer1->SetEnabled(false);
        form->FreeProgress();
        ShowMessageDialog(e.what());
        CloseDialog(*form);
        return;
      } catch (...) {
        form->Timer1->SetEnabled(false);
        form->FreeProgress();
        throw;
      }
      form->FreeProgress();
    }

    // A stop before the conversion began is the user's choice, not a failure.
    if (converting && chains.Empty()) {
      ShowMessageDialog(Messages().Errors[kConversionFailed]);
    }

    try {
      form->CommonTime = format::RoundInt32(estimate.T);
    } catch (const DataError&) {
      ShowMessageDialog("The estimate of " + format::FloatToStr(estimate.T) +
                        " s is too large to be shown.");
      CloseDialog(*form);
      return;
    }
    form->etCommon->SetCaption(TimeReportText(estimate));

    if (form->ButtonPressed) {
      CloseDialog(*form);
      return;
    }
    if (!chains.Empty()) form->Show();
    form->etCostChange();
    form->Button1->SetCaption(Messages().ButtonCaptions[kOkButton]);
    form->ButtonClosesDialog();
    form->CanClose = true;
    if (chains.Empty()) form->Close();
  } catch (const UserAgentError&) {
    // Reported where it happened, and no crash of the tool.
    if (form != nullptr) CloseDialog(*form);
  } catch (const std::exception& e) {
    WriteCrashLog(std::string("Crash RunTimeEstimation ") + e.what());
    if (form != nullptr) CloseDialog(*form);
  } catch (...) {
    WriteCrashLog("Crash RunTimeEstimation");
    if (form != nullptr) CloseDialog(*form);
  }
}

}  // namespace norv::timing
