// The result dialog of the time tool, TqTimeFm: the estimated time with the
// share of knife-down time, the hour price and the price of the job, and a
// button to the parameters dialog. It stays on screen without modality after
// the tool has returned to the host and frees itself when it is closed; it
// refuses to close while a measurement runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "module/controls/numeric_edit.h"
#include "module/time/time_progress_form.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"

namespace norv::timing {

class TqTimeFm : public ui::TForm {
  NORV_UI_CLASS(TqTimeFm)

 public:
  explicit TqTimeFm(ui::TComponent* owner);
  ~TqTimeFm() override;

  ui::TLabel* etCommon;
  ui::TLabel* LetUSK;
  ui::TLabel* LetDSK;
  ui::TLabel* LetCostUnit;   // the currency per hour beside the hour price
  ui::TLabel* LetPriceUnit;  // the currency beside the cut cost
  TNorvNumericEdit* etCost;
  TNorvNumericEdit* etPrice;
  ui::TButton* Button1;
  ui::TBitBtn* ConfButton;
  ui::TTimer* Timer1;

  bool ButtonPressed = false;  // a stop was requested
  int32_t CommonTime = 0;      // the estimate in whole seconds, rounded halves to even
  bool CanClose = false;       // false while measuring

  // The price of the job at the hour price into etPrice, cut to hundredths;
  // "---" when it cannot be computed.
  void etCostChange();
  // Button1 while measuring: asks the measurement to stop.
  void spSkinSpeedButton3Click();
  // The progress window's cancel button: the same request.
  void PDCancel();
  void Timer1Timer();
  void ConfButtonClick();
  // The currency beside the prices ("EUR/h", "EUR"); nothing without one.
  void ShowCurrency(const std::string& currency);
  // From now on Button1 closes the dialog.
  void ButtonClosesDialog();

  // The progress window of the current phase: made, captioned, set to 0 and
  // shown; `up` marks it as the window the timer keeps painted.
  TTimeProgressFm& OpenProgress(const std::string& caption, bool up);
  // Closes and frees the progress window, if any.
  void FreeProgress();
  TTimeProgressFm* Progress() const { return progress_.get(); }
  bool ProgressUp() const { return progress_up_; }

 private:
  void FormCreate();
  void FormKeyPress(ui::Char& key);
  void FormClose(ui::TCloseAction& action);

  std::unique_ptr<TTimeProgressFm> progress_;
  bool progress_up_ = false;
};

// Frees every time dialog still open: called when the library is unloaded,
// as the event loop must not keep forms whose code is gone.
void FreeOpenTimeForms();

}  // namespace norv::timing
