#include "module/about/conf_form.h"

#include <memory>

#include "module/controls/norv_dialogs.h"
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
  auto* label = new ui::TLabel(&form);
  label->SetName(name);
  label->SetParent(&form);
  label->SetBounds(20, top, 260, label->Height());
  label->SetCaption(caption);
  return label;
}

ui::TButton* AddButton(TConfFm& form, const char* name, int left, int top,
                       const std::string& caption) {
  auto* button = new ui::TButton(&form);
  button->SetName(name);
  button->SetParent(&form);
  button->SetBounds(left, top, 75, 25);
  button->SetCaption(caption);
  return button;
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
    if (static_cast<unsigned char>(c) <= 32 || c == 127) return false;
  }
  return true;
}

NORV_UI_DEFINE_CLASS(TConfFm, ui::TForm)

TConfFm::TConfFm(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("ConfFm");
  SetCaption("Norv");
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetBorderIcons(ui::biSystemMenu);
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  SetPosition(ui::TPosition::poScreenCenter);

  const ini::IniFile settings(files::MapPath(kHelpIni));
  help_address_ = settings.ReadString("Help", "Address", "");
  help_opener_ = settings.ReadString("Help", "Opener", kDefaultHelpOpener);

  LabelName = AddLabel(*this, "LabelName", 12, "NorvAICS51_Plotter");
  LabelName->Font()->SetStyle(ui::fsBold);
  LabelVersion = AddLabel(*this, "LabelVersion", 32, "Version " + std::string(ModuleVersion()));
  LabelAddress = AddLabel(*this, "LabelAddress", 52, help_address_);
  ButtonHelp = AddButton(*this, "ButtonHelp", 72, 80, "Help");
  ButtonHelp->SetEnabled(IsWebAddress(help_address_));
  ButtonHelp->OnClick = [this](ui::TObject*) { ButtonHelpClick(); };
  ButtonOK = AddButton(*this, "ButtonOK", 153, 80, "OK");
  ButtonOK->SetModalResult(ui::mrOk);
  ButtonOK->SetDefault(true);
  ButtonOK->SetTabOrder(0);
  SetClientWidth(kClientWidth);
  SetClientHeight(ButtonOK->Top() + 25 + 10);

  OnCreate = [this](ui::TObject*) { FormCreate(); };
  OnKeyPress = [this](ui::TObject*, ui::Char& key) {
    if (key == 27) Close();
  };
}

void TConfFm::FormCreate() {
  SetWindowExStyle(WindowExStyle() | ui::kWsExToolWindow);
  SetClientHeight(ClientHeight() + 1);
  SetKeyPreview(true);
}

void TConfFm::ButtonHelpClick() {
  if (!IsWebAddress(help_address_)) return;
  const process::StartResult r = process::StartProgram(help_opener_, {help_address_});
  if (!r.started) ShowMessageDialog("The help page could not be opened: " + r.error);
}

void RunAboutBox() {
  try {
    auto form = ui::CreateForm<TConfFm>();
    TranslateFormByCode(*form);
    form->ShowModal();
  } catch (...) {
    // The about box is not worth an error reaching the host.
  }
}

}  // namespace norv
