#include "module/plot/dialog/plot_form.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include "module/base/run_folder_paths.h"
#include "module/controls/control_values.h"
#include "module/controls/form_builder.h"
#include "module/controls/silently.h"
#include "module/plot/dialog/plot_form_p.h"
#include "module/plot/plot_settings.h"
#include "module/plot/plot_state.h"
#include "module/translate/language_files.h"
#include "module/translate/message_table.h"
#include "module/translate/translate_form.h"
#include "platform/files/run_folder.h"
#include "platform/format/number_text.h"
#include "platform/format/numbers.h"
#include "platform/ini/ini_file.h"
#include "platform/spooler/spooler.h"

namespace norv {

namespace plot_form_detail {

// Settings the dialog writes besides the control values: a failed write is
// the platform's concern and stops nothing.
void WriteSetting(std::string_view file, const std::function<void(ini::IniFile&)>& write) {
  // Creating the folder, opening the file and writing all sit inside the same protection, and the
  // folder comes first because a first run may not have one. If the callback throws midway, its
  // remaining writes are skipped.
  Silently<std::exception>([&] {
    ForceFolder(FileFolder(std::string(file)));
    ini::IniFile ini(files::MapPath(file));
    write(ini);
  });
}

// The checked at() turns a bad index into an exception; a negative one becomes a huge size_t and
// is caught the same way.
const std::string& PlotCaption(int index) {
  return Messages().ProgressCaptions[1].at(static_cast<size_t>(index));
}

}  // namespace plot_form_detail

namespace {

using plot_form_detail::Detached;
using plot_form_detail::kCommonSection;
using plot_form_detail::PlotCaption;

// The last entry of the printer list: no printer, the job goes to a file.
constexpr const char* kFilePrinter = "FILE";
constexpr const char* kNewProfile = "New Profile";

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

// The colour's swatch in the colour list: a black-bordered square.
void DrawColorSwatch(ui::TBitmap& swatch, int32_t color) {
  // The size has to match the 16 by 16 set on ImageList1 in CreateColorTab. The square from 2 to
  // 14 leaves a margin of two pixels on each side.
  swatch.SetSize(16, 16);
  graphics::Canvas& c = *swatch.Canvas();
  c.pen().color = graphics::kBlack;
  c.brush().color = color;
  c.brush().style = graphics::BrushStyle::Solid;
  c.Rectangle(graphics::Rect{2, 2, 14, 14});
}

}  // namespace

NORV_UI_DEFINE_CLASS(TqPlotFm4, ui::TForm)

// ------------------------------------------------------------------ opening

void TqPlotFm4::FormCreate() {
  forms::PrepareDialog(*this);
}

void TqPlotFm4::SetClientWidthForPreview() {
  // With the preview hidden the width is 8 + 330 + 8 = 346; with it shown, 300 + 8 are added,
  // which makes 654.
  int width = 2 * PageControl1->Left() + PageControl1->Width();
  if (GBPreview->Visible()) width += GBPreview->Width() + PageControl1->Left();
  SetClientWidth(width);
}

// A negative select means the last entry. The list is never left empty, so index 0 is valid even
// without a stored profile. The change event is off here: a caller that wants the chosen profile
// loaded has to call ProfileNameChange itself.
void TqPlotFm4::FillProfileNames(int select) {
  Detached<ui::TNotifyEvent> detached(ProfileName->OnChange);
  std::vector<std::string> names = ReadProfileNames();
  if (names.empty()) names.push_back(kNewProfile);
  ProfileName->Items()->Assign(names);
  ProfileName->SetItemIndex(select < 0 ? ProfileName->Items()->Count() - 1 : select);
}

void TqPlotFm4::FillDialog() {
  // Stops RedrawPreview while the dialog is half filled. Filling does not switch drawing back on.
  FCanDraw = 0;
  {
    Detached<ui::TNotifyEvent> detached(PrinterName->OnChange);
    PrinterName->Items()->Assign(spooler::PrinterNames());
    // Must stay the last entry: PrinterNameChange recognises printing to a file by this position
    // and not by the text.
    PrinterName->Items()->Add(kFilePrinter);

    const ini::IniFile printers(files::MapPath(kPlotStateIni));
    int selected = printers.ReadInteger(kCommonSection, "Selected", 0);
    // The stored index may come from a time with more printers. With two printers and the file
    // entry the count is 3, so a stored 3 falls back to 0.
    if (selected < 0 || selected >= PrinterName->Items()->Count()) selected = 0;
    PrinterName->SetItemIndex(selected);
    GBPreview->SetVisible(printers.ReadBool(kCommonSection, "ShowPreview", true));
    const std::string printer = PrinterName->Text();
    SaveToFile->SetChecked(!printer.empty() && printers.ReadBool(printer, "SaveToFile", false));

    FillProfileNames(-1);
  }
  // The change event was detached above, so the selected printer's settings are loaded by this
  // explicit call, once the profile list it searches is filled.
  PrinterNameChange();
  // Passing the form as sender asks for a redraw alone; the position fields are recomputed just
  // for AlignCB itself.
  AlignCBChange(this);

  ListColor->Items()->Clear();
  PageControl1->SetActivePageIndex(0);
  for (int i = 0; i < 4; ++i) ListColor->Columns()->Items(i)->SetCaption(PlotCaption(22 + i));
  SetClientWidthForPreview();
}

// Length of an extent as text in the display unit, cut to three decimals, with 10000 job units to
// the millimetre. In mm, a difference of 1234567 gives 123456.7, then 123456, then 123.456; in
// metres, 12345678 gives 1234.5678, then 1234, then 1.234. Subtracting as doubles avoids overflow
// between far apart coordinates.
std::string TqPlotFm4::SizeText(int32_t high, int32_t low) const {
  static constexpr std::array<double, 3> kUnitMm{1, 1000, 25.4};
  // A combo without a selection reports -1, which becomes 0 and so millimetres, instead of an
  // index outside the table.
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
  // The unit can change before the list is filled, for instance when the form is activated; then
  // there are no rows to update and the texts are written later by FillColorList.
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
  // Loads the selected profile into the Prepress tab again as the form opens, so the fields and
  // Parameters agree with the ini file.
  ProfileNameChange();
  if (PrinterName->CanFocus()) PrinterName->SetFocus();
}

void TqPlotFm4::FormActivate() {
  // Fields that cannot take the unit keep the one they show; the dialog
  // opens all the same.
  Silently<std::exception>([&] { epUnitsChange(); });
}

}  // namespace norv
