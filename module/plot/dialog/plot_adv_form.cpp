/*
 * Builds a plotter options dialog in code and keeps some of its fields in step with each other.
 * The constructor creates the controls with their starting values and only then attaches the event
 * handlers. The creation handler fills a list with the section names of a presets ini file, and a
 * click on an entry uses its text as the section to read, overwriting the command fields, both
 * scale factors and three of the check boxes. While the lock is ticked, the two scale factors
 * mirror each other. The ini file is only read here, and the edited values stay in the controls.
 */
#include "module/plot/dialog/plot_adv_form.h"

#include "module/base/run_folder_paths.h"
#include "module/controls/form_builder.h"
#include "module/controls/silently.h"
#include "platform/files/run_folder.h"
#include "platform/ini/ini_file.h"

namespace norv {

namespace {

using forms::NumericSpec;

// The page control sets both sizes: 8 + 404 + 8 gives the width of 420. In height it ends at 288,
// and the buttons run from 296 to 321, which leaves 9 below them.
constexpr int kClientWidth = 420;
constexpr int kClientHeight = 330;
constexpr int kEditWidth = 90;
constexpr int kEditHeight = 21;

// Places a text field in the column at x = 150 that the numeric fields also use, so only the top
// varies. The text given is what the field holds until the user or a preset replaces it.
ui::TEdit* AddEdit(const forms::FormBuilder& build, ui::TWinControl& parent, const char* name,
                   int top, const char* text) {
  auto* edit = build.Place<ui::TEdit>(parent, name, {150, top, kEditWidth, kEditHeight});
  edit->SetText(text);
  edit->SetTabStop(true);
  return edit;
}

}  // namespace

// Returns section names exactly as the ini file spells them, because the click handler later
// passes the chosen text back as a section name.
std::vector<std::string> ReadManufacturerPresets() {
  std::vector<std::string> names;
  // Presets that cannot be read leave the list empty; the fields are still there to fill.
  Silently<std::exception>([&] {
    const ini::IniFile presets(files::MapPath(kPlotManufacturersIni));
    names = presets.ReadSections();
  });
  return names;
}

NORV_UI_DEFINE_CLASS(TPlotAdvFm, ui::TForm)

TPlotAdvFm::TPlotAdvFm(ui::TComponent* owner) : ui::TForm(owner) {
  forms::SetUpDialog(*this, "PlotAdvFm", "Options", ui::TFormBorderStyle::bsSingle,
                     ui::biSystemMenu);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);

  const forms::FormBuilder build(*this);
  PageControl1 = build.Place<ui::TPageControl>(*this, "PageControl1", {8, 8, 404, 280});
  TabSheet1 = build.Tab(*PageControl1, "TabSheet1", "Plotter parameters");
  TabSheet2 = build.Tab(*PageControl1, "TabSheet2", "HPGL comands");
  TabSheet3 = build.Tab(*PageControl1, "TabSheet3", "Manufacturers");

  // Plotter parameters: the knife, the media, the scale compensation and
  // where the origin is.
  GroupBox1 = build.Group(*TabSheet1, "GroupBox1", {8, 4, 380, 48}, "Knife");
  Label1 = build.Label(*GroupBox1, "Label1", 12, 22, "Offset, mm");
  KnifeOffset = build.Numeric(*GroupBox1, "KnifeOffset", {150, 18, kEditWidth, kEditHeight},
                              NumericSpec{.decimals = 2});

  GroupBox2 = build.Group(*TabSheet1, "GroupBox2", {8, 56, 380, 190}, "Plotter");
  Label2 = build.Label(*GroupBox2, "Label2", 12, 20, "Sheet size");
  Label3 = build.Label(*GroupBox2, "Label3", 100, 20, "Width");
  MediaWidth = build.Numeric(*GroupBox2, "MediaWidth", {150, 16, kEditWidth, kEditHeight},
                             NumericSpec{.min = 10, .max = 3000, .value = 1000, .convert = true});
  Label4 = build.Label(*GroupBox2, "Label4", 100, 46, "Length");
  MediaHeight = build.Numeric(*GroupBox2, "MediaHeight", {150, 42, kEditWidth, kEditHeight},
                              NumericSpec{.min = 10, .max = 25000, .value = 1000, .convert = true});
  // The sheet is kept in whole millimetres, whatever unit the plot dialog shows.
  UnitMediaWidth = build.Label(*GroupBox2, "UnitMediaWidth", 150 + kEditWidth + 4, 20, "mm");
  UnitMediaHeight = build.Label(*GroupBox2, "UnitMediaHeight", 150 + kEditWidth + 4, 46, "mm");
  MediaHeightAuto = build.Check(*GroupBox2, "MediaHeightAuto", {272, 44, 100, 17}, "Auto");
  Label5 = build.Label(*GroupBox2, "Label5", 12, 76, "Scale compensation");
  Label6 = build.Label(*GroupBox2, "Label6", 130, 76, "DX");
  // Both factors start at 100, so the ticked lock begins with an equal pair. Keep the range and
  // decimals the same for both, since either value can be copied into the other.
  ScaleFactorX = build.Numeric(*GroupBox2, "ScaleFactorX", {150, 72, kEditWidth, kEditHeight},
                               NumericSpec{.min = 10, .max = 1000, .value = 100, .decimals = 2});
  Label7 = build.Label(*GroupBox2, "Label7", 130, 102, "DY");
  ScaleFactorY = build.Numeric(*GroupBox2, "ScaleFactorY", {150, 98, kEditWidth, kEditHeight},
                               NumericSpec{.min = 10, .max = 1000, .value = 100, .decimals = 2});
  // Ticked as a printer that was never configured reads them.
  ScaleFactorLock = build.Check(*GroupBox2, "ScaleFactorLock", {250, 86, 110, 17}, "Lock", true);
  RotateAxis = build.Check(*GroupBox2, "RotateAxis", {12, 130, 360, 17},
                           "Rotate axis (origin on the right)", true);
  UseTARN = build.Check(*GroupBox2, "UseTARN", {12, 156, 360, 17},
                        "Use TARN for output (set \"print to file\" first)");

  // HPGL commands: the dialect of the plotter.
  GroupBox3 = build.Group(*TabSheet2, "GroupBox3", {8, 4, 380, 240}, "Plotter comands");
  Label8 = build.Label(*GroupBox3, "Label8", 12, 22, "Initialization");
  HPGLIN = AddEdit(build, *GroupBox3, "HPGLIN", 18, "IN;");
  Label9 = build.Label(*GroupBox3, "Label9", 12, 48, "Carriage UP");
  HPGLPU = AddEdit(build, *GroupBox3, "HPGLPU", 44, "PU");
  Label10 = build.Label(*GroupBox3, "Label10", 12, 74, "Carriage DOWN");
  HPGLPD = AddEdit(build, *GroupBox3, "HPGLPD", 70, "PD");
  Label11 = build.Label(*GroupBox3, "Label11", 12, 100, "End");
  HPGLEND = AddEdit(build, *GroupBox3, "HPGLEND", 96, "");
  Label12 = build.Label(*GroupBox3, "Label12", 12, 126, "Divider");
  HPGLDEV = AddEdit(build, *GroupBox3, "HPGLDEV", 122, ",");
  Label13 = build.Label(*GroupBox3, "Label13", 12, 152, "Terminator");
  HPGLTERM = AddEdit(build, *GroupBox3, "HPGLTERM", 148, ";");
  OneComandPerCurve = build.Check(*GroupBox3, "OneComandPerCurve", {12, 182, 360, 17},
                                  "Use one comand for one path", true);
  WriteEndOnRollDown =
      build.Check(*GroupBox3, "WriteEndOnRollDown", {12, 206, 360, 17}, "Write END on roll down");

  HPGLMANUFLIST = build.Place<ui::TListBox>(*TabSheet3, "HPGLMANUFLIST", {8, 8, 380, 236});
  HPGLMANUFLIST->SetTabStop(true);

  // The buttons carry modal results rather than click handlers, so nothing in this class runs to
  // store the fields on OK or restore them on Cancel.
  ButtonOK = build.Button(*this, "ButtonOK", {256, 296, 75, 25}, "OK", ui::mrOk);
  ButtonCancel = build.Button(*this, "ButtonCancel", {337, 296, 75, 25}, "Cancel", ui::mrCancel);
  PageControl1->SetActivePageIndex(0);

  using forms::Calls;
  // Handlers are attached after every control exists, because they reach across tabs: a preset
  // click writes to fields on the first two pages.
  HPGLMANUFLIST->OnClick = Calls(*this, &TPlotAdvFm::HPGLMANUFLISTClick);
  ScaleFactorLock->OnClick = Calls(*this, &TPlotAdvFm::ScaleFactorLockClick);
  MediaHeightAuto->OnClick = Calls(*this, &TPlotAdvFm::ScaleFactorLockClick);
  ScaleFactorX->OnChange = Calls(*this, &TPlotAdvFm::ScaleFactorXChange);
  ScaleFactorY->OnChange = Calls(*this, &TPlotAdvFm::ScaleFactorYChange);
  OnCreate = Calls(*this, &TPlotAdvFm::FormCreate);
  forms::CloseOnEscape(*this);
}

void TPlotAdvFm::FormCreate() {
  forms::PrepareDialog(*this);
  HPGLMANUFLIST->Items()->Assign(ReadManufacturerPresets());
}

void TPlotAdvFm::HPGLMANUFLISTClick() {
  // A preset that cannot be read leaves what was set so far.
  Silently<std::exception>([&] {
    std::string name;
    const int index = HPGLMANUFLIST->ItemIndex();
    // With no selection the index is negative, so the check keeps Strings from being called with
    // it; name then stays empty and the reads below still run.
    if (index >= 0 && index < HPGLMANUFLIST->Items()->Count()) {
      name = HPGLMANUFLIST->Items()->Strings(index);
    }
    // The file is opened anew on each click, so values come from its present contents, while the
    // list keeps the names read at creation.
    const ini::IniFile presets(files::MapPath(kPlotManufacturersIni));
    HPGLIN->SetText(presets.ReadString(name, "IN", "IN;"));
    HPGLPU->SetText(presets.ReadString(name, "PU", "PU"));
    HPGLPD->SetText(presets.ReadString(name, "PD", "PD"));
    HPGLEND->SetText(presets.ReadString(name, "END", ""));
    // The fallbacks here are separate from the constructor's starting values. A preset without DEV
    // clears the divider, although the dialog opens with a comma; likewise one without OCPC
    // unticks a box that starts ticked.
    HPGLDEV->SetText(presets.ReadString(name, "DEV", ""));
    HPGLTERM->SetText(presets.ReadString(name, "TERM", ";"));
    // One SCALE entry serves both axes: 98 puts 98 in each. Both assignments are needed because
    // the lock may be off, and with it on the mirrored value is the same.
    ScaleFactorX->SetValue(presets.ReadFloat(name, "SCALE", 100));
    ScaleFactorY->SetValue(presets.ReadFloat(name, "SCALE", 100));
    RotateAxis->SetChecked(presets.ReadBool(name, "ROTATE_AXIS", true));
    OneComandPerCurve->SetChecked(presets.ReadBool(name, "OCPC", false));
    WriteEndOnRollDown->SetChecked(presets.ReadBool(name, "WriteEnd", false));
  });
}

// Ticking the lock makes DX win: with 100 and 98, DY becomes 100. Unticking leaves both values
// alone.
void TPlotAdvFm::ScaleFactorLockClick() {
  if (ScaleFactorLock->Checked()) ScaleFactorY->SetValue(ScaleFactorX->Value());
}

// Setting DY here can call the handler below, which sets DX to the value it already has. The
// exchange ends only if setting an equal value raises no further change event.
void TPlotAdvFm::ScaleFactorXChange() {
  if (ScaleFactorLock->Checked()) ScaleFactorY->SetValue(ScaleFactorX->Value());
}

// The mirror of the handler above, so under the lock the factor edited last decides both.
void TPlotAdvFm::ScaleFactorYChange() {
  if (ScaleFactorLock->Checked()) ScaleFactorX->SetValue(ScaleFactorY->Value());
}

}  // namespace norv
