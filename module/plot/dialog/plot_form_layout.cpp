/*
 * Builds the plot dialog's controls in code and wires their events. The constructor sets up the
 * form, creates a page control with five tabs, lets one method fill each tab, then adds the bottom
 * row and the preview panel. These methods get the same builder and leave the control pointers in
 * the form's fields, which the handlers read later. Parents must exist before their children, and
 * all controls before the events are connected. Positions are literal pixels, so moving one
 * control often means moving its neighbours.
 */
#include <array>
#include <utility>

#include "module/controls/form_builder.h"
#include "module/plot/dialog/plot_form.h"

namespace norv {

namespace {

using forms::NumericSpec;

// The page spans x 8 to 338. CreateBottomRow repeats these edges as literals (266 + 72 and 230 +
// 108 both give 338), and the preview panel starts 8 pixels further right at 346, so a new page
// width must be carried over to both.
constexpr int kPageLeft = 8;
constexpr int kPageWidth = 330;
constexpr int kFieldWidth = 90;
// The size fields leave room for their unit before the scale fields.
constexpr int kSizeFieldWidth = 70;
constexpr int kFieldHeight = 21;

}  // namespace

TqPlotFm4::TqPlotFm4(ui::TComponent* owner) : ui::TForm(owner) {
  forms::SetUpDialog(*this, "qPlotFm4", "Plot", ui::TFormBorderStyle::bsSingle, ui::biSystemMenu);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  // The progress bar (402 + 14) and the preview panel (8 + 408) both end at 416, which leaves a
  // margin of 4 pixels.
  SetClientHeight(420);

  const forms::FormBuilder build(*this);
  PageControl1 =
      build.Place<ui::TPageControl>(*this, "PageControl1", {kPageLeft, 8, kPageWidth, 330});
  TabSheet1 = build.Tab(*PageControl1, "TabSheet1", "Main");
  TabSheet2 = build.Tab(*PageControl1, "TabSheet2", "Layout");
  TabSheet3 = build.Tab(*PageControl1, "TabSheet3", "Color");
  TabSheet4 = build.Tab(*PageControl1, "TabSheet4", "Prepress");
  TabSheet5 = build.Tab(*PageControl1, "TabSheet5", "Advanced");
  CreateMainTab(build);
  CreateLayoutTab(build);
  CreateColorTab(build);
  CreatePrepressTab(build);
  CreateAdvancedTab(build);
  CreateBottomRow(build);
  CreatePreview(build);

  PageControl1->SetActivePageIndex(0);
  // ButtonPrintPreviewClick calls the same method after toggling GBPreview, so it has to come
  // after CreatePreview here.
  SetClientWidthForPreview();
  // Connected last so that the starting values set above reach no handler: a preview redraw reads
  // fields from several tabs and would meet pointers not yet set.
  ConnectEvents();
}

// Main: the plotter, its profile and its direct commands.
void TqPlotFm4::CreateMainTab(const forms::FormBuilder& build) {
  GroupBox1 = build.Group(*TabSheet1, "GroupBox1", {6, 4, 310, 196}, "Plotter");
  Label1 = build.Label(*GroupBox1, "Label1", 12, 18, "Printer");
  // The list starts empty with nothing selected. A run goes by the combo's text, not its index,
  // and ButtonPLOTClick refuses an empty one.
  PrinterName = build.Combo(*GroupBox1, "PrinterName", {12, 34, 200, kFieldHeight}, {}, -1,
                            ui::TComboBoxStyle::csDropDown);
  ButtonPrinterParameters =
      build.Button(*GroupBox1, "ButtonPrinterParameters", {220, 32, 80, 25}, "Options");
  Label2 = build.Label(*GroupBox1, "Label2", 12, 64, "Profile");
  // Print/Cut and Knife way both stop with a message while this text is empty, because a run
  // stores the settings under the profile and loads them back.
  ProfileName = build.Combo(*GroupBox1, "ProfileName", {12, 80, 200, kFieldHeight}, {});
  ButtonProfileAdd = build.Button(*GroupBox1, "ButtonProfileAdd", {220, 78, 38, 25}, "+");
  ButtonProfileDelete = build.Button(*GroupBox1, "ButtonProfileDelete", {262, 78, 38, 25}, "-");
  Label3 = build.Label(*GroupBox1, "Label3", 12, 110, "Note");
  profD = build.Label(*GroupBox1, "profD", 12, 126, "");
  // Automatic sizing goes off before the bounds are set, so that a long note wraps inside the 288
  // x 40 box instead of resizing the label. The box ends at 300, level with the buttons above.
  profD->SetAutoSize(false);
  profD->SetWordWrap(true);
  profD->SetBounds(12, 126, 288, 40);
  SaveToFile = build.Check(*GroupBox1, "SaveToFile", {12, 170, 200, 17}, "Print to file");

  GroupBox2 = build.Group(*TabSheet1, "GroupBox2", {6, 206, 310, 60}, "Comands");
  // Separate from RollDownVal on the Prepress tab: OpenPlotDialog sets this one to the selection's
  // height in mm. The convert flag is set on the length fields and left out for percentages and
  // passes.
  RollDownValue = build.Numeric(*GroupBox2, "RollDownValue", {12, 24, 80, kFieldHeight},
                                NumericSpec{.max = 25000, .convert = true});
  ButtonRollDown = build.Button(*GroupBox2, "ButtonRollDown", {100, 22, 95, 25}, "Roll down");
  ButtonGoToOrigin =
      build.Button(*GroupBox2, "ButtonGoToOrigin", {205, 22, 95, 25}, "Go to origin");
}

// Layout: alignment, position, size and passes.
void TqPlotFm4::CreateLayoutTab(const forms::FormBuilder& build) {
  Label4 = build.Label(*TabSheet2, "Label4", 12, 14, "Align");
  // The order of the entries is fixed by the Alignment values: dragging on the preview selects the
  // index of Alignment::None. Starts at index 1, "Right bottom".
  AlignCB = build.Combo(
      *TabSheet2, "AlignCB", {100, 10, 200, kFieldHeight},
      {"Left bottom", "Right bottom", "Center", "Left top", "Right top", "no", "Center bottom"}, 1);
  Label5 = build.Label(*TabSheet2, "Label5", 12, 46, "Position X");
  PositionDX = build.Numeric(*TabSheet2, "PositionDX", {100, 42, kFieldWidth, kFieldHeight},
                             NumericSpec{.max = 2000, .convert = true});
  Label6 = build.Label(*TabSheet2, "Label6", 12, 72, "Position Y");
  // Y goes with the job's height, which runs along the media's length, hence a range ten times
  // that of X.
  PositionDY = build.Numeric(*TabSheet2, "PositionDY", {100, 68, kFieldWidth, kFieldHeight},
                             NumericSpec{.max = 20000, .convert = true});
  Label7 = build.Label(*TabSheet2, "Label7", 12, 108, "Width");
  // SheetInputs and RunInputs take the two scale fields, not the width and height.
  SizeW = build.Numeric(*TabSheet2, "SizeW", {100, 104, kSizeFieldWidth, kFieldHeight},
                        NumericSpec{.decimals = 3, .convert = true});
  Label8 = build.Label(*TabSheet2, "Label8", 12, 134, "Height");
  SizeH = build.Numeric(*TabSheet2, "SizeH", {100, 130, kSizeFieldWidth, kFieldHeight},
                        NumericSpec{.decimals = 3, .convert = true});
  // Percent of the job's size, 100 leaving it unchanged: a job 500 mm wide can go from 50 to 1000
  // mm.
  SizeWScale = build.Numeric(*TabSheet2, "SizeWScale", {196, 104, 60, kFieldHeight},
                             NumericSpec{.min = 10, .max = 200, .value = 100, .decimals = 2});
  SizeHScale = build.Numeric(*TabSheet2, "SizeHScale", {196, 130, 60, kFieldHeight},
                             NumericSpec{.min = 10, .max = 200, .value = 100, .decimals = 2});
  Label9 = build.Label(*TabSheet2, "Label9", 260, 108, "%");
  Label10 = build.Label(*TabSheet2, "Label10", 260, 134, "%");
  SizeScaleLock = build.Check(*TabSheet2, "SizeScaleLock", {276, 120, 50, 17}, "lock");
  // The unit labels start as "mm" to agree with index 0 of epUnits; OpenPlotDialog calls
  // epUnitsChange before the dialog is shown. Beside the size fields they begin at 100 + 70 + 3 =
  // 173 and have 23 pixels before the scale fields at 196.
  UnitDX = build.Label(*TabSheet2, "UnitDX", 100 + kFieldWidth + 4, 46, "mm");
  UnitDY = build.Label(*TabSheet2, "UnitDY", 100 + kFieldWidth + 4, 72, "mm");
  UnitW = build.Label(*TabSheet2, "UnitW", 100 + kSizeFieldWidth + 3, 108, "mm");
  UnitH = build.Label(*TabSheet2, "UnitH", 100 + kSizeFieldWidth + 3, 134, "mm");
  Label11 = build.Label(*TabSheet2, "Label11", 12, 170, "Passes");
  PassC = build.Numeric(*TabSheet2, "PassC", {100, 166, 60, kFieldHeight},
                        NumericSpec{.min = 1, .max = 10, .value = 1, .type = vtInteger});
}

// Color: which colour groups are cut.
void TqPlotFm4::CreateColorTab(const forms::FormBuilder& build) {
  // Has no parent or bounds, unlike the placed controls, and must exist before the list view is
  // given it below.
  ImageList1 = build.Own<ui::TImageList>("ImageList1");
  ImageList1->SetWidth(16);
  ImageList1->SetHeight(16);
  ListColor = build.Place<ui::TListView>(*TabSheet3, "ListColor", {4, 4, 314, 294});
  // Columns show only in report style. Read-only stops the captions from being edited; the check
  // boxes still work.
  ListColor->SetViewStyle(ui::TViewStyle::vsReport);
  ListColor->SetCheckboxes(true);
  ListColor->SetRowSelect(true);
  ListColor->SetReadOnly(true);
  ListColor->SetSmallImages(ImageList1);
  // The array's order is the columns' order from left to right. The widths add up to 300 and fit
  // the list's 314.
  for (const auto& [caption, width] : std::array<std::pair<const char*, int>, 4>{
           {{"Color", 50}, {"Width", 70}, {"Height", 70}, {"Path count", 110}}}) {
    ui::TListColumn* column = ListColor->Columns()->Add();
    column->SetCaption(caption);
    column->SetWidth(width);
  }
}

// Prepress: the settings a profile keeps.
void TqPlotFm4::CreatePrepressTab(const forms::FormBuilder& build) {
  Label12 = build.Label(*TabSheet4, "Label12", 12, 14, "Curve quality");
  CurveQualityCombo = build.Combo(*TabSheet4, "CurveQualityCombo", {130, 10, 180, kFieldHeight},
                                  {"high", "good", "normal", "bad", "draft"}, 1);
  Label13 = build.Label(*TabSheet4, "Label13", 12, 40, "Sort");
  SortCombo = build.Combo(*TabSheet4, "SortCombo", {130, 36, 180, kFieldHeight},
                          {"no", "block", "block with optimization"}, 0);
  Label14 = build.Label(*TabSheet4, "Label14", 12, 66, "Block height");
  // Also read straight from the field by RunInputs, besides being on the tab that a run stores in
  // the profile and loads back.
  SortBlockHeight =
      build.Numeric(*TabSheet4, "SortBlockHeight", {130, 62, kFieldWidth, kFieldHeight},
                    NumericSpec{.max = 1000, .value = 100, .convert = true});
  Label15 = build.Label(*TabSheet4, "Label15", 12, 92, "First point");
  ChangeFirstPointCombo =
      build.Combo(*TabSheet4, "ChangeFirstPointCombo", {130, 88, 180, kFieldHeight},
                  {"no changes", "by angle", "by distance"}, 0);
  Label16 = build.Label(*TabSheet4, "Label16", 12, 118, "Angle");
  ChangeFirstPointAngleCombo = build.Combo(*TabSheet4, "ChangeFirstPointAngleCombo",
                                           {130, 114, 180, kFieldHeight}, {"Auto", "0", "90"}, 0);
  // A check box sharing a row with a field sits 2 pixels lower, which centres its 17 pixels on the
  // field's 21.
  CloseCurve = build.Check(*TabSheet4, "CloseCurve", {12, 144, 110, 17}, "Close");
  CloseCurveVal = build.Numeric(*TabSheet4, "CloseCurveVal", {130, 142, kFieldWidth, kFieldHeight},
                                NumericSpec{.max = 5, .decimals = 2, .convert = true});
  // When set, ButtonPLOTClick first sends the job's outline and asks; an answer other than yes
  // skips the cut.
  CheckMedia = build.Check(*TabSheet4, "CheckMedia", {12, 170, 150, 17}, "Check before cut");
  DrawDots = build.Check(*TabSheet4, "DrawDots", {170, 170, 140, 17}, "Draw dots");
  MarkPlot = build.Check(*TabSheet4, "MarkPlot", {12, 194, 150, 17}, "Mark plotted");
  Mirror = build.Check(*TabSheet4, "Mirror", {170, 194, 140, 17}, "Mirror");
  RollDown = build.Check(*TabSheet4, "RollDown", {12, 220, 110, 17}, "Roll cutted");
  RollDownVal = build.Numeric(*TabSheet4, "RollDownVal", {130, 218, kFieldWidth, kFieldHeight},
                              NumericSpec{.max = 1000, .convert = true});
  Label17 = build.Label(*TabSheet4, "Label17", 12, 250, "Crop marks");
  // ButtonPLOTClick tests CropMark for 1, the second entry's index, and then replaces the HPGL
  // commands and clears RotateAxis and OneComandPerCurve. Inserting an entry before it would shift
  // that index.
  CropMarkCB =
      build.Combo(*TabSheet4, "CropMarkCB", {130, 246, 180, kFieldHeight}, {"no", "Roland GX"}, 0);
  UnitBlock = build.Label(*TabSheet4, "UnitBlock", 130 + kFieldWidth + 4, 66, "mm");
  UnitClose = build.Label(*TabSheet4, "UnitClose", 130 + kFieldWidth + 4, 146, "mm");
  UnitRollDown = build.Label(*TabSheet4, "UnitRollDown", 130 + kFieldWidth + 4, 222, "mm");
}

// Advanced: the display unit and the job log.
void TqPlotFm4::CreateAdvancedTab(const forms::FormBuilder& build) {
  Label18 = build.Label(*TabSheet5, "Label18", 12, 14, "Units");
  // The index itself is saved as UnitM_1, so reordering the entries changes what a stored setting
  // means. LoadUnitsAndLogs clamps it to the list: a stored 5 becomes 2, "inch".
  epUnits =
      build.Combo(*TabSheet5, "epUnits", {100, 10, 100, kFieldHeight}, {"mm", "M", "inch"}, 0);
  WriteLOGS = build.Check(*TabSheet5, "WriteLOGS", {12, 44, 290, 17}, "Write log (c:\\Norv\\logs)");
}

// These controls have the form as parent, not a tab, so they stay visible whichever page is open.
void TqPlotFm4::CreateBottomRow(const forms::FormBuilder& build) {
  // This mrOk holds only until a click gets past the run guard. ButtonPLOTClick then sets mrOk or
  // mrNone by CloseAfterPrint, and mrNone when the profile or printer is missing or the run fails.
  ButtonPLOT = build.Button(*this, "ButtonPLOT", {8, 346, 85, 25}, "Print/Cut", ui::mrOk);
  // Has no click handler; the modal result alone closes the dialog.
  ButtonClose = build.Button(*this, "ButtonClose", {99, 346, 85, 25}, "Close", ui::mrCancel);
  ButtonPrintPreview = build.Button(*this, "ButtonPrintPreview", {190, 346, 70, 25}, "Preview");
  DrawHH = build.Button(*this, "DrawHH", {266, 346, 72, 25}, "Knife way");
  CloseAfterPrint =
      build.Check(*this, "CloseAfterPrint", {8, 378, 200, 17}, "Close after cutting", true);
  SpeedButton1 = build.Place<ui::TSpeedButton>(*this, "SpeedButton1", {230, 376, 108, 22});
  SpeedButton1->SetCaption("Large preview");
  // Each progress step of a run also processes waiting messages, so the buttons can be clicked
  // during a run; the plot_running guard turns a second run away.
  ProgressBar1 = build.Place<ui::TProgressBar>(*this, "ProgressBar1", {8, 402, kPageWidth, 14});
}

// Right: the preview sheet.
void TqPlotFm4::CreatePreview(const forms::FormBuilder& build) {
  GBPreview = build.Place<ui::TPanel>(*this, "GBPreview", {346, 8, 300, 408});
  GBPreview->SetBevelOuter(ui::TPanelBevel::bvLowered);
  GBPreview->SetCaption("");
  PreviewSheet = build.Place<ui::TImage>(*GBPreview, "PreviewSheet", {0, 0, 300, 408});
  // Same size as the image, so mouse pixels match drawn pixels. RedrawPreview measures the sheet
  // by this bitmap's size and defers the drawing; with an empty bitmap it draws at once.
  PreviewSheet->Picture()->Bitmap()->SetSize(300, 408);
}

void TqPlotFm4::ConnectEvents() {
  using forms::Calls;
  PrinterName->OnChange = Calls(*this, &TqPlotFm4::PrinterNameChange);
  PrinterName->OnKeyPress = [this](ui::TObject*, ui::Char& key) { PrinterNameKeyPress(key); };
  ProfileName->OnChange = Calls(*this, &TqPlotFm4::ProfileNameChange);
  ButtonProfileAdd->OnClick = Calls(*this, &TqPlotFm4::ButtonProfileAddClick);
  ButtonProfileDelete->OnClick = Calls(*this, &TqPlotFm4::ButtonProfileDeleteClick);
  ButtonPrinterParameters->OnClick = Calls(*this, &TqPlotFm4::ButtonPrinterParametersClick);
  SaveToFile->OnClick = Calls(*this, &TqPlotFm4::SaveToFileClick);
  ButtonRollDown->OnClick = Calls(*this, &TqPlotFm4::ButtonRollDownClick);
  ButtonGoToOrigin->OnClick = Calls(*this, &TqPlotFm4::ButtonGoToOriginClick);
  AlignCB->OnChange = Calls(*this, &TqPlotFm4::AlignCBChange);
  // Both position fields share one handler. PreviewSheetMouseMove detaches both events while it
  // writes the fields, then redraws once.
  PositionDX->OnChange = Calls(*this, &TqPlotFm4::PositionDXChange);
  PositionDY->OnChange = Calls(*this, &TqPlotFm4::PositionDXChange);
  SizeW->OnChange = Calls(*this, &TqPlotFm4::SizeWChange);
  SizeH->OnChange = Calls(*this, &TqPlotFm4::SizeHChange);
  SizeWScale->OnChange = Calls(*this, &TqPlotFm4::SizeWScaleChange);
  SizeHScale->OnChange = Calls(*this, &TqPlotFm4::SizeHScaleChange);
  SizeScaleLock->OnClick = Calls(*this, &TqPlotFm4::SizeScaleLockClick);
  // The only Prepress control connected here, as the preview reads Mirror directly.
  Mirror->OnClick = Calls(*this, &TqPlotFm4::MirrorClick);
  // The kind of change is dropped, so ListColorChange learns which row changed but not what
  // changed in it.
  ListColor->OnChange = [this](ui::TObject*, ui::TListItem* item, ui::TItemChange) {
    ListColorChange(item);
  };
  epUnits->OnChange = Calls(*this, &TqPlotFm4::epUnitsChange);
  ButtonPrintPreview->OnClick = Calls(*this, &TqPlotFm4::ButtonPrintPreviewClick);
  // The button is ignored, so any of them starts a drag. Moves then divide the pixel distance by
  // the preview's scale: 30 pixels at 0.3 give 100.
  PreviewSheet->OnMouseDown = [this](ui::TObject*, ui::TMouseButton, ui::TShiftState, int x,
                                     int y) { PreviewSheetMouseDown(x, y); };
  PreviewSheet->OnMouseMove = [this](ui::TObject*, ui::TShiftState, int x, int y) {
    PreviewSheetMouseMove(x, y);
  };
  PreviewSheet->OnMouseUp = [this](ui::TObject*, ui::TMouseButton, ui::TShiftState, int, int) {
    PreviewSheetMouseUp();
  };
  DrawHH->OnClick = Calls(*this, &TqPlotFm4::DrawHHClick);
  SpeedButton1->OnClick = Calls(*this, &TqPlotFm4::Button1Click);
  ButtonPLOT->OnClick = Calls(*this, &TqPlotFm4::ButtonPLOTClick);

  // Set inside the constructor, so a creation event raised any earlier would find no handler.
  OnCreate = Calls(*this, &TqPlotFm4::FormCreate);
  OnShow = Calls(*this, &TqPlotFm4::FormShow);
  OnActivate = Calls(*this, &TqPlotFm4::FormActivate);
  OnKeyDown = [this](ui::TObject*, uint16_t& key, ui::TShiftState) { FormKeyDown(key); };
  OnKeyPress = [this](ui::TObject*, ui::Char& key) { FormKeyPress(key); };
  OnCloseQuery = [this](ui::TObject*, bool& can_close) { FormCloseQuery(can_close); };
  // The close action is not passed on, so FormClose cannot change it; refusing to close is left to
  // FormCloseQuery.
  OnClose = [this](ui::TObject*, ui::TCloseAction&) { FormClose(); };
}
}  // namespace norv
