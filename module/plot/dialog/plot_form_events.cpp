#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include "module/base/run_folder_paths.h"
#include "module/controls/control_values.h"
#include "module/controls/norv_dialogs.h"
#include "module/controls/silently.h"
#include "module/plot/dialog/plot_adv_form.h"
#include "module/plot/dialog/plot_form.h"
#include "module/plot/dialog/plot_form_p.h"
#include "module/plot/job_layout.h"
#include "module/plot/output/output_channels.h"
#include "module/plot/plot_settings.h"
#include "module/plot/plot_state.h"
#include "module/translate/message_table.h"
#include "module/translate/translate_form.h"
#include "platform/base/errors.h"
#include "platform/files/run_folder.h"
#include "platform/format/number_text.h"
#include "platform/format/numbers.h"
#include "platform/ini/ini_file.h"
#include "platform/keyboard/keyboard.h"

namespace norv {

namespace {

using plot_form_detail::Detached;
using plot_form_detail::kCommonSection;
using plot_form_detail::PlotCaption;
using plot_form_detail::WriteSetting;

// Virtual keys that, mapped to their scan code and back, run Roll down or Go
// to origin (the letters R and Z in either case and on the Cyrillic layout).
constexpr std::array<uint32_t, 4> kRollDownKeys{82, 114, 202, 234};
constexpr std::array<uint32_t, 4> kGoToOriginKeys{90, 122, 223, 255};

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

}  // namespace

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

}  // namespace norv
