/*
 * Builds and runs small modal dialogs for messages, questions and input. Each Show procedure gets
 * a form from NewDialog, places a label, buttons and perhaps an edit on it, fits the client height
 * to the last button and blocks in ShowModal until the dialog ends. Component names tie the pieces
 * together: the countdown and the methods that answer a dialog from code find controls by the
 * names given at creation. The unique_ptr frees the form, with the controls it owns, when the
 * procedure returns.
 */
#include "module/controls/norv_dialogs.h"

#include "module/controls/form_builder.h"
#include "module/translate/message_table.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"
#include "platform/ui/user_input.h"

namespace norv {

namespace {

constexpr int kClientWidth = 300;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
// The No button ends the dialog as Escape and the close box do.
constexpr ui::TModalResult kNoResult = ui::mrCancel;

// The callers below fix the meaning of the index: 0 is Yes, 1 is No and 2 is OK.
const std::string& Caption(int index) {
  return Messages().ButtonCaptions[static_cast<size_t>(index)];
}
const std::string& OkCaption() {
  return Caption(2);
}

// The message text: 260 wide, wrapped and centred, then sized to its text
// and centred on the 300-pixel client area.
ui::TLabel* AddMessageLabel(TDialogFm& form, const std::string& text) {
  auto* label = forms::FormBuilder(form).Add<ui::TLabel>(form, "lblText");
  label->SetBounds(20, 10, 260, label->Height());
  label->SetWordWrap(true);
  label->SetAlignment(ui::TAlignment::taCenter);
  label->SetCaption(text);
  label->SetAutoSize(true);
  label->SetLeft(kClientWidth / 2 - label->Width() / 2);
  return label;
}

ui::TButton* AddButton(TDialogFm& form, const std::string& name, const std::string& caption,
                       int left, int top, ui::TModalResult result) {
  return forms::FormBuilder(form).Button(form, name, {left, top, kButtonWidth, kButtonHeight},
                                         caption, result);
}

std::unique_ptr<TDialogFm> NewDialog() {
  auto form = ui::CreateForm<TDialogFm>();
  form->CanCloseForm = true;
  form->SetClientWidth(kClientWidth);
  return form;
}

// Returns the first match in the form's component order, or null when the dialog has no such
// button.
ui::TButton* ButtonWithResult(TDialogFm& form, ui::TModalResult result) {
  for (int i = 0; i < form.ComponentCount(); ++i) {
    auto* b = dynamic_cast<ui::TButton*>(form.Components(i));
    if (b != nullptr && b->ModalResult() == result) return b;
  }
  return nullptr;
}

}  // namespace

NORV_UI_DEFINE_CLASS(TDialogFm, ui::TForm)

TDialogFm::TDialogFm(ui::TComponent* owner) : ui::TForm(owner) {
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetBorderIcons(ui::biSystemMenu);
  SetCaption("Norv");
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  SetPosition(ui::TPosition::poScreenCenter);
  SetColor(ui::clBtnFace);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  OnCreate = forms::Calls(*this, &TDialogFm::FormCreate);
  forms::CloseOnEscape(*this);
  // The flag is read at each close attempt, not copied here, so the countdown can release a dialog
  // that is already showing.
  OnCloseQuery = [this](ui::TObject*, bool& can_close) { can_close = CanCloseForm; };
}

void TDialogFm::FormCreate() {
  // Growing is off, so the extra pixel is not added to the client height that each Show procedure
  // works out itself.
  forms::PrepareDialog(*this, false);
}

// For 3 seconds TimeLeft starts at 4; the immediate step makes it 3 and shows "4", and the fourth
// timer tick brings it to -1, which restores the OK caption and lets the form close. The button is
// found by name, so the Yes button of a question must also be called btnOK.
void TDialogFm::CountdownStep() {
  TimeLeft -= 1;
  auto* ok = dynamic_cast<ui::TButton*>(FindComponent("btnOK"));
  if (ok == nullptr) return;
  if (TimeLeft >= 0) {
    ok->SetCaption(std::to_string(TimeLeft + 1));
  } else {
    ok->SetCaption(OkCaption());
    CanCloseForm = true;
  }
}

ui::TAnswerKind TDialogFm::AnswerKind() const {
  // The edit is tested first, then btnNo, which only a question has; what remains is a plain
  // message.
  if (FindComponent("edtInput") != nullptr) return ui::TAnswerKind::Input;
  if (FindComponent("btnNo") != nullptr) return ui::TAnswerKind::Question;
  return ui::TAnswerKind::Message;
}

std::string TDialogFm::AnswerText() const {
  for (const char* name : {"lblText", "lblPrompt"}) {
    if (const auto* label = dynamic_cast<const ui::TLabel*>(FindComponent(name))) {
      return label->Caption();
    }
  }
  return {};
}

// Works by pressing the real button, so the close rules still apply. An answer that does not fit
// the dialog returns false: Ok to a question finds nothing, because its first button carries
// mrYes.
bool TDialogFm::ApplyAnswer(const ui::UserAnswer& answer) {
  ui::TButton* button = nullptr;
  switch (answer.kind) {
    case ui::UserAnswer::Kind::Yes:
      button = ButtonWithResult(*this, ui::mrYes);
      break;
    case ui::UserAnswer::Kind::No:
      button = ButtonWithResult(*this, kNoResult);
      break;
    case ui::UserAnswer::Kind::Ok:
      button = ButtonWithResult(*this, ui::mrOk);
      break;
    case ui::UserAnswer::Kind::Text: {
      auto* edit = dynamic_cast<ui::TEdit*>(FindComponent("edtInput"));
      if (edit == nullptr) return false;
      // The text must be in place before the click, since ShowInputDialog reads the edit once the
      // modal loop has ended.
      ui::input::SetEditText(*edit, answer.text);
      button = ButtonWithResult(*this, ui::mrOk);
      break;
    }
  }
  return button != nullptr && ui::input::Click(*button);
}

bool ShowMessageDialog(const std::string& text) {
  auto form = NewDialog();
  ui::TLabel* label = AddMessageLabel(*form, text);
  ui::TButton* ok = AddButton(*form, "btnOK", OkCaption(), 113, label->Height() + 30, ui::mrOk);
  ok->SetTabOrder(0);
  // Leaves 6 pixels below the button: a label 13 high puts the button at 43 and makes the client
  // area 43 + 25 + 6 = 74.
  form->SetClientHeight(ok->Top() + kButtonHeight + 6);
  // Reported before ShowModal, which does not return until the dialog is over.
  ui::Application().MessageShown(form->Caption(), text);
  return form->ShowModal() == ui::mrOk;
}

int32_t ShowButtonDialog(const std::string& text, const std::string& caption, int32_t buttons,
                         int32_t seconds) {
  auto form = NewDialog();
  form->SetCaption(caption);
  ui::TLabel* label = AddMessageLabel(*form, text);
  const int top = label->Height() + 30;
  ui::TButton* last = nullptr;
  if (buttons <= 1) {
    last = AddButton(*form, "btnOK", OkCaption(), 113, top, ui::mrOk);
    last->SetTabOrder(0);
  } else {
    // The pair is centred: 72 + 75 ends at 147, the second button runs from 153 to 228, and 72
    // pixels remain on the right of the 300.
    AddButton(*form, "btnOK", Caption(0), 72, top, ui::mrYes)->SetTabOrder(0);
    last = AddButton(*form, "btnNo", Caption(1), 153, top, kNoResult);
  }
  if (seconds > 0) {
    form->CanCloseForm = false;
    // Owned by the form and so freed with it, which keeps the plain dialog pointer in the timer's
    // handler valid.
    auto* timer = forms::FormBuilder(*form).Own<ui::TTimer>("CountdownTimer");
    timer->SetInterval(1000);
    TDialogFm* dialog = form.get();
    timer->SetOnTimer([dialog](ui::TObject*) { dialog->CountdownStep(); });
    timer->SetEnabled(true);
    form->TimeLeft = seconds + 1;
    form->CountdownStep();
  }
  form->SetClientHeight(last->Top() + kButtonHeight + 6);
  ui::Application().MessageShown(form->Caption(), text);
  return form->ShowModal();
}

std::string ShowInputDialog(const std::string& caption, const std::string& prompt,
                            const std::string& default_text) {
  auto form = NewDialog();
  form->SetCaption(caption);
  const forms::FormBuilder build(*form);
  auto* label = build.Add<ui::TLabel>(*form, "lblPrompt");
  label->SetBounds(20, 10, 260, label->Height());
  label->SetWordWrap(false);
  label->SetAlignment(ui::TAlignment::taLeftJustify);
  label->SetCaption(prompt);
  label->SetAutoSize(true);
  auto* edit = build.Add<ui::TEdit>(*form, "edtInput");
  edit->SetBounds(20, 30, 260, edit->Height());
  edit->SetText(default_text);
  ui::TButton* ok =
      AddButton(*form, "btnOK", OkCaption(), 113, edit->Top() + edit->Height() + 10, ui::mrOk);
  ok->SetTabOrder(0);
  // A question, not news: its prompt is not echoed on the terminal.
  form->SetClientHeight(ok->Top() + kButtonHeight + 10);
  // The empty text stands both for a cancelled dialog and for OK on an emptied edit; a caller
  // cannot tell them apart.
  if (form->ShowModal() == ui::mrOk) return edit->Text();
  return {};
}

}  // namespace norv
