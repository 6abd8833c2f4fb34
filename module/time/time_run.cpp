#include "module/time/time_run.h"

#include <exception>
#include <string>

#include "module/base/crash_log.h"
#include "module/controls/norv_dialogs.h"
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
constexpr int kNotCurvesMessage = 29;  // items read only as their bounds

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

// What measuring the selection came to.
struct Measurement {
  int32_t chain_count = 0;  // the chains the store makes; 0 when it makes none
  TTimeEstimate estimate;
  bool converting = false;  // the conversion began: the user did not stop before it
  std::string failure;      // what kept the artwork from being measured, and where
};

// The checking phase; false when there is nothing to measure or the user
// stopped.
bool CheckSelection(TqTimeFm& form) {
  RunCollectorForm();
  if (ShapeData.count == 0) return false;
  // As the plot tool says it: text and placed images count only as boxes.
  if (ShapeData.NotCurves > 0) {
    ShowMessageDialog(Messages().Errors[kNotCurvesMessage] + ": " +
                      std::to_string(ShapeData.NotCurves));
  }
  ShowPhase(form, TimeCaption(kCheckingCaption));
  return !form.ButtonPressed;
}

// The loading phase: the button becomes Stop, the parameters are read.
TTimeParameters LoadParameters(TqTimeFm& form) {
  form.ButtonPressed = false;
  form.CommonTime = 0;
  form.Button1->SetCaption(Messages().ButtonCaptions[kStopButton]);
  form.OpenProgress(TimeCaption(kLoadingCaption), false);
  form.CanClose = false;
  ui::Application().ProcessMessages();
  form.FreeProgress();
  const TTimeParameters parameters = ReadTimeParameters();
  form.etCost->SetValue(parameters.etCost);
  form.ShowCurrency(ReadTimeCurrency());
  return parameters;
}

// The processing phase: the store becomes chains and the chains are
// measured. False when the parameters left the estimate without a number
// (said to the user).
bool Measure(TqTimeFm& form, const TTimeParameters& parameters, Measurement& m) {
  if (form.ButtonPressed) return true;
  m.converting = true;
  form.OpenProgress(TimeCaption(kProcessingCaption), true);
  try {
    form.Timer1->SetEnabled(true);
    // Each chain is made as the walk reaches it: the store is not held twice.
    const bool converted = CheckStoreForChains(ShapeData, m.chain_count, &m.failure);
    form.Timer1->SetEnabled(false);
    if (converted) {
      m.estimate = MeasureStore(ShapeData, m.chain_count, parameters, MeasureHooks(form));
    }
  } catch (const UserAgentError&) {
    form.Timer1->SetEnabled(false);
    form.FreeProgress();
    throw;
  } catch (const DataError& e) {
    // Parameters so large that the share of the estimate has no number.
    form.Timer1->SetEnabled(false);
    form.FreeProgress();
    ShowMessageDialog(e.what());
    return false;
  } catch (...) {
    form.Timer1->SetEnabled(false);
    form.FreeProgress();
    throw;
  }
  form.FreeProgress();
  return true;
}

// The result in the dialog, which then closes with OK. False when there is
// none to show: an estimate too large for its field (said), or a stop.
bool ShowResult(TqTimeFm& form, const Measurement& m) {
  // A stop before the conversion began is the user's choice, not a failure.
  if (m.converting && m.chain_count == 0) {
    const std::string& text = Messages().Errors[kConversionFailed];
    ShowMessageDialog(m.failure.empty() ? text : text + "\r" + m.failure);
  }
  try {
    form.CommonTime = format::RoundInt32(m.estimate.T);
  } catch (const DataError&) {
    ShowMessageDialog("The estimate of " + format::FloatToStr(m.estimate.T) +
                      " s is too large to be shown.");
    return false;
  }
  form.etCommon->SetCaption(TimeReportText(m.estimate));
  if (form.ButtonPressed) return false;
  if (m.chain_count > 0) form.Show();
  form.etCostChange();
  form.Button1->SetCaption(Messages().ButtonCaptions[kOkButton]);
  form.ButtonClosesDialog();
  form.CanClose = true;
  if (m.chain_count == 0) form.Close();
  return true;
}

}  // namespace

void RunTimeEstimation() {
  TqTimeFm* form = nullptr;
  try {
    // Owned by nobody: the dialog frees itself when it is closed.
    form = ui::CreateForm<TqTimeFm>().release();
    TranslateFormByCode(*form);
    if (!CheckSelection(*form)) {
      CloseDialog(*form);
      return;
    }
    const TTimeParameters parameters = LoadParameters(*form);
    Measurement measurement;
    if (!Measure(*form, parameters, measurement) || !ShowResult(*form, measurement)) {
      CloseDialog(*form);
    }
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
