/*
 * Shows the module's about box and opens its help page. The constructor reads the address and the
 * opener program from the ini file once, then builds the labels and buttons from them.
 * IsWebAddress decides both whether the Help button is enabled and whether a click starts the
 * opener. RunAboutBox is the entry: it creates, translates and shows the form inside Silently.
 */
#include "module/about/conf_form.h"

#include <memory>

#include "module/controls/form_builder.h"
#include "module/controls/norv_dialogs.h"
#include "module/controls/silently.h"
#include "module/translate/translate_form.h"
#include "platform/files/run_folder.h"
#include "platform/ini/ini_file.h"
#include "platform/process/process.h"

#ifndef NORV_MODULE_VERSION
#error "the build defines NORV_MODULE_VERSION"
#endif

namespace norv {

namespace {

constexpr int kClientWidth = 300;

ui::TLabel* AddLabel(TConfFm& form, const char* name, int top, const std::string& caption) {
  auto* label = forms::FormBuilder(form).Add<ui::TLabel>(form, name);
  // Only the width is fixed here; the label keeps the height it was created with.
  label->SetBounds(20, top, 260, label->Height());
  label->SetCaption(caption);
  return label;
}

ui::TButton* AddButton(TConfFm& form, const char* name, int left, int top,
                       const std::string& caption) {
  return forms::FormBuilder(form).Button(form, name, {left, top, 75, 25}, caption);
}

}  // namespace

std::string_view ModuleVersion() {
  return NORV_MODULE_VERSION;
}

bool IsWebAddress(std::string_view address) {
  std::string_view rest;
  if (address.rfind("https://", 0) == 0) {
    rest = address.substr(8);
  } else if (address.rfind("http://", 0) == 0) {
    rest = address.substr(7);
  } else {
    return false;
  }
  if (rest.empty() || rest.front() == '/') return false;
  for (char c : address) {
    // The cast keeps bytes from 128 up, as in UTF-8 text, from turning negative where char is
    // signed and being refused as control characters.
    if (static_cast<unsigned char>(c) <= 32 || c == 127) return false;
  }
  return true;
}

NORV_UI_DEFINE_CLASS(TConfFm, ui::TForm)

TConfFm::TConfFm(ui::TComponent* owner) : ui::TForm(owner) {
  forms::SetUpDialog(*this, "ConfFm", "Norv", ui::TFormBorderStyle::bsSingle, ui::biSystemMenu);

  const ini::IniFile settings(files::MapPath(kHelpIni));
  help_address_ = settings.ReadString("Help", "Address", "");
  help_opener_ = settings.ReadString("Help", "Opener", kDefaultHelpOpener);

  LabelName = AddLabel(*this, "LabelName", 12, "NorvAICS51_Plotter");
  LabelName->Font()->SetStyle(ui::fsBold);
  LabelVersion = AddLabel(*this, "LabelVersion", 32, "Version " + std::string(ModuleVersion()));
  LabelAddress = AddLabel(*this, "LabelAddress", 52, help_address_);
  ButtonHelp = AddButton(*this, "ButtonHelp", 72, 80, "Help");
  ButtonHelp->SetEnabled(IsWebAddress(help_address_));
  ButtonHelp->OnClick = forms::Calls(*this, &TConfFm::ButtonHelpClick);
  ButtonOK = AddButton(*this, "ButtonOK", 153, 80, "OK");
  ButtonOK->SetModalResult(ui::mrOk);
  ButtonOK->SetDefault(true);
  // ButtonHelp was created first, so OK has to be moved to the front of the tab order.
  ButtonOK->SetTabOrder(0);
  SetClientWidth(kClientWidth);
  // 80 + 25 + 10 = 115; the 25 is the height set in AddButton and must change with it.
  SetClientHeight(ButtonOK->Top() + 25 + 10);

  OnCreate = forms::Calls(*this, &TConfFm::FormCreate);
  forms::CloseOnEscape(*this);
}

void TConfFm::FormCreate() {
  forms::PrepareDialog(*this);
}

void TConfFm::ButtonHelpClick() {
  if (!IsWebAddress(help_address_)) return;
  const process::StartResult r = process::StartProgram(help_opener_, {help_address_});
  // Only a failure to start is reported; what the opener does with the address afterwards is not
  // checked.
  if (!r.started) ShowMessageDialog("The help page could not be opened: " + r.error);
}

void RunAboutBox() {
  // The about box is not worth an error reaching the host.
  Silently([] {
    auto form = ui::CreateForm<TConfFm>();
    // Translation needs the finished controls, so it comes after CreateForm and before the box is
    // shown.
    TranslateFormByCode(*form);
    form->ShowModal();
  });
}

}  // namespace norv
