#include "module/time/time_config_form.h"

#include <string>
#include <tuple>
#include <utility>

#include "module/base/run_folder_paths.h"
#include "module/controls/control_values.h"
#include "module/controls/form_builder.h"
#include "module/controls/norv_dialogs.h"
#include "module/controls/silently.h"
#include "module/time/time_parameters.h"
#include "module/translate/message_table.h"
#include "module/translate/translate_form.h"
#include "platform/base/errors.h"

namespace norv::timing {

namespace {

constexpr int kRowTop = 22;
constexpr int kRowStep = 26;
constexpr int kEditLeft = 248;
constexpr int kEditWidth = 120;
constexpr int kEditHeight = 20;

// The message shown before the parameters are saved.
constexpr int kNextRunCaptionsRow = 9;
constexpr int kNextRunCaption = 10;

// One row of the group box: its label on the left, its edit right-aligned at
// the same height. The stored value is shown times `koef`.
std::pair<ui::TLabel*, TNorvNumericEdit*> AddRow(const forms::FormBuilder& build,
                                                 ui::TGroupBox& box, int index, const char* name,
                                                 const std::string& caption, double koef,
                                                 uint8_t decimals, double value) {
  const int top = kRowTop + index * kRowStep;
  auto* label = build.Place<ui::TLabel>(box, std::string("L") + name, {16, top + 3, 200, 13});
  label->SetCaption(caption);

  auto* edit = build.Place<TNorvNumericEdit>(box, name, {kEditLeft, top, kEditWidth, kEditHeight});
  edit->SetDecimal(decimals);
  edit->SetValueType(vtFloat);
  edit->SetEnableConvert(false);
  edit->SetKoef(koef);
  edit->SetValue(value);
  edit->SetTabStop(true);
  label->SetFocusControl(edit);
  return {label, edit};
}

}  // namespace

NORV_UI_DEFINE_CLASS(TTimeConfigFm, ui::TForm)

TTimeConfigFm::TTimeConfigFm(ui::TComponent* owner) : ui::TForm(owner) {
  forms::SetUpDialog(*this, "TimeConfigFm", "Norv", ui::TFormBorderStyle::bsSingle,
                     ui::biSystemMenu);
  SetKeyPreview(true);
  SetClientWidth(400);
  SetClientHeight(210);

  const forms::FormBuilder build(*this);
  GroupBox1 = build.Group(*this, "GroupBox1", {8, 8, 384, 158}, "Options");

  // The design values are what a fresh installation shows.
  const TTimeParameters& d = kTimeDialogDefaults;
  std::tie(LetUSK, etUSK) =
      AddRow(build, *GroupBox1, 0, "etUSK", "UP koefficient", 1.0, 4, d.etUSK);
  std::tie(LetDSK, etDSK) =
      AddRow(build, *GroupBox1, 1, "etDSK", "DOWN  koefficient", 1.0, 4, d.etDSK);
  // Micrometres shown as millimetres, milliseconds as seconds.
  std::tie(LetOFF, etOFF) =
      AddRow(build, *GroupBox1, 2, "etOFF", "Knife offset, mm", 0.001, 3, d.etOFF);
  std::tie(LetUD, etUD) = AddRow(build, *GroupBox1, 3, "etUD", "UP/DOWN speed", 0.001, 2, d.etUD);
  std::tie(LetCost, etCost) =
      AddRow(build, *GroupBox1, 4, "etCost", "Hour price", 1.0, 2, d.etCost);

  Button1 = build.Button(*this, "Button1", {232, 176, 75, 25}, "OK", ui::mrOk);
  Button1->SetDefault(true);
  Button1->OnClick = forms::Calls(*this, &TTimeConfigFm::Button1Click);
  Button2 = build.Button(*this, "Button2", {316, 176, 75, 25}, "Cancel", ui::mrCancel);

  OnCreate = forms::Calls(*this, &TTimeConfigFm::FormCreate);
  OnKeyPress = [this](ui::TObject*, ui::Char& key) { FormKeyPress(key); };
}

void TTimeConfigFm::FormCreate() {
  forms::PrepareDialog(*this);
  TranslateFormByCode(*this);
  // A missing file or key leaves the design value; so does a file that
  // cannot be read, as for the estimate.
  Silently<Error>([&] {
    SaveLoadControlValues(*this, std::string(kTimeConfigIni), std::string(kTimeSection), false,
                          false);
  });
}

void TTimeConfigFm::FormKeyPress(ui::Char& key) {
  if (key == 27) Close();
}

void TTimeConfigFm::Button1Click() {
  const auto& row = Messages().ProgressCaptions[kNextRunCaptionsRow];
  ShowMessageDialog(kNextRunCaption < static_cast<int>(row.size()) ? row[kNextRunCaption] : "");
  try {
    SaveLoadControlValues(*this, std::string(kTimeConfigIni), std::string(kTimeSection), false,
                          true);
  } catch (const Error& e) {
    // The dialog closes all the same; the user must learn that nothing was kept.
    ShowMessageDialog(e.what());
  }
}

void ShowTimeConfigDialog() {
  auto form = ui::CreateForm<TTimeConfigFm>();
  form->ShowModal();
}

}  // namespace norv::timing
