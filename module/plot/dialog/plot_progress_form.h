// The small progress form the plot starter shows, without modality, while it
// builds the job from the collected artwork.
#pragma once

#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"

namespace norv {

class TPlotProgressFm : public ui::TForm {
  NORV_UI_CLASS(TPlotProgressFm)

 public:
  explicit TPlotProgressFm(ui::TComponent* owner);

  ui::TProgressBar* ProgressBar1;

 private:
  void FormCreate();
};

}  // namespace norv
