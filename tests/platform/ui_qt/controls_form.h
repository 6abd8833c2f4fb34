// A form holding every control class of the ui model, with a log of the
// events its handlers saw, for running one scenario through the headless
// backend and through the Qt backend and comparing what the model saw.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace norv::test {

class TControlsFm : public ui::TForm {
  NORV_UI_CLASS(TControlsFm)

 public:
  explicit TControlsFm(ui::TComponent* owner);

  std::vector<std::string> log;

  ui::TLabel* Title;
  ui::TLabel* Note;
  ui::TEdit* Edit1;
  ui::TComboBox* Combo1;
  ui::TColorBox* ColorBox1;
  ui::TComboBoxEx* ComboEx1;
  ui::TCheckBox* CheckBox1;
  ui::TRadioButton* Radio1;
  ui::TRadioButton* Radio2;
  ui::TGroupBox* Group1;
  ui::TPanel* Panel1;
  ui::TSpeedButton* SpeedButton1;
  ui::TImage* Image1;
  ui::TProgressBar* Progress1;
  ui::TScrollBox* Scroll1;
  ui::TLabel* ScrollLabel;
  ui::TPageControl* Pages;
  ui::TTabSheet* PageList;
  ui::TTabSheet* PageColors;
  ui::TListBox* ListBox1;
  ui::TCheckListBox* CheckList1;
  ui::TTreeView* Tree1;
  ui::TListView* ListColor;
  ui::TImageList* Swatches;
  ui::TToolBar* Tools;
  ui::TToolButton* ToolOpen;
  ui::TToolButton* ToolSave;
  ui::TButton* ButtonOK;
  ui::TBitBtn* ButtonCancel;
  ui::TTimer* Timer1;

 private:
  void Log(std::string entry) { log.push_back(std::move(entry)); }
};

// Makes the bitmap a small square swatch of one colour (for image lists and glyphs).
void DrawSwatch(ui::TBitmap& bitmap, ui::TColor color, int size = 16);

}  // namespace norv::test
