// The simple standard controls: label, buttons (push, bitmap, speed), check
// box, radio button, group box, panel, scroll box and progress bar.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/control.h"

namespace norv::ui {

class TBitmap;

class TLabel : public TGraphicControl {
  NORV_UI_CLASS(TLabel)

 public:
  explicit TLabel(TComponent* owner);

  // With AutoSize (the default) the label takes the size of its text; with
  // WordWrap the text is broken into lines within the width last given to
  // the label (not the width it shrank to) and the label narrows to the
  // widest line. A right-aligned label keeps its right edge.
  void SetAutoSize(bool value) override;
  void SetBounds(int left, int top, int width, int height) override;
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value) { transparent_ = value; }
  TWinControl* FocusControl() const { return focus_control_; }
  void SetFocusControl(TWinControl* control);
  // The text as laid out in lines (word wrap applied).
  std::vector<std::string> Lines() const;

 protected:
  void TextChanged() override { AdjustBounds(); }
  void FontChanged() override { AdjustBounds(); }
  void Notification(TComponent* component, TOperation operation) override;
  bool CapturesMouse() const override { return false; }

 private:
  void AdjustBounds();

  bool word_wrap_ = false;
  bool adjusting_ = false;
  int wrap_width_ = 65;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool transparent_ = false;
  TWinControl* focus_control_ = nullptr;
};

// A push button. Clicking it sets the form's ModalResult to the button's.
class TButton : public TWinControl {
  NORV_UI_CLASS(TButton)

 public:
  explicit TButton(TComponent* owner);

  TModalResult ModalResult() const { return modal_result_; }
  void SetModalResult(TModalResult result) { modal_result_ = result; }
  // Enter clicks the default button, Escape the cancel button.
  bool Default() const { return default_; }
  void SetDefault(bool value) { default_ = value; }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool value) { cancel_ = value; }

  void Click() override;
  void DefaultKeyDown(uint16_t key, TShiftState shift) override;

 private:
  TModalResult modal_result_ = mrNone;
  bool default_ = false;
  bool cancel_ = false;
};

enum class TBitBtnKind {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll
};

// A button with a glyph. A kind other than bkCustom gives the caption and
// modal result of that kind.
class TBitBtn : public TButton {
  NORV_UI_CLASS(TBitBtn)

 public:
  explicit TBitBtn(TComponent* owner);
  ~TBitBtn() override;

  TBitBtnKind Kind() const { return kind_; }
  void SetKind(TBitBtnKind kind);
  TBitmap* Glyph() const { return glyph_.get(); }
  int NumGlyphs() const { return num_glyphs_; }
  void SetNumGlyphs(int n) { num_glyphs_ = n; }

 private:
  TBitBtnKind kind_ = TBitBtnKind::bkCustom;
  std::unique_ptr<TBitmap> glyph_;
  int num_glyphs_ = 1;
};

enum class TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

// A flat button without focus. Pressing draws it down; releasing over it
// clicks it. With a GroupIndex it stays down and the others of its group go up.
class TSpeedButton : public TGraphicControl {
  NORV_UI_CLASS(TSpeedButton)

 public:
  explicit TSpeedButton(TComponent* owner);
  ~TSpeedButton() override;

  int GroupIndex() const { return group_index_; }
  void SetGroupIndex(int index) { group_index_ = index; }
  bool Down() const { return down_; }
  void SetDown(bool down);
  bool AllowAllUp() const { return allow_all_up_; }
  void SetAllowAllUp(bool value) { allow_all_up_ = value; }
  bool Flat() const { return flat_; }
  void SetFlat(bool value) { flat_ = value; }
  TBitmap* Glyph() const { return glyph_.get(); }
  void SetGlyph(const TBitmap& glyph);
  int NumGlyphs() const { return num_glyphs_; }
  void SetNumGlyphs(int n) { num_glyphs_ = n; }
  // How the button is drawn now.
  TButtonState State() const { return state_; }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 protected:
  bool ClicksOnMouseUp() const override { return false; }
  void SetState(TButtonState state);

 private:
  int group_index_ = 0;
  bool down_ = false;
  bool allow_all_up_ = false;
  bool flat_ = false;
  bool dragging_ = false;
  TButtonState state_ = TButtonState::bsUp;
  std::unique_ptr<TBitmap> glyph_;
  int num_glyphs_ = 1;
};

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// A check box. Changing Checked (by the user or by code) raises OnClick.
class TCheckBox : public TWinControl {
  NORV_UI_CLASS(TCheckBox)

 public:
  explicit TCheckBox(TComponent* owner);

  bool Checked() const { return state_ == TCheckBoxState::cbChecked; }
  void SetChecked(bool checked);
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState state);
  bool AllowGrayed() const { return allow_grayed_; }
  void SetAllowGrayed(bool value) { allow_grayed_ = value; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; }

  // The user's click: the next state.
  void Toggle();
  void DefaultKeyDown(uint16_t key, TShiftState shift) override;

 protected:
  void NativeClick() override { Toggle(); }

 private:
  TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
  bool allow_grayed_ = false;
  TAlignment alignment_ = TAlignment::taRightJustify;
};

// A radio button: checking it unchecks the radio buttons beside it (same
// parent). Becoming checked raises OnClick.
class TRadioButton : public TWinControl {
  NORV_UI_CLASS(TRadioButton)

 public:
  explicit TRadioButton(TComponent* owner);

  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  void DefaultKeyDown(uint16_t key, TShiftState shift) override;

 protected:
  void NativeClick() override { SetChecked(true); }

 private:
  bool checked_ = false;
};

class TGroupBox : public TWinControl {
  NORV_UI_CLASS(TGroupBox)

 public:
  explicit TGroupBox(TComponent* owner);
};

enum class TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TWinControl {
  NORV_UI_CLASS(TPanel)

 public:
  explicit TPanel(TComponent* owner);

  TPanelBevel BevelOuter() const { return bevel_outer_; }
  void SetBevelOuter(TPanelBevel bevel) { bevel_outer_ = bevel; }
  TPanelBevel BevelInner() const { return bevel_inner_; }
  void SetBevelInner(TPanelBevel bevel) { bevel_inner_ = bevel; }
  bool ParentBackground() const { return parent_background_; }
  void SetParentBackground(bool value) { parent_background_ = value; }

 private:
  TPanelBevel bevel_outer_ = TPanelBevel::bvRaised;
  TPanelBevel bevel_inner_ = TPanelBevel::bvNone;
  bool parent_background_ = true;
};

class TScrollBox;

// One scroll bar of a scroll box: Position runs from 0 to Range minus the
// visible size; moving it moves the children.
class TControlScrollBar {
 public:
  TControlScrollBar(TScrollBox& box, bool vertical) : box_(box), vertical_(vertical) {}
  int Position() const { return position_; }
  void SetPosition(int position);
  // The extent of the scrolled content: the far edge of the farthest child.
  int Range() const;
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }

 private:
  TScrollBox& box_;
  bool vertical_;
  int position_ = 0;
  bool visible_ = true;
};

class TScrollBox : public TWinControl {
  NORV_UI_CLASS(TScrollBox)

 public:
  explicit TScrollBox(TComponent* owner);

  TControlScrollBar& HorzScrollBar() { return horz_; }
  TControlScrollBar& VertScrollBar() { return vert_; }

 private:
  TControlScrollBar horz_{*this, false};
  TControlScrollBar vert_{*this, true};
};

class TProgressBar : public TWinControl {
  NORV_UI_CLASS(TProgressBar)

 public:
  explicit TProgressBar(TComponent* owner);

  int Min() const { return min_; }
  void SetMin(int value);
  int Max() const { return max_; }
  void SetMax(int value);
  // Kept within Min..Max.
  int Position() const { return position_; }
  void SetPosition(int value);
  int Step() const { return step_; }
  void SetStep(int value) { step_ = value; }
  void StepIt() { SetPosition(position_ + step_); }
  void StepBy(int delta) { SetPosition(position_ + delta); }

 private:
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int step_ = 10;
};

}  // namespace norv::ui
