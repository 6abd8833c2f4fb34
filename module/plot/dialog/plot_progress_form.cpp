#include "module/plot/dialog/plot_progress_form.h"

#include "module/plot/dialog/form_builder_p.h"

namespace norv {

NORV_UI_DEFINE_CLASS(TPlotProgressFm, ui::TForm)

TPlotProgressFm::TPlotProgressFm(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("PlotProgressFm");
  SetCaption("Norv");
  SetBorderStyle(ui::TFormBorderStyle::bsToolWindow);
  SetBorderIcons(0);
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(300);
  SetClientHeight(35);
  ProgressBar1 =
      plot_forms::Place<ui::TProgressBar>(*this, *this, "ProgressBar1", {10, 10, 280, 16});
  ProgressBar1->SetMin(0);
  ProgressBar1->SetMax(100);
  OnCreate = [this](ui::TObject*) { FormCreate(); };
  OnKeyPress = [this](ui::TObject*, ui::Char& key) {
    if (key == 27) Close();
  };
}

void TPlotProgressFm::FormCreate() {
  SetWindowExStyle(WindowExStyle() | ui::kWsExToolWindow);
  SetKeyPreview(true);
}

}  // namespace norv
