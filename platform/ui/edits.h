// The single-line edit. Its text changes by typing (KeyPress, then the
// native character handling), by paste and cut, and by code; every change
// of the text calls Change, which raises OnChange. The selection and caret
// count characters (code points).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/control.h"

namespace norv::ui {

class TCustomEdit : public TWinControl {
  NORV_UI_CLASS(TCustomEdit)

 public:
  explicit TCustomEdit(TComponent* owner);

  // The 3-D border takes 2 pixels on every side.
  Rect ClientRect() const override;

  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool value) { read_only_ = value; }
  // 0: no limit (characters).
  int MaxLength() const { return max_length_; }
  void SetMaxLength(int value) { max_length_ = value < 0 ? 0 : value; }
  bool AutoSelect() const { return auto_select_; }
  void SetAutoSelect(bool value) { auto_select_ = value; }
  bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }

  int SelStart() const { return sel_start_; }
  void SetSelStart(int start);
  int SelLength() const { return sel_length_; }
  void SetSelLength(int length);
  std::string SelText() const;
  // Replaces the selection (typing, pasting): one change of the text.
  void SetSelText(std::string_view text);
  void SelectAll();
  void ClearSelection() { SetSelText(""); }

  virtual void CutToClipboard();
  virtual void CopyToClipboard();
  virtual void PasteFromClipboard();

  // The rectangle the text is drawn in, in client coordinates (the whole
  // client area unless a class narrows it).
  Rect EditRect() const { return edit_rect_; }
  void SetEditRect(Rect rect) { edit_rect_ = rect; }

  void DoEnter() override;
  void DefaultKeyDown(uint16_t key, TShiftState shift) override;
  void DefaultChar(Char key) override;
  bool WantsKey(uint16_t key, TShiftState shift) const override;

  TNotifyEvent OnChange;

 protected:
  // The text changed; raises OnChange. Overrides decide what a change means.
  virtual void Change();
  void TextChanged() override;

 private:
  int Length() const;
  // Keeps the selection inside the text after it changed.
  void ClampSelection();

  bool read_only_ = false;
  int max_length_ = 0;
  bool auto_select_ = true;
  bool modified_ = false;
  int sel_start_ = 0;
  int sel_length_ = 0;
  Rect edit_rect_{};
};

class TEdit : public TCustomEdit {
  NORV_UI_CLASS(TEdit)

 public:
  using TCustomEdit::TCustomEdit;
};

}  // namespace norv::ui
