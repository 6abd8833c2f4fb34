/*
 * Keeps an edit's text, caret and selection in step while keys, the clipboard and code change
 * them. Typing, pasting, cutting and deleting all end in SetSelText, which rebuilds the whole text
 * and hands it to SetText; TextChanged then fits the selection to the new text and raises
 * OnChange. Positions count code points, so the UTF-8 text is converted to UTF-32 for each edit
 * and back again.
 */
#include "platform/ui/edits.h"

#include <algorithm>

#include "platform/keyboard/keyboard.h"
#include "platform/ui/application.h"
#include "platform/ui/utf8.h"

namespace norv::ui {

NORV_UI_DEFINE_CLASS(TCustomEdit, TWinControl)
NORV_UI_DEFINE_CLASS(TEdit, TCustomEdit,
                     StringProperty<TEdit>("Text", &TEdit::Text, &TEdit::SetText),
                     BooleanProperty<TEdit>("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly),
                     IntegerProperty<TEdit>("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength),
                     BooleanProperty<TEdit>("AutoSelect", &TEdit::AutoSelect,
                                            &TEdit::SetAutoSelect))

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 21);
}

Rect TCustomEdit::ClientRect() const {
  // The default 121 x 21 control has a client area of 117 x 17; a control under 4 pixels gets 0,
  // not a negative size.
  return {0, 0, std::max(0, Width() - 4), std::max(0, Height() - 4)};
}

int TCustomEdit::Length() const {
  return static_cast<int>(Utf8Length(Text()));
}

void TCustomEdit::ClampSelection() {
  const int n = Length();
  // The start is clamped first because the length's limit depends on it: in 5 characters, start 4
  // and length 3 become start 4 and length 1.
  sel_start_ = std::clamp(sel_start_, 0, n);
  sel_length_ = std::clamp(sel_length_, 0, n - sel_start_);
}

void TCustomEdit::SetSelStart(int start) {
  sel_start_ = start;
  // Setting the start drops the selection, so set the start before the length.
  sel_length_ = 0;
  ClampSelection();
}

void TCustomEdit::SetSelLength(int length) {
  sel_length_ = length;
  ClampSelection();
}

std::string TCustomEdit::SelText() const {
  const std::u32string t = Utf8ToUtf32(Text());
  return Utf32ToUtf8(t.substr(static_cast<size_t>(sel_start_), static_cast<size_t>(sel_length_)));
}

void TCustomEdit::SetSelText(std::string_view text) {
  // The replace below throws if the start lies beyond the text.
  ClampSelection();
  std::u32string t = Utf8ToUtf32(Text());
  std::u32string insert = Utf8ToUtf32(text);
  if (max_length_ > 0) {
    // With a limit of 10, 8 characters and 3 of them selected, 10 - (8 - 3) = 5 new ones fit and
    // the rest is cut off. Lowering MaxLength does not shorten the text, so room can be negative;
    // it then counts as 0.
    const int room = max_length_ - (static_cast<int>(t.size()) - sel_length_);
    if (room < static_cast<int>(insert.size()))
      insert.resize(static_cast<size_t>(std::max(0, room)));
  }
  t.replace(static_cast<size_t>(sel_start_), static_cast<size_t>(sel_length_), insert);
  sel_start_ += static_cast<int>(insert.size());
  sel_length_ = 0;
  // OnChange handlers run inside SetText and may move the selection. The caret after the inserted
  // text is put back afterwards, and clamped in case a handler shortened the text.
  const int caret = sel_start_;
  modified_ = true;
  SetText(Utf32ToUtf8(t));
  sel_start_ = caret;
  sel_length_ = 0;
  ClampSelection();
}

void TCustomEdit::SelectAll() {
  sel_start_ = 0;
  sel_length_ = Length();
}

void TCustomEdit::CutToClipboard() {
  // Leaving on an empty selection keeps the clipboard's content.
  if (read_only_ || sel_length_ == 0) return;
  CopyToClipboard();
  ClearSelection();
}

void TCustomEdit::CopyToClipboard() {
  if (sel_length_ > 0) Application().SetClipboardText(SelText());
}

void TCustomEdit::PasteFromClipboard() {
  if (read_only_) return;
  SetSelText(Application().ClipboardText());
}

void TCustomEdit::TextChanged() {
  ClampSelection();
  Change();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::DoEnter() {
  // A click into the edit places the caret instead.
  if (auto_select_ && !Application().MouseButtonHeld(TMouseButton::mbLeft) &&
      (WindowStyle() & kEsMultiline) == 0) {
    // Selecting before the base call lets an OnEnter handler see the selection and change it.
    SelectAll();
  }
  TWinControl::DoEnter();
}

bool TCustomEdit::WantsKey(uint16_t key, TShiftState /*shift*/) const {
  return key == keyboard::VK_LEFT || key == keyboard::VK_RIGHT || key == keyboard::VK_UP ||
         key == keyboard::VK_DOWN;
}

void TCustomEdit::DefaultKeyDown(uint16_t key, TShiftState shift) {
  const int n = Length();
  const bool extend = (shift & ssShift) != 0;
  const auto move_caret = [&](int to) {
    to = std::clamp(to, 0, n);
    if (extend) {
      // The anchor is the end of the selection away from the caret.
      const int anchor = sel_start_;
      sel_start_ = std::min(anchor, to);
      sel_length_ = std::abs(to - anchor);
    } else {
      sel_start_ = to;
      sel_length_ = 0;
    }
  };
  switch (key) {
    case keyboard::VK_LEFT:
      // Without Shift, an arrow collapses a selection to its edge instead of stepping past it:
      // with start 2 and length 3, Left goes to 2 and Right to 5.
      move_caret(sel_length_ > 0 && !extend ? sel_start_ : sel_start_ - 1);
      break;
    case keyboard::VK_RIGHT:
      move_caret(sel_length_ > 0 && !extend ? sel_start_ + sel_length_
                                            : sel_start_ + sel_length_ + 1);
      break;
    case keyboard::VK_HOME:
      move_caret(0);
      break;
    case keyboard::VK_END:
      move_caret(n);
      break;
    case keyboard::VK_DELETE:
      if (read_only_) break;
      if (sel_length_ == 0) {
        // At the end of the text nothing is removed, and no change is raised.
        if (sel_start_ >= n) break;
        sel_length_ = 1;
      }
      SetSelText("");
      break;
    default:
      break;
  }
}

void TCustomEdit::DefaultChar(Char key) {
  switch (key) {
    case 3:  // Ctrl+C
      CopyToClipboard();
      return;
    case 22:  // Ctrl+V
      PasteFromClipboard();
      return;
    case 24:  // Ctrl+X
      CutToClipboard();
      return;
    case 8:  // backspace
      if (read_only_) return;
      if (sel_length_ == 0) {
        if (sel_start_ == 0) return;
        // Backspace selects the character before the caret, so that replacing the selection with
        // nothing removes it.
        sel_start_ -= 1;
        sel_length_ = 1;
      }
      SetSelText("");
      return;
    default:
      break;
  }
  // Control characters not handled above are dropped; the space (32) is the first one inserted.
  if (key < 32 || read_only_) return;
  SetSelText(CharToUtf8(key));
}

}  // namespace norv::ui
