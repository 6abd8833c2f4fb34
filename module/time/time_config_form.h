// The parameters dialog of the time tool, TTimeConfigFm: the five numbers of
// section "qTIME" in the time settings file, shown in display units
// (micrometres as millimetres, milliseconds as seconds). OK says that the
// change takes effect at the next estimate and saves; Cancel, the close box
// and Escape write nothing.
#pragma once

#include "module/controls/numeric_edit.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"

namespace norv::timing {

class TTimeConfigFm : public ui::TForm {
  NORV_UI_CLASS(TTimeConfigFm)

 public:
  explicit TTimeConfigFm(ui::TComponent* owner);

  ui::TGroupBox* GroupBox1;
  ui::TLabel* LetUSK;
  ui::TLabel* LetDSK;
  ui::TLabel* LetOFF;
  ui::TLabel* LetUD;
  ui::TLabel* LetCost;
  TNorvNumericEdit* etUSK;
  TNorvNumericEdit* etDSK;
  TNorvNumericEdit* etOFF;
  TNorvNumericEdit* etUD;
  TNorvNumericEdit* etCost;
  ui::TButton* Button1;
  ui::TButton* Button2;

 private:
  void FormCreate();
  void FormKeyPress(ui::Char& key);
  void Button1Click();
};

// Creates the dialog, shows it modally and frees it.
void ShowTimeConfigDialog();

}  // namespace norv::timing
