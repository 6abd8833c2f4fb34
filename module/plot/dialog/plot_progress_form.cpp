/*
 * Lays out a single progress bar in code; the plot tool moves it directly between the steps of
 * preparing a job.
 */
#include "module/plot/dialog/plot_progress_form.h"

#include "module/controls/form_builder.h"

namespace norv {

NORV_UI_DEFINE_CLASS(TPlotProgressFm, ui::TForm)

TPlotProgressFm::TPlotProgressFm(ui::TComponent* owner) : ui::TForm(owner) {
  forms::SetUpDialog(*this, "PlotProgressFm", "Norv", ui::TFormBorderStyle::bsToolWindow, 0);
  SetClientWidth(300);
  SetClientHeight(35);
  // Margins of 10 left and right: 10 + 280 + 10 gives the client width of 300.
  ProgressBar1 =
      forms::FormBuilder(*this).Place<ui::TProgressBar>(*this, "ProgressBar1", {10, 10, 280, 16});
  // Positions are percentages, which the plot tool passes unscaled.
  ProgressBar1->SetMin(0);
  ProgressBar1->SetMax(100);
  OnCreate = forms::Calls(*this, &TPlotProgressFm::FormCreate);
  forms::CloseOnEscape(*this);
}

void TPlotProgressFm::FormCreate() {
  forms::PrepareDialog(*this, false);
}

}  // namespace norv
