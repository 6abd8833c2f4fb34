// The plot dialog TqPlotFm4: the user picks the plotter, the profile and the
// options of a cut, sees the job on a drawing of the media, drags it into
// place and starts the cut. Its handlers store and reload the settings, lay
// the job out, run the plot and send the plotter's direct commands.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "module/controls/numeric_edit.h"
#include "module/plot/job_layout.h"
#include "module/plot/plot_job.h"
#include "module/plot/plot_run.h"
#include "module/plot/preview_sheet.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"

namespace norv {

namespace forms {
class FormBuilder;
}

// CanDraw's value that lets the dialog draw its preview.
inline constexpr int32_t kCanDraw = 17;

// The re-entry guard of Print/Cut and Knife way: set while one of them runs.
bool PlotRunGuardSet();
void ClearPlotRunGuard();
// The media length (mm) the last preview drawing used; the large preview's
// image is sized by it.
int32_t LastPreviewMediaLength();

class TqPlotFm4 : public ui::TForm {
  NORV_UI_CLASS(TqPlotFm4)

 public:
  explicit TqPlotFm4(ui::TComponent* owner);

  ui::TPageControl* PageControl1;
  ui::TTabSheet* TabSheet1;  // Main
  ui::TTabSheet* TabSheet2;  // Layout
  ui::TTabSheet* TabSheet3;  // Color
  ui::TTabSheet* TabSheet4;  // Prepress: the profile's settings
  ui::TTabSheet* TabSheet5;  // Advanced
  ui::TGroupBox* GroupBox1;
  ui::TGroupBox* GroupBox2;
  ui::TLabel* Label1;
  ui::TLabel* Label2;
  ui::TLabel* Label3;
  ui::TLabel* Label4;
  ui::TLabel* Label5;
  ui::TLabel* Label6;
  ui::TLabel* Label7;
  ui::TLabel* Label8;
  ui::TLabel* Label9;
  ui::TLabel* Label10;
  ui::TLabel* Label11;
  ui::TLabel* Label12;
  ui::TLabel* Label13;
  ui::TLabel* Label14;
  ui::TLabel* Label15;
  ui::TLabel* Label16;
  ui::TLabel* Label17;
  ui::TLabel* Label18;
  ui::TLabel* Label19;
  ui::TComboBox* PrinterName;
  ui::TButton* ButtonPrinterParameters;
  ui::TComboBox* ProfileName;
  ui::TButton* ButtonProfileAdd;
  ui::TButton* ButtonProfileDelete;
  ui::TLabel* profD;
  ui::TCheckBox* SaveToFile;
  TNorvNumericEdit* RollDownValue;
  ui::TButton* ButtonRollDown;
  ui::TButton* ButtonGoToOrigin;
  ui::TComboBox* AlignCB;
  TNorvNumericEdit* PositionDX;
  TNorvNumericEdit* PositionDY;
  TNorvNumericEdit* SizeW;
  TNorvNumericEdit* SizeH;
  TNorvNumericEdit* SizeWScale;
  TNorvNumericEdit* SizeHScale;
  ui::TCheckBox* SizeScaleLock;
  TNorvNumericEdit* PassC;
  ui::TListView* ListColor;
  ui::TImageList* ImageList1;
  ui::TComboBox* CurveQualityCombo;
  ui::TComboBox* SortCombo;
  TNorvNumericEdit* SortBlockHeight;
  ui::TComboBox* ChangeFirstPointCombo;
  ui::TComboBox* ChangeFirstPointAngleCombo;
  ui::TCheckBox* CloseCurve;
  TNorvNumericEdit* CloseCurveVal;
  ui::TCheckBox* CheckMedia;
  ui::TCheckBox* DrawDots;
  ui::TCheckBox* MarkPlot;
  ui::TCheckBox* RollDown;
  // The unit of the length fields beside them, as epUnits chooses it.
  ui::TLabel* UnitDX;
  ui::TLabel* UnitDY;
  ui::TLabel* UnitW;
  ui::TLabel* UnitH;
  ui::TLabel* UnitBlock;
  ui::TLabel* UnitClose;
  ui::TLabel* UnitRollDown;
  TNorvNumericEdit* RollDownVal;
  ui::TComboBox* CropMarkCB;
  ui::TCheckBox* Mirror;
  ui::TComboBox* epUnits;
  ui::TCheckBox* WriteLOGS;
  ui::TButton* ButtonPLOT;
  ui::TButton* ButtonClose;
  ui::TButton* ButtonPrintPreview;
  ui::TCheckBox* CloseAfterPrint;
  ui::TProgressBar* ProgressBar1;
  ui::TButton* DrawHH;
  ui::TSpeedButton* SpeedButton1;
  ui::TPanel* GBPreview;
  ui::TImage* PreviewSheet;

  // Called by the plot starter: once after creation (printers, profiles,
  // preview state), and once the job is built (the colour list).
  void FillDialog();
  void FillColorList();

  void FormCreate();
  void FormShow();
  void FormActivate();
  void FormKeyDown(uint16_t& key);
  void FormKeyPress(ui::Char& key);
  void FormCloseQuery(bool& can_close);
  void FormClose();
  void PrinterNameChange();
  void PrinterNameKeyPress(ui::Char& key);
  void ProfileNameChange();
  void ButtonProfileAddClick();
  void ButtonProfileDeleteClick();
  void ButtonPrinterParametersClick();
  void SaveToFileClick();
  void ButtonRollDownClick();
  void ButtonGoToOriginClick();
  void AlignCBChange(ui::TObject* sender);
  void SizeWChange();
  void SizeHChange();
  void SizeWScaleChange();
  void SizeHScaleChange();
  void SizeScaleLockClick();
  void PositionDXChange();
  void MirrorClick();
  void ListColorChange(ui::TListItem* item);
  void epUnitsChange();
  void ButtonPrintPreviewClick();
  void PreviewSheetMouseDown(int x, int y);
  void PreviewSheetMouseMove(int x, int y);
  void PreviewSheetMouseUp();
  void DrawHHClick();
  void Button1Click();
  void ButtonPLOTClick();

  int32_t CanDraw() const { return FCanDraw; }
  void SetCanDraw(int32_t value) { FCanDraw = value; }
  double KOEFF() const { return FKOEFF; }
  bool DrawBound() const { return FDrawBound; }
  bool StartM() const { return FStartM; }
  int32_t AutoMediaHeight() const { return FAutoMediaHeight; }
  const TCMXRect& DrawRect() const { return FDrawRect; }

 private:
  // The constructor's parts: the controls tab by tab, then their events.
  void CreateMainTab(const forms::FormBuilder& build);
  void CreateLayoutTab(const forms::FormBuilder& build);
  void CreateColorTab(const forms::FormBuilder& build);
  void CreatePrepressTab(const forms::FormBuilder& build);
  void CreateAdvancedTab(const forms::FormBuilder& build);
  void CreateBottomRow(const forms::FormBuilder& build);
  void CreatePreview(const forms::FormBuilder& build);
  void ConnectEvents();
  // The sheet on a canvas; the dialog's own sheet also sets KOEFF and the
  // remembered media length.
  void DrawSheet(graphics::Canvas& canvas, bool own_sheet);
  PreviewSheetInputs SheetInputs() const;
  void SetSheetResult(const PreviewSheetResult& result);
  void RedrawPreview();
  // Runs a drawing of the sheet put off by RedrawPreview: before the job or
  // the colour groups it reads change.
  void DrawPendingPreview();
  // The knife-way dry run, drawn on `canvas`.
  void DrawKnifeWayOn(graphics::Canvas& canvas);
  PlotRunInputs RunInputs() const;
  PlotRunHooks RunHooks();
  void WriteUnitsAndLogs();
  void StorePrepress(const std::string& profile);
  void StoreSettingsAndReload();
  // After a run: the preview's coarse polylines and their rectangles again.
  void FlattenForPreview();
  void SetClientWidthForPreview();
  void FillProfileNames(int select);
  void SetSizeFields(double w, double h, double w_scale, double h_scale);
  void SizeFieldChanged(void (*rule)(SizeFields&, const TCMXRect&, bool));
  std::string SizeText(int32_t high, int32_t low) const;
  void UpdateColorListTexts();
  void Run(const std::string& what, const std::function<void()>& work);

  int32_t FCanDraw = 0;
  double FKOEFF = 0;
  bool FDrawBound = false;
  // The sheet's pending drawing shows the records' frames, which a run moves.
  bool pending_preview_reads_frames_ = false;
  ui::Point FStartPoint;
  bool FStartM = false;
  ui::Point FStartDXY;
  int32_t FAutoMediaHeight = 0;
  TCMXRect FDrawRect{0, 0, 0, 0};
  // Row 0's check as the colour list last left it (a selection change is no check).
  bool row0_checked_ = true;
};

}  // namespace norv
