#include "module/plot/dialog/plot_adv_form.h"

#include "module/entry/run_folder_paths.h"
#include "module/plot/dialog/form_builder_p.h"
#include "platform/files/run_folder.h"
#include "platform/ini/ini_file.h"

namespace norv {

namespace {

using plot_forms::AddButton;
using plot_forms::AddCheck;
using plot_forms::AddGroup;
using plot_forms::AddLabel;
using plot_forms::AddNumeric;
using plot_forms::AddTab;
using plot_forms::NumericSpec;
using plot_forms::Place;

constexpr int kClientWidth = 420;
constexpr int kClientHeight = 330;
constexpr int kEditWidth = 90;
constexpr int kEditHeight = 21;

ui::TEdit* AddEdit(TPlotAdvFm& form, ui::TWinControl& parent, const char* name, int top,
                   const char* text) {
  auto* edit = Place<ui::TEdit>(form, parent, name, {150, top, kEditWidth, kEditHeight});
  edit->SetText(text);
  edit->SetTabStop(true);
  return edit;
}

}  // namespace

std::vector<std::string> ReadManufacturerPresets() {
  try {
    const ini::IniFile presets(files::MapPath(kPlotManufacturersIni));
    return presets.ReadSections();
  } catch (const std::exception&) {
    return {};
  }
}

NORV_UI_DEFINE_CLASS(TPlotAdvFm, ui::TForm)

TPlotAdvFm::TPlotAdvFm(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("PlotAdvFm");
  SetCaption("Options");
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetBorderIcons(ui::biSystemMenu);
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);

  PageControl1 = Place<ui::TPageControl>(*this, *this, "PageControl1", {8, 8, 404, 280});
  TabSheet1 = AddTab(*this, *PageControl1, "TabSheet1", "Plotter parameters");
  TabSheet2 = AddTab(*this, *PageControl1, "TabSheet2", "HPGL comands");
  TabSheet3 = AddTab(*this, *PageControl1, "TabSheet3", "Manufacturers");

  // Plotter parameters: the knife, the media, the scale compensation and
  // where the origin is.
  GroupBox1 = AddGroup(*this, *TabSheet1, "GroupBox1", {8, 4, 380, 48}, "Knife");
  Label1 = AddLabel(*this, *GroupBox1, "Label1", 12, 22, "Offset, mm");
  KnifeOffset = AddNumeric(*this, *GroupBox1, "KnifeOffset", {150, 18, kEditWidth, kEditHeight},
                           NumericSpec{0, 0, 0, 2, vtFloat, false});

  GroupBox2 = AddGroup(*this, *TabSheet1, "GroupBox2", {8, 56, 380, 190}, "Plotter");
  Label2 = AddLabel(*this, *GroupBox2, "Label2", 12, 20, "Sheet size");
  Label3 = AddLabel(*this, *GroupBox2, "Label3", 100, 20, "Width");
  MediaWidth = AddNumeric(*this, *GroupBox2, "MediaWidth", {150, 16, kEditWidth, kEditHeight},
                          NumericSpec{10, 3000, 1000, 0, vtFloat, true});
  Label4 = AddLabel(*this, *GroupBox2, "Label4", 100, 46, "Length");
  MediaHeight = AddNumeric(*this, *GroupBox2, "MediaHeight", {150, 42, kEditWidth, kEditHeight},
                           NumericSpec{10, 25000, 1000, 0, vtFloat, true});
  MediaHeightAuto = AddCheck(*this, *GroupBox2, "MediaHeightAuto", {250, 44, 110, 17}, "Auto");
  Label5 = AddLabel(*this, *GroupBox2, "Label5", 12, 76, "Scale compensation");
  Label6 = AddLabel(*this, *GroupBox2, "Label6", 130, 76, "DX");
  ScaleFactorX = AddNumeric(*this, *GroupBox2, "ScaleFactorX", {150, 72, kEditWidth, kEditHeight},
                            NumericSpec{10, 1000, 100, 2, vtFloat, false});
  Label7 = AddLabel(*this, *GroupBox2, "Label7", 130, 102, "DY");
  ScaleFactorY = AddNumeric(*this, *GroupBox2, "ScaleFactorY", {150, 98, kEditWidth, kEditHeight},
                            NumericSpec{10, 1000, 100, 2, vtFloat, false});
  // Ticked as a printer that was never configured reads them.
  ScaleFactorLock =
      AddCheck(*this, *GroupBox2, "ScaleFactorLock", {250, 86, 110, 17}, "Lock", true);
  RotateAxis = AddCheck(*this, *GroupBox2, "RotateAxis", {12, 130, 360, 17},
                        "Rotate axis (origin on the right)", true);
  UseTARN = AddCheck(*this, *GroupBox2, "UseTARN", {12, 156, 360, 17},
                     "Use TARN for output (set \"print to file\" first)");

  // HPGL commands: the dialect of the plotter.
  GroupBox3 = AddGroup(*this, *TabSheet2, "GroupBox3", {8, 4, 380, 240}, "Plotter comands");
  Label8 = AddLabel(*this, *GroupBox3, "Label8", 12, 22, "Initialization");
  HPGLIN = AddEdit(*this, *GroupBox3, "HPGLIN", 18, "IN;");
  Label9 = AddLabel(*this, *GroupBox3, "Label9", 12, 48, "Carriage UP");
  HPGLPU = AddEdit(*this, *GroupBox3, "HPGLPU", 44, "PU");
  Label10 = AddLabel(*this, *GroupBox3, "Label10", 12, 74, "Carriage DOWN");
  HPGLPD = AddEdit(*this, *GroupBox3, "HPGLPD", 70, "PD");
  Label11 = AddLabel(*this, *GroupBox3, "Label11", 12, 100, "End");
  HPGLEND = AddEdit(*this, *GroupBox3, "HPGLEND", 96, "");
  Label12 = AddLabel(*this, *GroupBox3, "Label12", 12, 126, "Divider");
  HPGLDEV = AddEdit(*this, *GroupBox3, "HPGLDEV", 122, ",");
  Label13 = AddLabel(*this, *GroupBox3, "Label13", 12, 152, "Terminator");
  HPGLTERM = AddEdit(*this, *GroupBox3, "HPGLTERM", 148, ";");
  OneComandPerCurve = AddCheck(*this, *GroupBox3, "OneComandPerCurve", {12, 182, 360, 17},
                               "Use one comand for one path", true);
  WriteEndOnRollDown = AddCheck(*this, *GroupBox3, "WriteEndOnRollDown", {12, 206, 360, 17},
                                "Write END on roll down");

  HPGLMANUFLIST = Place<ui::TListBox>(*this, *TabSheet3, "HPGLMANUFLIST", {8, 8, 380, 236});
  HPGLMANUFLIST->SetTabStop(true);

  ButtonOK = AddButton(*this, *this, "ButtonOK", {256, 296, 75, 25}, "OK", ui::mrOk);
  ButtonCancel =
      AddButton(*this, *this, "ButtonCancel", {337, 296, 75, 25}, "Cancel", ui::mrCancel);
  PageControl1->SetActivePageIndex(0);

  HPGLMANUFLIST->OnClick = [this](ui::TObject*) { HPGLMANUFLISTClick(); };
  ScaleFactorLock->OnClick = [this](ui::TObject*) { ScaleFactorLockClick(); };
  MediaHeightAuto->OnClick = [this](ui::TObject*) { ScaleFactorLockClick(); };
  ScaleFactorX->OnChange = [this](ui::TObject*) { ScaleFactorXChange(); };
  ScaleFactorY->OnChange = [this](ui::TObject*) { ScaleFactorYChange(); };
  OnCreate = [this](ui::TObject*) { FormCreate(); };
  OnKeyPress = [this](ui::TObject*, ui::Char& key) {
    if (key == 27) Close();
  };
}

void TPlotAdvFm::FormCreate() {
  plot_forms::PrepareDialog(*this);
  HPGLMANUFLIST->Items()->Assign(ReadManufacturerPresets());
}

void TPlotAdvFm::HPGLMANUFLISTClick() {
  try {
    std::string name;
    const int index = HPGLMANUFLIST->ItemIndex();
    if (index >= 0 && index < HPGLMANUFLIST->Items()->Count()) {
      name = HPGLMANUFLIST->Items()->Strings(index);
    }
    const ini::IniFile presets(files::MapPath(kPlotManufacturersIni));
    HPGLIN->SetText(presets.ReadString(name, "IN", "IN;"));
    HPGLPU->SetText(presets.ReadString(name, "PU", "PU"));
    HPGLPD->SetText(presets.ReadString(name, "PD", "PD"));
    HPGLEND->SetText(presets.ReadString(name, "END", ""));
    HPGLDEV->SetText(presets.ReadString(name, "DEV", ""));
    HPGLTERM->SetText(presets.ReadString(name, "TERM", ";"));
    ScaleFactorX->SetValue(presets.ReadFloat(name, "SCALE", 100));
    ScaleFactorY->SetValue(presets.ReadFloat(name, "SCALE", 100));
    RotateAxis->SetChecked(presets.ReadBool(name, "ROTATE_AXIS", true));
    OneComandPerCurve->SetChecked(presets.ReadBool(name, "OCPC", false));
    WriteEndOnRollDown->SetChecked(presets.ReadBool(name, "WriteEnd", false));
  } catch (const std::exception&) {
    // A preset that cannot be read leaves what was set so far.
  }
}

void TPlotAdvFm::ScaleFactorLockClick() {
  if (ScaleFactorLock->Checked()) ScaleFactorY->SetValue(ScaleFactorX->Value());
}

void TPlotAdvFm::ScaleFactorXChange() {
  if (ScaleFactorLock->Checked()) ScaleFactorY->SetValue(ScaleFactorX->Value());
}

void TPlotAdvFm::ScaleFactorYChange() {
  if (ScaleFactorLock->Checked()) ScaleFactorX->SetValue(ScaleFactorY->Value());
}

}  // namespace norv
