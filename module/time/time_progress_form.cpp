#include "module/time/time_progress_form.h"

namespace norv::timing {

NORV_UI_DEFINE_CLASS(TTimeProgressFm, ui::TForm)

TTimeProgressFm::TTimeProgressFm(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("TimeProgressFm");
  SetCaption("Norv");
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetBorderIcons(ui::biSystemMenu);
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  SetPosition(ui::TPosition::poScreenCenter);
  SetKeyPreview(true);
  SetClientWidth(300);
  SetClientHeight(83);

  Label1 = new ui::TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetBounds(10, 8, 280, 13);
  Label1->SetCaption("");

  ProgressBar1 = new ui::TProgressBar(this);
  ProgressBar1->SetName("ProgressBar1");
  ProgressBar1->SetParent(this);
  ProgressBar1->SetBounds(10, 26, 280, 16);
  ProgressBar1->SetMin(0);
  ProgressBar1->SetMax(100);

  Button1 = new ui::TButton(this);
  Button1->SetName("Button1");
  Button1->SetParent(this);
  Button1->SetBounds(113, 50, 75, 25);
  Button1->SetCaption("Отмена");
  Button1->SetTabStop(true);
  Button1->OnClick = [this](ui::TObject*) { Button1Click(); };

  OnCreate = [this](ui::TObject*) { FormCreate(); };
  OnKeyPress = [this](ui::TObject*, ui::Char& key) { FormKeyPress(key); };
}

void TTimeProgressFm::FormCreate() {
  SetWindowExStyle(WindowExStyle() | ui::kWsExToolWindow);
  SetClientHeight(ClientHeight() + 1);
  SetKeyPreview(true);
}

void TTimeProgressFm::FormKeyPress(ui::Char& key) {
  if (key == 27) Close();
}

void TTimeProgressFm::Button1Click() {
  CancelRequested = true;
  if (OnCancelRequest) OnCancelRequest();
}

}  // namespace norv::timing
