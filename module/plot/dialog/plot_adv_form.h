// The Options dialog of one plotter: knife offset, media size, scale
// compensation, axis orientation, the sender program and the HPGL dialect,
// with a list of manufacturer presets (c:\Norv\ini\AI\Plot\qPLOT_manuf.ini,
// read only) that fills the dialect's fields in one click.
#pragma once

#include <string>
#include <vector>

#include "module/controls/numeric_edit.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"

namespace norv {

// The presets: the section names of the preset file in file order (empty
// when the file is missing).
std::vector<std::string> ReadManufacturerPresets();

class TPlotAdvFm : public ui::TForm {
  NORV_UI_CLASS(TPlotAdvFm)

 public:
  explicit TPlotAdvFm(ui::TComponent* owner);

  ui::TPageControl* PageControl1;
  ui::TTabSheet* TabSheet1;
  ui::TTabSheet* TabSheet2;
  ui::TTabSheet* TabSheet3;
  ui::TGroupBox* GroupBox1;
  ui::TGroupBox* GroupBox2;
  ui::TGroupBox* GroupBox3;
  ui::TLabel* Label1;
  ui::TLabel* Label2;
  ui::TLabel* Label3;
  ui::TLabel* Label4;
  ui::TLabel* UnitMediaWidth;   // "mm" beside the sheet width
  ui::TLabel* UnitMediaHeight;  // and its length
  ui::TLabel* Label5;
  ui::TLabel* Label6;
  ui::TLabel* Label7;
  ui::TLabel* Label8;
  ui::TLabel* Label9;
  ui::TLabel* Label10;
  ui::TLabel* Label11;
  ui::TLabel* Label12;
  ui::TLabel* Label13;
  TNorvNumericEdit* KnifeOffset;
  TNorvNumericEdit* MediaWidth;
  TNorvNumericEdit* MediaHeight;
  ui::TCheckBox* MediaHeightAuto;
  TNorvNumericEdit* ScaleFactorX;
  TNorvNumericEdit* ScaleFactorY;
  ui::TCheckBox* ScaleFactorLock;
  ui::TCheckBox* RotateAxis;
  ui::TCheckBox* UseTARN;
  ui::TEdit* HPGLIN;
  ui::TEdit* HPGLPU;
  ui::TEdit* HPGLPD;
  ui::TEdit* HPGLEND;
  ui::TEdit* HPGLDEV;
  ui::TEdit* HPGLTERM;
  ui::TCheckBox* OneComandPerCurve;
  ui::TCheckBox* WriteEndOnRollDown;
  ui::TListBox* HPGLMANUFLIST;
  ui::TButton* ButtonOK;
  ui::TButton* ButtonCancel;

  void FormCreate();
  void HPGLMANUFLISTClick();
  void ScaleFactorLockClick();
  void ScaleFactorXChange();
  void ScaleFactorYChange();
};

}  // namespace norv
