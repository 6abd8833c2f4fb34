// The weeding dialog of function code 6: the selection in a zoomable
// preview, the parameters of the auto-lines and auto-boxes runs, the result of
// the last run next to the artwork, and "Apply result", which creates that
// result as new paths in the host document. The control values are kept
// between calls in C:\Norv\Norv6\ini\TWeedingLinesFm\config.ini.
#pragma once

#include <memory>

#include "module/controls/numeric_edit_spin.h"
#include "module/preview/norv_preview_image.h"
#include "module/weeding/weeding_generator.h"
#include "module/weeding/weeding_preview.h"
#include "platform/ui/form.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/std_controls.h"

namespace norv {

// Client size of the dialog as designed, pixels.
inline constexpr int kWeedingFormWidth = 771;
inline constexpr int kWeedingFormHeight = 596;
inline constexpr int kWeedingParametersHeight = 185;
// Decimals the lengths show in millimetres; metres and inches add 3 and 2.
inline constexpr int kWeedingBaseDecimals = 1;

class TWeedingLinesFm : public ui::TForm {
  NORV_UI_CLASS(TWeedingLinesFm)

 public:
  // The generator holds the three collections; it outlives the dialog.
  TWeedingLinesFm(ui::TComponent* owner, weeding::TWeedingGenerator& generator);
  ~TWeedingLinesFm() override;

  ui::TPanel* PreviewPanel;
  TNorvPreviewImage* PreviewImage;
  ui::TPanel* ParametersPanel;
  ui::TGroupBox* FL8F_MainPosition;
  ui::TLabel* Label1;
  TNorvSpinEdit* WLA_gap;
  ui::TLabel* Label2;
  TNorvSpinEdit* WLA_shorter;
  ui::TLabel* Label3;
  ui::TComboBox* WLA_Separators;
  ui::TCheckBox* WLA_BB;
  ui::TButton* WLA_Apply;
  ui::TGroupBox* GroupBox2;
  ui::TLabel* Label4;
  TNorvSpinEdit* WBA_width;
  ui::TLabel* Label5;
  TNorvSpinEdit* WBA_height;
  ui::TCheckBox* WBA_Auto;
  ui::TButton* WBA_Apply;
  ui::TGroupBox* GroupBox1;
  ui::TLabel* Label6;
  ui::TComboBox* ecUnits;
  ui::TLabel* WLA_Label;
  ui::TLabel* WBA_Label;
  ui::TButton* Button1;
  // Takes the keyboard focus while the mouse is over the preview, so that
  // the wheel reaches the dialog; it lies behind the preview and is never seen.
  TNorvSpinEdit* Dummy;

  void FormCreate(ui::TObject* sender);
  void FormKeyPress(ui::TObject* sender, ui::Char& key);
  void FormMouseWheel(ui::TObject* sender, ui::TShiftState shift, int wheel_delta,
                      ui::Point mouse_pos, bool& handled);
  void PreviewImageMouseEnter(ui::TObject* sender);
  void PreviewImageMouseLeave(ui::TObject* sender);
  void ecUnitsChange(ui::TObject* sender);
  void WLA_ApplyClick(ui::TObject* sender);
  void WBA_ApplyClick(ui::TObject* sender);
  void Button1Click(ui::TObject* sender);

  weeding::TWeedingGenerator& Generator() { return generator_; }
  // Set while a run started by one of the apply buttons is in progress.
  bool Running() const { return running_; }

 private:
  void ReadBoxesParameters();
  void PlacePreviewImage();

  weeding::TWeedingGenerator& generator_;
  std::unique_ptr<weeding::PreviewResultDisplay> display_;
  bool running_ = false;
};

// The starter of function code 6: reads the selection with the shape model's
// progress form, and when it holds shapes shows the dialog with its saved
// values, saving them again however it was closed.
void RunWeedingLines();

}  // namespace norv
