// The time tool's small progress window: a phase caption, a bar from 0 to
// 100 and a cancel button. The estimate makes one window per phase of a run
// and frees it when the phase ends. Escape only hides it (the work goes on);
// its cancel button asks the run to stop.
#pragma once

#include <functional>

#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"

namespace norv::timing {

class TTimeProgressFm : public ui::TForm {
  NORV_UI_CLASS(TTimeProgressFm)

 public:
  explicit TTimeProgressFm(ui::TComponent* owner);

  ui::TLabel* Label1;
  ui::TProgressBar* ProgressBar1;
  ui::TButton* Button1;

  // Set by the cancel button.
  bool CancelRequested = false;
  // Told when the cancel button is pressed.
  std::function<void()> OnCancelRequest;

 private:
  void FormCreate();
  void FormKeyPress(ui::Char& key);
  void Button1Click();
};

}  // namespace norv::timing
