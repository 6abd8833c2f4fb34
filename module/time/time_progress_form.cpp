/*
 * Lays out the window in code and handles its two inputs. Escape goes through FormKeyPress to
 * Close, while the cancel button leaves the window open and passes the request on, as a flag and
 * as a callback.
 */
#include "module/time/time_progress_form.h"

#include "module/controls/form_builder.h"

namespace norv::timing {

NORV_UI_DEFINE_CLASS(TTimeProgressFm, ui::TForm)

TTimeProgressFm::TTimeProgressFm(ui::TComponent* owner) : ui::TForm(owner) {
  forms::SetUpDialog(*this, "TimeProgressFm", "Norv", ui::TFormBorderStyle::bsSingle,
                     ui::biSystemMenu);
  // Lets the form see Escape even while Button1 has the focus.
  SetKeyPreview(true);
  SetClientWidth(300);
  SetClientHeight(83);

  const forms::FormBuilder build(*this);
  Label1 = build.Place<ui::TLabel>(*this, "Label1", {10, 8, 280, 13});
  Label1->SetCaption("");
  ProgressBar1 = build.Place<ui::TProgressBar>(*this, "ProgressBar1", {10, 26, 280, 16});
  ProgressBar1->SetMin(0);
  ProgressBar1->SetMax(100);
  Button1 = build.Button(*this, "Button1", {113, 50, 75, 25}, "Отмена");
  Button1->OnClick = forms::Calls(*this, &TTimeProgressFm::Button1Click);

  OnCreate = forms::Calls(*this, &TTimeProgressFm::FormCreate);
  OnKeyPress = [this](ui::TObject*, ui::Char& key) { FormKeyPress(key); };
}

void TTimeProgressFm::FormCreate() {
  forms::PrepareDialog(*this);
}

void TTimeProgressFm::FormKeyPress(ui::Char& key) {
  if (key == 27) Close();
}

void TTimeProgressFm::Button1Click() {
  CancelRequested = true;
  // The flag is already true when the callback runs. The callback may be unset, and calling an
  // empty std::function would throw.
  if (OnCancelRequest) OnCancelRequest();
}

}  // namespace norv::timing
