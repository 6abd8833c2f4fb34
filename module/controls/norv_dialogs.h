// The module's message, question and input dialogs: a small form of its own
// (TDialogFm) built at run time, with button captions from the message
// table. A question can count down a number of seconds during which it
// cannot be closed. Each procedure shows its form modally and frees it
// before it returns.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/form.h"

namespace norv {

class TDialogFm : public ui::TForm {
  NORV_UI_CLASS(TDialogFm)

 public:
  explicit TDialogFm(ui::TComponent* owner);

  // The form may close; false during a countdown.
  bool CanCloseForm = true;
  // Countdown seconds left.
  int32_t TimeLeft = 0;

  // One step of the countdown (run at once and on every timer tick).
  void CountdownStep();

  // A message (only OK), a question (Yes and No) or an input box.
  ui::TAnswerKind AnswerKind() const override;
  std::string AnswerText() const override;
  bool ApplyAnswer(const ui::UserAnswer& answer) override;

 private:
  void FormCreate();
};

// A text and an OK button; true when the dialog ended with OK.
bool ShowMessageDialog(const std::string& text);
// A text under a caption with OK (Buttons <= 1) or Yes and No; with
// Seconds > 0 the first button counts down and the dialog cannot be closed
// until it shows OK. The modal result: 1 OK, 6 Yes, 2 No (also Escape and
// the close box).
int32_t ShowButtonDialog(const std::string& text, const std::string& caption, int32_t buttons,
                         int32_t seconds);
// A prompt and an edit holding the default text; the edited text after OK,
// otherwise the empty text.
std::string ShowInputDialog(const std::string& caption, const std::string& prompt,
                            const std::string& default_text);

}  // namespace norv
