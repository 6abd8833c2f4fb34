#include "module/plot/dialog/plot_form.h"

#include <algorithm>
#include <array>
#include <exception>
#include <memory>

#include "module/base/run_folder_paths.h"
#include "module/controls/control_values.h"
#include "module/controls/form_builder.h"
#include "module/controls/norv_dialogs.h"
#include "module/controls/run_guard.h"
#include "module/controls/silently.h"
#include "module/host/shape_data.h"
#include "module/plot/dialog/plot_adv_form.h"
#include "module/plot/dialog/plot_preview_form.h"
#include "module/plot/flatten.h"
#include "module/plot/job_layout.h"
#include "module/plot/output/job_log.h"
#include "module/plot/output/output_channels.h"
#include "module/plot/plot_settings.h"
#include "module/plot/plot_state.h"
#include "module/plot/preview_sheet.h"
#include "module/translate/language_files.h"
#include "module/translate/message_table.h"
#include "module/translate/translate_form.h"
#include "platform/base/errors.h"
#include "platform/files/run_folder.h"
#include "platform/format/number_text.h"
#include "platform/format/numbers.h"
#include "platform/ini/ini_file.h"
#include "platform/keyboard/keyboard.h"
#include "platform/spooler/spooler.h"
#include "platform/ui/application.h"

namespace norv {

namespace {

using forms::NumericSpec;

// Unit-level state of the dialog.
bool plot_running = false;
int32_t last_media_length = 1000;

// The last entry of the printer list: no printer, the job goes to a file.
constexpr const char* kFilePrinter = "FILE";
// The Errors text of a job larger than the media.
constexpr int kLargerThanMediaMessage = 30;
constexpr const char* kNewProfile = "New Profile";
constexpr const char* kCommonSection = "COMMON";

// Virtual keys that, mapped to their scan code and back, run Roll down or Go
// to origin (the letters R and Z in either case and on the Cyrillic layout).
constexpr std::array<uint32_t, 4> kRollDownKeys{82, 114, 202, 234};
constexpr std::array<uint32_t, 4> kGoToOriginKeys{90, 122, 223, 255};

// The pen of the knife's way on the preview.
constexpr graphics::ColorRef kKnifeWayColor = graphics::Rgb(0, 0, 255);

constexpr int kPageLeft = 8;
constexpr int kPageWidth = 330;
constexpr int kFieldWidth = 90;
// The size fields leave room for their unit before the scale fields.
constexpr int kSizeFieldWidth = 70;
constexpr int kFieldHeight = 21;

// Detaches an event for the lifetime of the guard and puts it back after.
template <class Event>
class Detached {
 public:
  explicit Detached(Event& event) : event_(event), saved_(std::move(event)) { event_ = nullptr; }
  ~Detached() { event_ = std::move(saved_); }
  Detached(const Detached&) = delete;
  Detached& operator=(const Detached&) = delete;

 private:
  Event& event_;
  Event saved_;
};

// Settings the dialog writes besides the control values: a failed write is
// the platform's concern and stops nothing.
void WriteSetting(std::string_view file, const std::function<void(ini::IniFile&)>& write) {
  Silently<std::exception>([&] {
    ForceFolder(FileFolder(std::string(file)));
    ini::IniFile ini(files::MapPath(file));
    write(ini);
  });
}

// The colour list's first row stands for every colour; its text is kept in the
// dialog's section of the language file under the name code of "ListColorAll".
std::string AllColorsCaption() {
  try {
    const ini::IniFile lang(LanguageFilePath(kLangAiIni));
    return lang.ReadString("TqPlotFm4", NameCode("ListColorAll"), "All colours");
  } catch (const std::exception&) {
    return "All colours";
  }
}

const std::string& PlotCaption(int index) {
  return Messages().ProgressCaptions[1].at(static_cast<size_t>(index));
}

// Int(value x 100) / 100 in the general float text form.
std::string NoteNumber(double value) {
  return format::FloatToStr(format::Int(value * 100) / 100);
}

std::string ProfileNote(const TParameters& p) {
  std::string note;
  const auto part = [&](const std::string& text, bool separator) {
    note += text;
    if (separator) note += "; ";
  };
  if (p.ChangeFirstPointCombo == 1) part(PlotCaption(12), true);
  if (p.ChangeFirstPointCombo == 2) part(PlotCaption(13), true);
  if (p.SortCombo == 1) part(PlotCaption(14) + " " + NoteNumber(p.SortBlockHeight), true);
  if (p.SortCombo == 2) part(PlotCaption(15) + " " + NoteNumber(p.SortBlockHeight), true);
  if (p.CheckMedia) part(PlotCaption(17), true);
  if (p.DrawDots) part(PlotCaption(18), true);
  if (p.RollDown) part(PlotCaption(19) + " " + NoteNumber(p.RollDownValue), true);
  if (p.MarkPlot) part(PlotCaption(20), false);
  if (p.CloseCurve) part(PlotCaption(21) + " " + NoteNumber(p.CloseCurveVal), false);
  return note;
}

bool AnyColorEnabled(const TCMXColorOrder& colors) {
  return std::any_of(colors.Item.begin(), colors.Item.end(),
                     [](const TCMXColorOneRec& g) { return g.Enable; });
}

// The colour's swatch in the colour list: a black-bordered square.
void DrawColorSwatch(ui::TBitmap& swatch, int32_t color) {
  swatch.SetSize(16, 16);
  graphics::Canvas& c = *swatch.Canvas();
  c.pen().color = graphics::kBlack;
  c.brush().color = color;
  c.brush().style = graphics::BrushStyle::Solid;
  c.Rectangle(graphics::Rect{2, 2, 14, 14});
}

}  // namespace

bool PlotRunGuardSet() {
  return plot_running;
}
void ClearPlotRunGuard() {
  plot_running = false;
}
int32_t LastPreviewMediaLength() {
  return last_media_length;
}

NORV_UI_DEFINE_CLASS(TqPlotFm4, ui::TForm)

TqPlotFm4::TqPlotFm4(ui::TComponent* owner) : ui::TForm(owner) {
  forms::SetUpDialog(*this, "qPlotFm4", "Plot", ui::TFormBorderStyle::bsSingle, ui::biSystemMenu);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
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
  SetClientWidthForPreview();
  ConnectEvents();
}

// Main: the plotter, its profile and its direct commands.
void TqPlotFm4::CreateMainTab(const forms::FormBuilder& build) {
  GroupBox1 = build.Group(*TabSheet1, "GroupBox1", {6, 4, 310, 196}, "Plotter");
  Label1 = build.Label(*GroupBox1, "Label1", 12, 18, "Printer");
  PrinterName = build.Combo(*GroupBox1, "PrinterName", {12, 34, 200, kFieldHeight}, {}, -1,
                            ui::TComboBoxStyle::csDropDown);
  ButtonPrinterParameters =
      build.Button(*GroupBox1, "ButtonPrinterParameters", {220, 32, 80, 25}, "Options");
  Label2 = build.Label(*GroupBox1, "Label2", 12, 64, "Profile");
  ProfileName = build.Combo(*GroupBox1, "ProfileName", {12, 80, 200, kFieldHeight}, {});
  ButtonProfileAdd = build.Button(*GroupBox1, "ButtonProfileAdd", {220, 78, 38, 25}, "+");
  ButtonProfileDelete = build.Button(*GroupBox1, "ButtonProfileDelete", {262, 78, 38, 25}, "-");
  Label3 = build.Label(*GroupBox1, "Label3", 12, 110, "Note");
  profD = build.Label(*GroupBox1, "profD", 12, 126, "");
  profD->SetAutoSize(false);
  profD->SetWordWrap(true);
  profD->SetBounds(12, 126, 288, 40);
  SaveToFile = build.Check(*GroupBox1, "SaveToFile", {12, 170, 200, 17}, "Print to file");

  GroupBox2 = build.Group(*TabSheet1, "GroupBox2", {6, 206, 310, 60}, "Comands");
  RollDownValue = build.Numeric(*GroupBox2, "RollDownValue", {12, 24, 80, kFieldHeight},
                                NumericSpec{.max = 25000, .convert = true});
  ButtonRollDown = build.Button(*GroupBox2, "ButtonRollDown", {100, 22, 95, 25}, "Roll down");
  ButtonGoToOrigin =
      build.Button(*GroupBox2, "ButtonGoToOrigin", {205, 22, 95, 25}, "Go to origin");
}

// Layout: alignment, position, size and passes.
void TqPlotFm4::CreateLayoutTab(const forms::FormBuilder& build) {
  Label4 = build.Label(*TabSheet2, "Label4", 12, 14, "Align");
  AlignCB = build.Combo(
      *TabSheet2, "AlignCB", {100, 10, 200, kFieldHeight},
      {"Left bottom", "Right bottom", "Center", "Left top", "Right top", "no", "Center bottom"}, 1);
  Label5 = build.Label(*TabSheet2, "Label5", 12, 46, "Position X");
  PositionDX = build.Numeric(*TabSheet2, "PositionDX", {100, 42, kFieldWidth, kFieldHeight},
                             NumericSpec{.max = 2000, .convert = true});
  Label6 = build.Label(*TabSheet2, "Label6", 12, 72, "Position Y");
  PositionDY = build.Numeric(*TabSheet2, "PositionDY", {100, 68, kFieldWidth, kFieldHeight},
                             NumericSpec{.max = 20000, .convert = true});
  Label7 = build.Label(*TabSheet2, "Label7", 12, 108, "Width");
  SizeW = build.Numeric(*TabSheet2, "SizeW", {100, 104, kSizeFieldWidth, kFieldHeight},
                        NumericSpec{.decimals = 3, .convert = true});
  Label8 = build.Label(*TabSheet2, "Label8", 12, 134, "Height");
  SizeH = build.Numeric(*TabSheet2, "SizeH", {100, 130, kSizeFieldWidth, kFieldHeight},
                        NumericSpec{.decimals = 3, .convert = true});
  SizeWScale = build.Numeric(*TabSheet2, "SizeWScale", {196, 104, 60, kFieldHeight},
                             NumericSpec{.min = 10, .max = 200, .value = 100, .decimals = 2});
  SizeHScale = build.Numeric(*TabSheet2, "SizeHScale", {196, 130, 60, kFieldHeight},
                             NumericSpec{.min = 10, .max = 200, .value = 100, .decimals = 2});
  Label9 = build.Label(*TabSheet2, "Label9", 260, 108, "%");
  Label10 = build.Label(*TabSheet2, "Label10", 260, 134, "%");
  SizeScaleLock = build.Check(*TabSheet2, "SizeScaleLock", {276, 120, 50, 17}, "lock");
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
  ImageList1 = build.Own<ui::TImageList>("ImageList1");
  ImageList1->SetWidth(16);
  ImageList1->SetHeight(16);
  ListColor = build.Place<ui::TListView>(*TabSheet3, "ListColor", {4, 4, 314, 294});
  ListColor->SetViewStyle(ui::TViewStyle::vsReport);
  ListColor->SetCheckboxes(true);
  ListColor->SetRowSelect(true);
  ListColor->SetReadOnly(true);
  ListColor->SetSmallImages(ImageList1);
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
  CloseCurve = build.Check(*TabSheet4, "CloseCurve", {12, 144, 110, 17}, "Close");
  CloseCurveVal = build.Numeric(*TabSheet4, "CloseCurveVal", {130, 142, kFieldWidth, kFieldHeight},
                                NumericSpec{.max = 5, .decimals = 2, .convert = true});
  CheckMedia = build.Check(*TabSheet4, "CheckMedia", {12, 170, 150, 17}, "Check before cut");
  DrawDots = build.Check(*TabSheet4, "DrawDots", {170, 170, 140, 17}, "Draw dots");
  MarkPlot = build.Check(*TabSheet4, "MarkPlot", {12, 194, 150, 17}, "Mark plotted");
  Mirror = build.Check(*TabSheet4, "Mirror", {170, 194, 140, 17}, "Mirror");
  RollDown = build.Check(*TabSheet4, "RollDown", {12, 220, 110, 17}, "Roll cutted");
  RollDownVal = build.Numeric(*TabSheet4, "RollDownVal", {130, 218, kFieldWidth, kFieldHeight},
                              NumericSpec{.max = 1000, .convert = true});
  Label17 = build.Label(*TabSheet4, "Label17", 12, 250, "Crop marks");
  CropMarkCB =
      build.Combo(*TabSheet4, "CropMarkCB", {130, 246, 180, kFieldHeight}, {"no", "Roland GX"}, 0);
  UnitBlock = build.Label(*TabSheet4, "UnitBlock", 130 + kFieldWidth + 4, 66, "mm");
  UnitClose = build.Label(*TabSheet4, "UnitClose", 130 + kFieldWidth + 4, 146, "mm");
  UnitRollDown = build.Label(*TabSheet4, "UnitRollDown", 130 + kFieldWidth + 4, 222, "mm");
}

// Advanced: the display unit and the job log.
void TqPlotFm4::CreateAdvancedTab(const forms::FormBuilder& build) {
  Label18 = build.Label(*TabSheet5, "Label18", 12, 14, "Units");
  epUnits =
      build.Combo(*TabSheet5, "epUnits", {100, 10, 100, kFieldHeight}, {"mm", "M", "inch"}, 0);
  WriteLOGS = build.Check(*TabSheet5, "WriteLOGS", {12, 44, 290, 17}, "Write log (c:\\Norv\\logs)");
}

void TqPlotFm4::CreateBottomRow(const forms::FormBuilder& build) {
  ButtonPLOT = build.Button(*this, "ButtonPLOT", {8, 346, 85, 25}, "Print/Cut", ui::mrOk);
  ButtonClose = build.Button(*this, "ButtonClose", {99, 346, 85, 25}, "Close", ui::mrCancel);
  ButtonPrintPreview = build.Button(*this, "ButtonPrintPreview", {190, 346, 70, 25}, "Preview");
  DrawHH = build.Button(*this, "DrawHH", {266, 346, 72, 25}, "Knife way");
  CloseAfterPrint =
      build.Check(*this, "CloseAfterPrint", {8, 378, 200, 17}, "Close after cutting", true);
  SpeedButton1 = build.Place<ui::TSpeedButton>(*this, "SpeedButton1", {230, 376, 108, 22});
  SpeedButton1->SetCaption("Large preview");
  ProgressBar1 = build.Place<ui::TProgressBar>(*this, "ProgressBar1", {8, 402, kPageWidth, 14});
}

// Right: the preview sheet.
void TqPlotFm4::CreatePreview(const forms::FormBuilder& build) {
  GBPreview = build.Place<ui::TPanel>(*this, "GBPreview", {346, 8, 300, 408});
  GBPreview->SetBevelOuter(ui::TPanelBevel::bvLowered);
  GBPreview->SetCaption("");
  PreviewSheet = build.Place<ui::TImage>(*GBPreview, "PreviewSheet", {0, 0, 300, 408});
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
  PositionDX->OnChange = Calls(*this, &TqPlotFm4::PositionDXChange);
  PositionDY->OnChange = Calls(*this, &TqPlotFm4::PositionDXChange);
  SizeW->OnChange = Calls(*this, &TqPlotFm4::SizeWChange);
  SizeH->OnChange = Calls(*this, &TqPlotFm4::SizeHChange);
  SizeWScale->OnChange = Calls(*this, &TqPlotFm4::SizeWScaleChange);
  SizeHScale->OnChange = Calls(*this, &TqPlotFm4::SizeHScaleChange);
  SizeScaleLock->OnClick = Calls(*this, &TqPlotFm4::SizeScaleLockClick);
  Mirror->OnClick = Calls(*this, &TqPlotFm4::MirrorClick);
  ListColor->OnChange = [this](ui::TObject*, ui::TListItem* item, ui::TItemChange) {
    ListColorChange(item);
  };
  epUnits->OnChange = Calls(*this, &TqPlotFm4::epUnitsChange);
  ButtonPrintPreview->OnClick = Calls(*this, &TqPlotFm4::ButtonPrintPreviewClick);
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

  OnCreate = Calls(*this, &TqPlotFm4::FormCreate);
  OnShow = Calls(*this, &TqPlotFm4::FormShow);
  OnActivate = Calls(*this, &TqPlotFm4::FormActivate);
  OnKeyDown = [this](ui::TObject*, uint16_t& key, ui::TShiftState) { FormKeyDown(key); };
  OnKeyPress = [this](ui::TObject*, ui::Char& key) { FormKeyPress(key); };
  OnCloseQuery = [this](ui::TObject*, bool& can_close) { FormCloseQuery(can_close); };
  OnClose = [this](ui::TObject*, ui::TCloseAction&) { FormClose(); };
}

// ------------------------------------------------------------------ opening

void TqPlotFm4::FormCreate() {
  forms::PrepareDialog(*this);
}

void TqPlotFm4::SetClientWidthForPreview() {
  int width = 2 * PageControl1->Left() + PageControl1->Width();
  if (GBPreview->Visible()) width += GBPreview->Width() + PageControl1->Left();
  SetClientWidth(width);
}

void TqPlotFm4::FillProfileNames(int select) {
  Detached<ui::TNotifyEvent> detached(ProfileName->OnChange);
  std::vector<std::string> names = ReadProfileNames();
  if (names.empty()) names.push_back(kNewProfile);
  ProfileName->Items()->Assign(names);
  ProfileName->SetItemIndex(select < 0 ? ProfileName->Items()->Count() - 1 : select);
}

void TqPlotFm4::FillDialog() {
  FCanDraw = 0;
  {
    Detached<ui::TNotifyEvent> detached(PrinterName->OnChange);
    PrinterName->Items()->Assign(spooler::PrinterNames());
    PrinterName->Items()->Add(kFilePrinter);

    const ini::IniFile printers(files::MapPath(kPlotStateIni));
    int selected = printers.ReadInteger(kCommonSection, "Selected", 0);
    if (selected < 0 || selected >= PrinterName->Items()->Count()) selected = 0;
    PrinterName->SetItemIndex(selected);
    GBPreview->SetVisible(printers.ReadBool(kCommonSection, "ShowPreview", true));
    const std::string printer = PrinterName->Text();
    SaveToFile->SetChecked(!printer.empty() && printers.ReadBool(printer, "SaveToFile", false));

    FillProfileNames(-1);
  }
  PrinterNameChange();
  AlignCBChange(this);

  ListColor->Items()->Clear();
  PageControl1->SetActivePageIndex(0);
  for (int i = 0; i < 4; ++i) ListColor->Columns()->Items(i)->SetCaption(PlotCaption(22 + i));
  SetClientWidthForPreview();
}

std::string TqPlotFm4::SizeText(int32_t high, int32_t low) const {
  static constexpr std::array<double, 3> kUnitMm{1, 1000, 25.4};
  const int unit = std::clamp(epUnits->ItemIndex(), 0, 2);
  const double u = kUnitMm[static_cast<size_t>(unit)];
  return format::FloatToStr(
      format::Int((static_cast<double>(high) - static_cast<double>(low)) / 10 / u) / 1000);
}

void TqPlotFm4::FillColorList() {
  Detached<ui::TLVChangeEvent> detached(ListColor->OnChange);
  const PlotState& plot = Plot();
  ListColor->Items()->Clear();
  ImageList1->Clear();

  const TCMXRect& sel = plot.SelectionRect;
  ui::TListItem* all = ListColor->Items()->Add();
  all->SetCaption(AllColorsCaption());
  all->SubItems()->Add(SizeText(sel.Right, sel.Left));
  all->SubItems()->Add(SizeText(sel.Top, sel.Bottom));
  all->SubItems()->Add(std::to_string(plot.JobRecords.SbpCount()));
  all->SetChecked(true);
  row0_checked_ = true;

  FDrawRect = sel;
  const SizeFields f = InitialSizeFields(FDrawRect);
  SetSizeFields(f.SizeW, f.SizeH, f.SizeWScale, f.SizeHScale);

  for (const TCMXColorOneRec& group : plot.JobColors.Item) {
    ui::TBitmap swatch;
    DrawColorSwatch(swatch, group.Color);
    const int image = ImageList1->Add(swatch);
    ui::TListItem* row = ListColor->Items()->Add();
    row->SetImageIndex(image);
    row->SubItems()->Add(SizeText(group.Rect.Right, group.Rect.Left));
    row->SubItems()->Add(SizeText(group.Rect.Top, group.Rect.Bottom));
    row->SubItems()->Add(std::to_string(group.ShapeCount()));
    row->SetChecked(group.Enable);
  }
}

void TqPlotFm4::UpdateColorListTexts() {
  const PlotState& plot = Plot();
  if (ListColor->Items()->Count() != plot.JobColors.Count() + 1) return;
  Detached<ui::TLVChangeEvent> detached(ListColor->OnChange);
  const auto put = [&](int row, const TCMXRect& r) {
    ui::TStrings* texts = ListColor->Items()->Item(row)->SubItems();
    texts->Put(0, SizeText(r.Right, r.Left));
    texts->Put(1, SizeText(r.Top, r.Bottom));
  };
  put(0, plot.SelectionRect);
  for (int32_t i = 1; i <= plot.JobColors.Count(); ++i) put(i, plot.JobColors.Item[i].Rect);
}

void TqPlotFm4::FormShow() {
  ProfileNameChange();
  if (PrinterName->CanFocus()) PrinterName->SetFocus();
}

void TqPlotFm4::FormActivate() {
  // Fields that cannot take the unit keep the one they show; the dialog
  // opens all the same.
  Silently<std::exception>([&] { epUnitsChange(); });
}

// ------------------------------------------------------------ keys, closing

void TqPlotFm4::FormKeyDown(uint16_t& key) {
  const uint32_t scan = keyboard::MapVirtualKey(key, keyboard::MapType::VkToScanCode);
  const uint32_t back = keyboard::MapVirtualKey(scan, keyboard::MapType::ScanCodeToVk);
  if (std::find(kRollDownKeys.begin(), kRollDownKeys.end(), back) != kRollDownKeys.end()) {
    ButtonRollDownClick();
  } else if (std::find(kGoToOriginKeys.begin(), kGoToOriginKeys.end(), back) !=
             kGoToOriginKeys.end()) {
    ButtonGoToOriginClick();
  }
}

void TqPlotFm4::FormKeyPress(ui::Char& key) {
  if (key == 27) Close();
}

void TqPlotFm4::FormCloseQuery(bool& can_close) {
  if (ButtonPLOT->ModalResult() == ui::mrNone) {
    can_close = false;
    ButtonPLOT->SetModalResult(ui::mrOk);
  }
}

void TqPlotFm4::FormClose() {
  const int selected = PrinterName->ItemIndex();
  const bool preview = GBPreview->Visible();
  WriteSetting(kPlotStateIni, [&](ini::IniFile& ini) {
    ini.WriteInteger(kCommonSection, "Selected", selected);
    ini.WriteBool(kCommonSection, "ShowPreview", preview);
  });
}

void TqPlotFm4::Run(const std::string& what, const std::function<void()>& work) {
  try {
    work();
  } catch (const UserAgentError&) {
    throw;  // reported where it happened; it ends the run
  } catch (const std::exception& e) {
    ShowMessageDialog(what.empty() ? std::string(e.what()) : what + ": " + e.what());
  }
}

// ------------------------------------------------------- printer and profile

void TqPlotFm4::PrinterNameChange() {
  const std::string printer = PrinterName->Text();
  if (printer.empty()) return;
  const bool file = PrinterName->ItemIndex() == PrinterName->Items()->Count() - 1;
  const ini::IniFile printers(files::MapPath(kPlotStateIni));
  SaveToFile->SetEnabled(!file);
  SaveToFile->SetChecked(printers.ReadBool(printer, "SaveToFile", false) || file);
  const std::string profile = printers.ReadString(printer, "ProfileName", "");
  const int index = profile.empty() ? -1 : ProfileName->Items()->IndexOf(profile);
  if (index >= 0) {
    Detached<ui::TNotifyEvent> detached(ProfileName->OnChange);
    ProfileName->SetItemIndex(index);
  }
  ProfileNameChange();
}

void TqPlotFm4::PrinterNameKeyPress(ui::Char& key) {
  const bool enter = key == 13;
  key = 0;
  if (!enter) return;
  ButtonPLOTClick();
  SetModalResult(ui::mrOk);
}

void TqPlotFm4::ProfileNameChange() {
  const std::string profile = ProfileName->Text();
  if (profile.empty()) return;
  SaveLoadControlValues(*TabSheet4, std::string(kPlotProfilesIni), profile, true, false);
  TParameters& p = Plot().Parameters;
  LoadParameters(p, PrinterName->Text(), profile);
  AlignCBChange(this);
  profD->SetCaption(ProfileNote(p));
}

void TqPlotFm4::ButtonProfileAddClick() {
  const std::string name = ShowInputDialog("qPLOT", PlotCaption(8), "");
  if (name.empty()) return;
  StorePrepress(name);
  // The entry of that name: the last one for a new profile, its own place for
  // a name that existed already.
  FillProfileNames(-1);
  const int index = ProfileName->Items()->IndexOf(name);
  if (index >= 0) {
    Detached<ui::TNotifyEvent> detached(ProfileName->OnChange);
    ProfileName->SetItemIndex(index);
  }
  ProfileNameChange();
}

void TqPlotFm4::ButtonProfileDeleteClick() {
  const std::string profile = ProfileName->Text();
  if (ProfileName->Items()->Count() <= 1 || profile.empty()) return;
  bool erased = false;
  WriteSetting(kPlotProfilesIni, [&](ini::IniFile& ini) {
    if (!ini.SectionExists(profile)) return;
    ini.EraseSection(profile);
    erased = true;
  });
  if (erased) FillProfileNames(0);
}

void TqPlotFm4::StorePrepress(const std::string& profile) {
  SaveLoadControlValues(*TabSheet4, std::string(kPlotProfilesIni), profile, true, true);
}

// ------------------------------------------------------------------ options

void TqPlotFm4::ButtonPrinterParametersClick() {
  const std::string printer = PrinterName->Text();
  if (printer.empty()) {
    ShowMessageDialog(Messages().Errors[19]);
    return;
  }
  Run("", [&] {
    auto options = ui::CreateForm<TPlotAdvFm>();
    TranslateFormByCode(*options);
    {
      // The scale fields are loaded before the lock: with their change events
      // the first would follow the second under the design's lock.
      Detached<ui::TNotifyEvent> x_change(options->ScaleFactorX->OnChange);
      Detached<ui::TNotifyEvent> y_change(options->ScaleFactorY->OnChange);
      SaveLoadControlValues(*options, std::string(kPlotStateIni), printer, true, false);
    }
    const int unit = std::clamp(epUnits->ItemIndex(), 0, 2);
    SetNumericEditsUnits(*options, static_cast<TNorvConvertType>(unit), 0);
    if (options->ShowModal() != ui::mrOk) return;
    ForceFolder(FileFolder(std::string(kPlotStateIni)));
    SaveLoadControlValues(*options, std::string(kPlotStateIni), printer, true, true);
    TParameters& p = Plot().Parameters;
    LoadParameters(p, printer, ProfileName->Text());
    {
      Detached<ui::TNotifyEvent> detached(AlignCB->OnChange);
      AlignCB->SetItemIndex(p.RotateAxis ? 1 : 0);
    }
    AlignCBChange(this);
  });
}

void TqPlotFm4::SaveToFileClick() {
  Plot().Parameters.SaveToFile = SaveToFile->Checked();
}

// -------------------------------------------------------- plotter commands

void TqPlotFm4::ButtonRollDownClick() {
  const std::string printer = PrinterName->Text();
  if (printer.empty()) return;
  Run("", [&] {
    TParameters& p = Plot().Parameters;
    LoadParameters(p, printer, ProfileName->Text());
    SendMoveCommand(p, printer, format::TruncInt32(RollDownValue->Value()), SaveToFile->Checked());
  });
}

void TqPlotFm4::ButtonGoToOriginClick() {
  const std::string printer = PrinterName->Text();
  if (printer.empty()) return;
  Run("", [&] {
    TParameters& p = Plot().Parameters;
    LoadParameters(p, printer, ProfileName->Text());
    SendMoveCommand(p, printer, 0, SaveToFile->Checked());
  });
}

// ---------------------------------------------------------- layout and size

void TqPlotFm4::AlignCBChange(ui::TObject* sender) {
  if (sender == AlignCB) {
    Detached<ui::TNotifyEvent> dx(PositionDX->OnChange);
    Detached<ui::TNotifyEvent> dy(PositionDY->OnChange);
    const PlotState& plot = Plot();
    // Without an enabled colour there is nothing to align: the position stays.
    if (AnyColorEnabled(plot.JobColors)) {
      FDrawRect = EnabledColorsRect(plot.JobColors);
      AlignmentInput in;
      in.draw_rect = FDrawRect;
      in.size_w_scale = SizeWScale->Value();
      in.size_h_scale = SizeHScale->Value();
      in.media_width = plot.Parameters.MediaWidth;
      in.media_height = plot.Parameters.MediaHeight;
      in.rotate_axis = plot.Parameters.RotateAxis;
      in.item = AlignCB->ItemIndex();
      in.position_dx = PositionDX->Value();
      in.position_dy = PositionDY->Value();
      // A position beyond 32 bits: the fields keep theirs.
      Silently<Error>([&] {
        const AlignmentPosition pos = ApplyAlignment(in);
        PositionDX->SetValue(pos.dx);
        PositionDY->SetValue(pos.dy);
      });
    }
  }
  RedrawPreview();
}

void TqPlotFm4::SetSizeFields(double w, double h, double w_scale, double h_scale) {
  Detached<ui::TNotifyEvent> a(SizeW->OnChange);
  Detached<ui::TNotifyEvent> b(SizeH->OnChange);
  Detached<ui::TNotifyEvent> c(SizeWScale->OnChange);
  Detached<ui::TNotifyEvent> d(SizeHScale->OnChange);
  // The field the user is typing in keeps its text: only changed values are written.
  if (SizeW->Value() != w) SizeW->SetValue(w);
  if (SizeH->Value() != h) SizeH->SetValue(h);
  if (SizeWScale->Value() != w_scale) SizeWScale->SetValue(w_scale);
  if (SizeHScale->Value() != h_scale) SizeHScale->SetValue(h_scale);
}

void TqPlotFm4::SizeFieldChanged(void (*rule)(SizeFields&, const TCMXRect&, bool)) {
  SizeFields f{SizeW->Value(), SizeH->Value(), SizeWScale->Value(), SizeHScale->Value()};
  rule(f, FDrawRect, SizeScaleLock->Checked());
  SetSizeFields(f.SizeW, f.SizeH, f.SizeWScale, f.SizeHScale);
  RedrawPreview();
}

void TqPlotFm4::SizeWChange() {
  SizeFieldChanged(&SizeWChanged);
}
void TqPlotFm4::SizeHChange() {
  SizeFieldChanged(&SizeHChanged);
}
void TqPlotFm4::SizeWScaleChange() {
  SizeFieldChanged(&SizeWScaleChanged);
}
void TqPlotFm4::SizeHScaleChange() {
  SizeFieldChanged(&SizeHScaleChanged);
}

void TqPlotFm4::SizeScaleLockClick() {
  if (!Visible()) return;
  if (SizeScaleLock->Checked()) {
    SizeFields f{SizeW->Value(), SizeH->Value(), SizeWScale->Value(), SizeHScale->Value()};
    SizeScaleLockSwitchedOn(f, FDrawRect);
    SetSizeFields(f.SizeW, f.SizeH, f.SizeWScale, f.SizeHScale);
  }
  RedrawPreview();
}

void TqPlotFm4::PositionDXChange() {
  RedrawPreview();
}
void TqPlotFm4::MirrorClick() {
  RedrawPreview();
}

// --------------------------------------------------------------- colour list

void TqPlotFm4::ListColorChange(ui::TListItem* item) {
  if (!Visible() || item == nullptr) return;
  TCMXColorOrder& colors = Plot().JobColors;
  ui::TListItems& rows = *ListColor->Items();
  const int32_t n = colors.Count();
  if (rows.Count() != n + 1) return;
  DrawPendingPreview();
  {
    Detached<ui::TLVChangeEvent> detached(ListColor->OnChange);
    bool differs = false;
    for (int32_t i = 1; i <= n; ++i)
      differs = differs || rows.Item(i)->Checked() != colors.Item[i].Enable;
    // A change of the selection alone changes no check: nothing to do.
    if (!differs && rows.Item(0)->Checked() == row0_checked_) return;
    if (differs) {
      for (int32_t i = 1; i <= n; ++i) colors.Item[i].Enable = rows.Item(i)->Checked();
    }
    if (item->Index() != 0) {
      bool all = true;
      for (int32_t i = 1; i <= n; ++i) all = all && rows.Item(i)->Checked();
      rows.Item(0)->SetChecked(all);
    } else {
      const bool checked = rows.Item(0)->Checked();
      for (int32_t i = 1; i <= n; ++i) {
        rows.Item(i)->SetChecked(checked);
        colors.Item[i].Enable = checked;
      }
    }
    row0_checked_ = rows.Item(0)->Checked();
  }
  AlignCBChange(this);
  // The sizes follow the enabled colours at the current scales; the extent is
  // taken afresh, so they are right with the preview hidden too.
  FDrawRect = AnyColorEnabled(colors) ? EnabledColorsRect(colors) : TCMXRect{0, 0, 0, 0};
  SizeFields f{SizeW->Value(), SizeH->Value(), SizeWScale->Value(), SizeHScale->Value()};
  SizeWScaleChanged(f, FDrawRect, false);
  SizeHScaleChanged(f, FDrawRect, false);
  SetSizeFields(f.SizeW, f.SizeH, f.SizeWScale, f.SizeHScale);
}

// -------------------------------------------------------------------- units

void TqPlotFm4::epUnitsChange() {
  const int index = std::clamp(epUnits->ItemIndex(), 0, 2);
  static constexpr std::array<TNorvConvertType, 3> kUnits{ctMM, ctM, ctInch};
  static constexpr std::array<uint8_t, 3> kDecimals{0, 3, 2};
  static constexpr std::array<uint8_t, 3> kOvercutDecimals{2, 5, 2};
  SetNumericEditsUnits(*this, kUnits[static_cast<size_t>(index)], 0);
  for (TNorvNumericEdit* e :
       {RollDownValue, PositionDX, PositionDY, SizeW, SizeH, SortBlockHeight, RollDownVal}) {
    e->SetDecimal(kDecimals[static_cast<size_t>(index)]);
  }
  CloseCurveVal->SetDecimal(kOvercutDecimals[static_cast<size_t>(index)]);
  CloseCurveVal->SetValue(CloseCurveVal->Value());
  const std::string unit = epUnits->Items()->Strings(index);
  for (ui::TLabel* label : {UnitDX, UnitDY, UnitW, UnitH, UnitBlock, UnitClose, UnitRollDown}) {
    label->SetCaption(unit);
  }
  UpdateColorListTexts();
}

// ------------------------------------------------------------------ preview

void TqPlotFm4::ButtonPrintPreviewClick() {
  GBPreview->SetVisible(!GBPreview->Visible());
  SetClientWidthForPreview();
  FCanDraw = GBPreview->Visible() ? kCanDraw : 0;
  if (Visible() && FCanDraw == kCanDraw) RedrawPreview();
}

PreviewSheetInputs TqPlotFm4::SheetInputs() const {
  PreviewSheetInputs in;
  in.PositionDX = PositionDX->Value();
  in.PositionDY = PositionDY->Value();
  in.SizeWScale = SizeWScale->Value();
  in.SizeHScale = SizeHScale->Value();
  in.Mirror = Mirror->Checked();
  in.Dragging = FStartM;
  in.DrawBound = FDrawBound;
  in.DragStartDY = FStartDXY.y;
  return in;
}

void TqPlotFm4::SetSheetResult(const PreviewSheetResult& result) {
  FKOEFF = result.Koeff;
  if (Plot().Parameters.MediaHeightAuto) FAutoMediaHeight = result.MediaHeight;
  last_media_length = result.MediaHeight;
}

void TqPlotFm4::DrawSheet(graphics::Canvas& canvas, bool own_sheet) {
  const PreviewSheetResult result = DrawPreviewSheet(canvas, Plot(), SheetInputs(), FDrawRect);
  if (own_sheet) SetSheetResult(result);
}

// The sheet is drawn when it is next looked at (a paint, a saved picture, a
// drawing on it) or before the job it shows changes: the dialog redraws it
// on every change while it opens, and a long job is costly to draw. What the
// drawing tells the dialog (scale, media length, the drawn extent) is known
// at once.
void TqPlotFm4::RedrawPreview() {
  if (!Visible() || FCanDraw != kCanDraw) return;
  ui::TBitmap& sheet = *PreviewSheet->Picture()->Bitmap();
  if (sheet.Empty()) {
    // A job placed beyond 32-bit pixels is not drawn.
    Silently<Error>([&] { DrawSheet(*PreviewSheet->Canvas(), true); });
    PreviewSheet->Invalidate();
    return;
  }
  const PreviewSheetInputs in = SheetInputs();
  const PreviewSheetMedia media = PreviewSheetMedia::Of(Plot().Parameters);
  const PreviewSheetOutcome outcome =
      MeasurePreviewSheet(sheet.Width(), sheet.Height(), media, Plot(), in, FDrawRect);
  if (outcome.Drawn) SetSheetResult(outcome.Result);
  // A drawing that stops before covering the sheet leaves it as it was.
  if (outcome.Fills) {
    pending_preview_reads_frames_ = in.DrawBound;
    sheet.DeferDraw([in, media, rect = FDrawRect](graphics::Canvas& canvas) mutable {
      Silently<Error>([&] { DrawPreviewSheet(canvas, media, Plot(), in, rect); });
    });
  }
  PreviewSheet->Invalidate();
}

void TqPlotFm4::DrawPendingPreview() {
  PreviewSheet->Picture()->Bitmap()->RunDeferredDraw();
}

void TqPlotFm4::PreviewSheetMouseDown(int x, int y) {
  FStartPoint = {x, y};
  FStartDXY = {format::RoundInt32(PositionDX->Value()), format::RoundInt32(PositionDY->Value())};
  FDrawBound = true;
  FStartM = true;
}

void TqPlotFm4::PreviewSheetMouseMove(int x, int y) {
  if (!FStartM || FKOEFF <= 0) return;
  {
    Detached<ui::TNotifyEvent> dx(PositionDX->OnChange);
    Detached<ui::TNotifyEvent> dy(PositionDY->OnChange);
    const int s = Plot().Parameters.RotateAxis ? 1 : -1;
    PositionDX->SetValue(format::Round((FStartPoint.x - x) / FKOEFF) * s + FStartDXY.x);
    PositionDY->SetValue(format::Round((FStartPoint.y - y) / FKOEFF) + FStartDXY.y);
    AlignCB->SetItemIndex(static_cast<int>(Alignment::None));
  }
  RedrawPreview();
}

void TqPlotFm4::PreviewSheetMouseUp() {
  FStartM = false;
  FDrawBound = false;
  RedrawPreview();
}

void TqPlotFm4::Button1Click() {
  Run("", [&] {
    auto preview = ui::CreateForm<TPlotPreviewFm>();
    preview->SizeImageFor(Plot().Parameters.MediaWidth, last_media_length);
    graphics::Canvas& canvas = *preview->Image1->Canvas();
    DrawSheet(canvas, false);
    preview->Image1->Invalidate();
    DrawKnifeWayOn(canvas);
    preview->Image1->Invalidate();
    preview->ShowModal();
  });
}

// ------------------------------------------------------ the runs themselves

PlotRunInputs TqPlotFm4::RunInputs() const {
  PlotRunInputs in;
  in.SizeWScale = SizeWScale->Value();
  in.SizeHScale = SizeHScale->Value();
  in.SortBlockHeight = SortBlockHeight->Value();
  in.PositionDX = PositionDX->Value();
  in.PositionDY = PositionDY->Value();
  in.PassC = PassC->Value();
  return in;
}

PlotRunHooks TqPlotFm4::RunHooks() {
  PlotRunHooks hooks;
  hooks.progress = [this](int percent) {
    ProgressBar1->SetPosition(percent);
    ui::Application().ProcessMessages();
  };
  hooks.show_error = [](const std::string& text) { ShowMessageDialog(text); };
  return hooks;
}

void TqPlotFm4::WriteUnitsAndLogs() {
  const int unit = epUnits->ItemIndex();
  const bool logs = WriteLOGS->Checked();
  WriteSetting(kPlotConfIni, [&](ini::IniFile& ini) {
    ini.WriteInteger("Units", "UnitM_1", unit);
    ini.WriteBool("Logs", "WriteLOGS", logs);
  });
  Plot().Parameters.WriteLOGS = logs;
}

void TqPlotFm4::StoreSettingsAndReload() {
  const std::string printer = PrinterName->Text();
  const std::string profile = ProfileName->Text();
  if (!profile.empty()) StorePrepress(profile);
  const bool to_file = SaveToFile->Checked();
  const int selected = PrinterName->ItemIndex();
  const bool preview = GBPreview->Visible();
  WriteSetting(kPlotStateIni, [&](ini::IniFile& ini) {
    if (!printer.empty()) {
      ini.WriteString(printer, "ProfileName", profile);
      ini.WriteBool(printer, "SaveToFile", to_file);
    }
    ini.WriteInteger(kCommonSection, "Selected", selected);
    ini.WriteBool(kCommonSection, "ShowPreview", preview);
  });
  LoadParameters(Plot().Parameters, printer, profile);
}

void TqPlotFm4::FlattenForPreview() {
  DrawPendingPreview();
  TCMXRecords& job = Plot().JobRecords;
  MeasurePreviewRecords(job);
}

namespace {

// The job went out, but the cutter may run off the media: the user is told how
// large the job is against the media set in Options.
void WarnIfLargerThanMedia(const PlotState& plot) {
  const MediaFit fit = FitOnMedia(plot);
  if (!fit.TooWide && !fit.TooLong) return;
  const TParameters& p = plot.Parameters;
  const std::string media_height =
      p.MediaHeightAuto ? std::string("auto") : std::to_string(p.MediaHeight);
  ShowMessageDialog(Messages().Errors[kLargerThanMediaMessage] + ": " +
                    std::to_string(fit.JobWidthMm) + " x " + std::to_string(fit.JobHeightMm) +
                    " mm > " + std::to_string(p.MediaWidth) + " x " + media_height + " mm");
}

}  // namespace

void TqPlotFm4::ButtonPLOTClick() {
  WriteUnitsAndLogs();
  const RunGuard guard(plot_running);
  if (!guard.Held()) return;
  ButtonPLOT->SetModalResult(CloseAfterPrint->Checked() ? ui::mrOk : ui::mrNone);
  const std::string printer = PrinterName->Text();
  if (ProfileName->Text().empty()) {
    ShowMessageDialog("Create Profile!");
    ButtonPLOT->SetModalResult(ui::mrNone);
    return;
  }
  if (printer.empty()) {
    ShowMessageDialog("Select Printer!");
    ButtonPLOT->SetModalResult(ui::mrNone);
    return;
  }
  PlotState& plot = Plot();
  // A run changes the records' polylines and frames, not their curves: a
  // pending drawing of the curves still shows the job when the sheet is
  // next looked at, and a dialog that closes after the cut never draws it.
  if (pending_preview_reads_frames_) DrawPendingPreview();
  try {
    StoreSettingsAndReload();
    TParameters& p = plot.Parameters;
    bool go_on = true;
    if (p.CheckMedia) {
      const TCMXRect& sel = plot.SelectionRect;
      const int64_t width = static_cast<int64_t>(sel.Right) - sel.Left +
                            format::Trunc(PositionDX->Value() * kJobUnitsPerMm);
      const int64_t height = static_cast<int64_t>(sel.Top) - sel.Bottom +
                             format::Trunc(PositionDY->Value() * kJobUnitsPerMm);
      SendOutlineCheck(p, printer, format::CheckedInt32(width, "outline width"),
                       format::CheckedInt32(height, "outline height"), p.DrawDots,
                       SaveToFile->Checked());
      go_on = ShowButtonDialog(Messages().ButtonCaptions[7] + "?", "Norv", 2, 0) == ui::mrYes;
    }
    if (go_on) {
      if (p.CropMark == 1) {
        p.HPGL = THPGL{"IN;EC0;", "PU", "PD", "!PG;!PG-20;", ",", ";"};
        p.RotateAxis = false;
        p.OneComandPerCurve = false;
      }
      const PlotRunHooks hooks = RunHooks();
      const std::filesystem::path plt = files::MapPath(kTempPlt);
      // Held from putting the job in place until its channel has it, so that
      // runs on the same run folder never send each other's jobs.
      std::unique_ptr<files::FileLock> job_lock;
      if (RunPlotJob(plot, RunInputs(), hooks, plt, &job_lock)) {
        SendPlotFile(p, printer, plt, job_lock.get());
        job_lock.reset();
        hooks.progress(0);
        WarnIfLargerThanMedia(plot);
        // The cut is out; a log that cannot take its line is said, not fatal.
        if (p.WriteLOGS) {
          if (const std::string failed = AppendJobLog(plot, ShapeData.FileName); !failed.empty()) {
            ShowMessageDialog(failed);
          }
        }
      }
    }
  } catch (const UserAgentError&) {
    throw;  // reported where it happened; it ends the run
  } catch (const std::exception& e) {
    // The cut did not happen: the user sees why, the dialog stays open and
    // Print/Cut works again.
    ShowMessageDialog(e.what());
    ButtonPLOT->SetModalResult(ui::mrNone);
  }
  // The preview's polylines are a nicety: failing them undoes nothing the run
  // did, and a dialog that closes after the cut shows them no more.
  if (ButtonPLOT->ModalResult() == ui::mrOk) return;
  Silently<std::exception>([&] { FlattenForPreview(); });
}

void TqPlotFm4::DrawKnifeWayOn(graphics::Canvas& canvas) {
  WriteUnitsAndLogs();
  const RunGuard guard(plot_running);
  if (!guard.Held()) return;
  const std::string profile = ProfileName->Text();
  if (profile.empty()) {
    ShowMessageDialog("Create Profile!");
    ButtonPLOT->SetModalResult(ui::mrNone);
    return;
  }
  PlotState& plot = Plot();
  DrawPendingPreview();
  const PlotRunHooks hooks = RunHooks();
  try {
    StorePrepress(profile);
    LoadParameters(plot.Parameters, PrinterName->Text(), profile);
    hooks.progress(0);
    if (RunKnifeWayLayout(plot, RunInputs(), hooks)) {
      const TParameters& p = plot.Parameters;
      const int32_t media_length = p.MediaHeightAuto ? FAutoMediaHeight : p.MediaHeight;
      canvas.pen().color = kKnifeWayColor;
      canvas.pen().style = graphics::PenStyle::Solid;
      canvas.pen().width = 1;
      DrawKnifeWay(canvas, plot, media_length);
    }
  } catch (const UserAgentError&) {
    throw;  // reported where it happened; it ends the run
  } catch (const std::exception& e) {
    ShowMessageDialog(e.what());
  }
  // The preview's polylines are a nicety: failing them undoes nothing the run did.
  Silently<std::exception>([&] { FlattenForPreview(); });
  hooks.progress(0);
}

void TqPlotFm4::DrawHHClick() {
  DrawKnifeWayOn(*PreviewSheet->Canvas());
  PreviewSheet->Invalidate();
}

}  // namespace norv
