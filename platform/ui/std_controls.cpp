/*
 * Implements the behaviour of the simple controls on top of the shared control base classes. Most
 * setters follow one pattern: return if nothing changes, store the value, invalidate, and only
 * then raise a click or call a hook, so that handlers see the finished state. Keyboard and mouse
 * input ends in the same setters as code does, which is why a check box raises its click either
 * way. Speed buttons and radio buttons have no group object; they find their partners by walking
 * the parent's control list. Labels and scroll boxes instead keep geometry consistent while they
 * move or resize controls.
 */
#include "platform/ui/std_controls.h"

#include <algorithm>

#include "platform/keyboard/keyboard.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/text_metrics.h"

namespace norv::ui {

namespace {
std::vector<std::string> AlignmentNames() {
  return {"taLeftJustify", "taRightJustify", "taCenter"};
}
}  // namespace

NORV_UI_DEFINE_CLASS(TLabel, TGraphicControl,
                     StringProperty<TLabel>("Caption", &TLabel::Caption, &TLabel::SetCaption),
                     BooleanProperty<TLabel>("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize),
                     BooleanProperty<TLabel>("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap),
                     EnumProperty<TLabel, TAlignment>("Alignment", AlignmentNames(),
                                                      &TLabel::Alignment, &TLabel::SetAlignment),
                     BooleanProperty<TLabel>("Transparent", &TLabel::Transparent,
                                             &TLabel::SetTransparent),
                     ObjectProperty<TLabel>("FocusControl", &TLabel::FocusControl))

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  // Calls the base directly, because the label's own override would measure the text during
  // construction.
  TControl::SetAutoSize(true);
  SetBounds(0, 0, 65, 13);
}

void TLabel::SetAutoSize(bool value) {
  if (value == AutoSize()) return;
  TControl::SetAutoSize(value);
  // When AutoSize has just been turned off this returns at once, and the label keeps its current
  // size.
  AdjustBounds();
}

void TLabel::SetWordWrap(bool value) {
  if (value == word_wrap_) return;
  word_wrap_ = value;
  AdjustBounds();
}

void TLabel::SetAlignment(TAlignment value) {
  alignment_ = value;
  Invalidate();
}

void TLabel::SetFocusControl(TWinControl* control) {
  // The label asks to be told when its focus control goes away, so the request to the old control
  // is withdrawn before the pointer is replaced.
  if (focus_control_ != nullptr) RemoveFreeNotification(focus_control_);
  focus_control_ = control;
  if (control != nullptr) FreeNotification(control);
}

void TLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  // Drops the pointer when the control is removed, so that it can't dangle.
  if (operation == TOperation::opRemove && component == focus_control_) focus_control_ = nullptr;
}

void TLabel::SetBounds(int left, int top, int width, int height) {
  // Remembers the width asked for from outside as the wrapping limit, and ignores widths set by
  // AdjustBounds. If a label given 200 shrinks to a widest line of 150, a later, longer caption is
  // still wrapped at 200. Moving it with its current width of 150 also leaves the 200 in place.
  if (!adjusting_ && width != Width()) wrap_width_ = width;
  TGraphicControl::SetBounds(left, top, width, height);
}

std::vector<std::string> TLabel::Lines() const {
  const TextMetrics& m = Metrics();
  if (word_wrap_) return WrapText(m, *Font(), Caption(), wrap_width_);
  // 1 << 30 serves as a width that no real line reaches, so the text isn't wrapped for lack of
  // room. AdjustBounds uses the same value, which keeps the measured size in step with these
  // lines.
  return WrapText(m, *Font(), Caption(), 1 << 30);
}

void TLabel::AdjustBounds() {
  if (!AutoSize() || Destroying()) return;
  const TextMetrics& m = Metrics();
  // An empty caption measures as one blank, so the label keeps a line's height.
  const std::string text = Caption().empty() ? std::string(" ") : Caption();
  const std::vector<std::string> lines =
      WrapText(m, *Font(), text, word_wrap_ ? wrap_width_ : 1 << 30);
  int width = 0;
  for (const auto& line : lines) width = std::max(width, m.TextWidth(*Font(), line));
  const int height = m.LineHeight(*Font()) * static_cast<int>(lines.size());
  int left = Left();
  // Keeps the right edge fixed. With Left 100 and Width 60 the edge is at 160; if the new text is
  // 40 wide, Left becomes 120. This must read Width() before SetBounds changes it.
  if (alignment_ == TAlignment::taRightJustify) left += Width() - width;
  // Tells SetBounds that this width is the measured one and must not replace wrap_width_.
  adjusting_ = true;
  SetBounds(left, Top(), width, height);
  adjusting_ = false;
}

// -------------------------------------------------------------------- TButton

NORV_UI_DEFINE_CLASS(TButton, TWinControl,
                     StringProperty<TButton>("Caption", &TButton::Caption, &TButton::SetCaption),
                     IntegerProperty<TButton>("ModalResult", &TButton::ModalResult,
                                              &TButton::SetModalResult),
                     BooleanProperty<TButton>("Default", &TButton::Default, &TButton::SetDefault),
                     BooleanProperty<TButton>("Cancel", &TButton::Cancel, &TButton::SetCancel))

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
}

void TButton::Click() {
  // The form's result is set before the base click runs, so a click handler can still replace it.
  // The assignment is unconditional: a button with mrNone writes mrNone to the form.
  if (TCustomForm* form = ParentForm()) form->SetModalResult(modal_result_);
  TWinControl::Click();
}

void TButton::DefaultKeyDown(uint16_t key, TShiftState shift) {
  // Only a plain space counts; with a modifier held, the key does nothing here.
  if (key == keyboard::VK_SPACE && shift == 0) NativeClick();
}

// -------------------------------------------------------------------- TBitBtn

namespace {
std::vector<std::string> KindNames() {
  // Listed in the order of TBitBtnKind, and the two must be kept in step.
  return {"bkCustom", "bkOK",    "bkCancel", "bkHelp",   "bkYes", "bkNo",
          "bkClose",  "bkAbort", "bkRetry",  "bkIgnore", "bkAll"};
}
}  // namespace

NORV_UI_DEFINE_CLASS(TBitBtn, TButton,
                     EnumProperty<TBitBtn, TBitBtnKind>("Kind", KindNames(), &TBitBtn::Kind,
                                                        &TBitBtn::SetKind),
                     ObjectProperty<TBitBtn>("Glyph", &TBitBtn::Glyph),
                     IntegerProperty<TBitBtn>("NumGlyphs", &TBitBtn::NumGlyphs,
                                              &TBitBtn::SetNumGlyphs))

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner), glyph_(std::make_unique<TBitmap>()) {}
// Defined here, where image.h makes TBitmap complete. The header only declares it, and unique_ptr
// needs the full type to delete the glyph.
TBitBtn::~TBitBtn() = default;

void TBitBtn::SetKind(TBitBtnKind kind) {
  kind_ = kind;
  struct KindInfo {
    const char* caption;
    TModalResult result;
  };
  // Indexed by the numeric value of the kind, so there must be one row for each enumerator, in the
  // same order. For example, bkYes is 4 and picks "&Yes" with mrYes.
  static constexpr KindInfo kInfo[] = {
      {"", mrNone},        {"OK", mrOk},          {"Cancel", mrCancel}, {"&Help", mrNone},
      {"&Yes", mrYes},     {"&No", mrNo},         {"&Close", mrNone},   {"Abort", mrAbort},
      {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", 8},
  };
  // A custom kind leaves the caption, modal result and flags as they are.
  if (kind == TBitBtnKind::bkCustom) return;
  const KindInfo& info = kInfo[static_cast<int>(kind)];
  SetCaption(info.caption);
  SetModalResult(info.result);
  if (kind == TBitBtnKind::bkOK || kind == TBitBtnKind::bkYes) SetDefault(true);
  if (kind == TBitBtnKind::bkCancel || kind == TBitBtnKind::bkNo) SetCancel(true);
}

// --------------------------------------------------------------- TSpeedButton

NORV_UI_DEFINE_CLASS(
    TSpeedButton, TGraphicControl,
    StringProperty<TSpeedButton>("Caption", &TSpeedButton::Caption, &TSpeedButton::SetCaption),
    IntegerProperty<TSpeedButton>("GroupIndex", &TSpeedButton::GroupIndex,
                                  &TSpeedButton::SetGroupIndex),
    BooleanProperty<TSpeedButton>("Down", &TSpeedButton::Down, &TSpeedButton::SetDown),
    BooleanProperty<TSpeedButton>("AllowAllUp", &TSpeedButton::AllowAllUp,
                                  &TSpeedButton::SetAllowAllUp),
    BooleanProperty<TSpeedButton>("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat),
    ObjectProperty<TSpeedButton>("Glyph", &TSpeedButton::Glyph),
    IntegerProperty<TSpeedButton>("NumGlyphs", &TSpeedButton::NumGlyphs,
                                  &TSpeedButton::SetNumGlyphs))

TSpeedButton::TSpeedButton(TComponent* owner)
    : TGraphicControl(owner), glyph_(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 23, 22);
}
TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetState(TButtonState state) {
  // MouseMove calls this for every movement during a press, so an unchanged state must not cause a
  // repaint.
  if (state == state_) return;
  state_ = state;
  Invalidate();
}

void TSpeedButton::SetGlyph(const TBitmap& glyph) {
  // Assigns into the bitmap the button already owns, so a pointer obtained from Glyph() stays
  // valid.
  glyph_->Assign(glyph);
}

void TSpeedButton::SetDown(bool down) {
  // Without a group a button can't stay down, so a request to put it down is turned into up.
  if (group_index_ == 0) down = false;
  if (down == down_) return;
  // Since the value is known to differ, being down here means the request is to go up. If A is the
  // only button down in group 1, SetDown(false) on A returns without effect; SetDown(true) on B
  // succeeds and releases A below.
  if (down_ && !allow_all_up_) {
    // The last button down of a group stays down unless all may be up.
    bool other_down = false;
    if (Parent() != nullptr) {
      for (TControl* c : Parent()->ControlList()) {
        auto* b = dynamic_cast<TSpeedButton*>(c);
        if (b != nullptr && b != this && b->group_index_ == group_index_ && b->down_)
          other_down = true;
      }
    }
    if (!other_down) return;
  }
  down_ = down;
  SetState(down ? TButtonState::bsExclusive : TButtonState::bsUp);
  if (down && Parent() != nullptr) {
    for (TControl* c : Parent()->ControlList()) {
      auto* b = dynamic_cast<TSpeedButton*>(c);
      if (b != nullptr && b != this && b->group_index_ == group_index_ && b->down_) {
        // Written directly rather than through SetDown: this button is already down, so the group
        // can't end up empty and the check for a last button isn't needed.
        b->down_ = false;
        b->SetState(TButtonState::bsUp);
      }
    }
  }
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button == TMouseButton::mbLeft && Enabled()) {
    // A button that is already down keeps its bsExclusive look while pressed. The press is tracked
    // in either case, so that MouseUp can toggle it.
    if (!down_) SetState(TButtonState::bsDown);
    dragging_ = true;
  }
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!dragging_) return;
  // The far edges are excluded: at 23 by 22, x runs from 0 to 22 and y from 0 to 21. Leaving this
  // area during a press draws the button up again, and returning draws it down.
  const bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
  TButtonState pressed = down_ ? TButtonState::bsExclusive : TButtonState::bsUp;
  if (inside) pressed = down_ ? TButtonState::bsExclusive : TButtonState::bsDown;
  SetState(pressed);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (!dragging_ || button != TMouseButton::mbLeft) return;
  // Ends the press before any click is raised, so a handler doesn't find the button still tracking
  // the mouse.
  dragging_ = false;
  const bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
  if (group_index_ == 0) {
    SetState(TButtonState::bsUp);
  } else if (inside) {
    // SetDown may refuse to release the last button down of a group. The button then stays as it
    // was, but the click below is still raised.
    SetDown(!down_);
    if (!down_) SetState(TButtonState::bsUp);
  } else {
    SetState(down_ ? TButtonState::bsExclusive : TButtonState::bsUp);
  }
  // Comes last, so a handler reads the settled Down value. Releasing outside the button cancels
  // the click and leaves Down unchanged.
  if (inside) Click();
}

// ------------------------------------------------------------------ TCheckBox

NORV_UI_DEFINE_CLASS(
    TCheckBox, TWinControl,
    StringProperty<TCheckBox>("Caption", &TCheckBox::Caption, &TCheckBox::SetCaption),
    BooleanProperty<TCheckBox>("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked),
    BooleanProperty<TCheckBox>("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed))

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetChecked(bool checked) {
  // Either value also takes the box out of the grayed state.
  SetState(checked ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
}

void TCheckBox::SetState(TCheckBoxState state) {
  // Besides saving a repaint, this stops the click from being raised when nothing changed, and
  // ends the recursion when a click handler sets the same state again.
  if (state == state_) return;
  state_ = state;
  Invalidate();
  Click();
}

void TCheckBox::Toggle() {
  // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, unchecked and
  // checked alternate. A box grayed by code moves on to checked even if AllowGrayed is off.
  switch (state_) {
    case TCheckBoxState::cbUnchecked:
      SetState(allow_grayed_ ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
      break;
    case TCheckBoxState::cbChecked:
      SetState(TCheckBoxState::cbUnchecked);
      break;
    case TCheckBoxState::cbGrayed:
      SetState(TCheckBoxState::cbChecked);
      break;
  }
}

void TCheckBox::DefaultKeyDown(uint16_t key, TShiftState shift) {
  if (key == keyboard::VK_SPACE && shift == 0) NativeClick();
}

// --------------------------------------------------------------- TRadioButton

NORV_UI_DEFINE_CLASS(TRadioButton, TWinControl,
                     StringProperty<TRadioButton>("Caption", &TRadioButton::Caption,
                                                  &TRadioButton::SetCaption),
                     BooleanProperty<TRadioButton>("Checked", &TRadioButton::Checked,
                                                   &TRadioButton::SetChecked))

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 113, 17);
}

void TRadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  // Stored before the siblings are visited. Each sibling is called with false, which skips the
  // loop and the click, so the recursion goes one level deep.
  checked_ = checked;
  // The tab stop follows the checked button, so unchecking a sibling also takes away its tab stop.
  SetTabStop(checked);
  Invalidate();
  if (checked) {
    if (Parent() != nullptr) {
      for (TControl* c : Parent()->ControlList()) {
        if (auto* r = dynamic_cast<TRadioButton*>(c); r != nullptr && r != this)
          r->SetChecked(false);
      }
    }
    // Raised once the siblings are unchecked, so a handler finds this button as the one checked
    // among them. Being unchecked raises no click.
    Click();
  }
}

void TRadioButton::DefaultKeyDown(uint16_t key, TShiftState shift) {
  // Leads to SetChecked(true), so a space on a button that is already checked changes nothing.
  if (key == keyboard::VK_SPACE && shift == 0) NativeClick();
}

// ------------------------------------------------------- group box and panel

NORV_UI_DEFINE_CLASS(TGroupBox, TWinControl,
                     StringProperty<TGroupBox>("Caption", &TGroupBox::Caption,
                                               &TGroupBox::SetCaption))

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 105);
}

namespace {
std::vector<std::string> BevelNames() {
  // Same order as TPanelBevel; both bevel properties of the panel use this list.
  return {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
}
}  // namespace

NORV_UI_DEFINE_CLASS(TPanel, TWinControl,
                     StringProperty<TPanel>("Caption", &TPanel::Caption, &TPanel::SetCaption),
                     EnumProperty<TPanel, TPanelBevel>("BevelOuter", BevelNames(),
                                                       &TPanel::BevelOuter, &TPanel::SetBevelOuter),
                     EnumProperty<TPanel, TPanelBevel>("BevelInner", BevelNames(),
                                                       &TPanel::BevelInner, &TPanel::SetBevelInner),
                     BooleanProperty<TPanel>("ParentBackground", &TPanel::ParentBackground,
                                             &TPanel::SetParentBackground))

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 41);
}

// ------------------------------------------------------------------ TScrollBox

NORV_UI_DEFINE_CLASS(TScrollBox, TWinControl)

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetBounds(0, 0, 185, 41);
}

int TControlScrollBar::Range() const {
  int extent = 0;
  for (TControl* c : box_.ControlList()) {
    if (!c->Visible()) continue;
    const int edge = vertical_ ? c->Top() + c->Height() : c->Left() + c->Width();
    // Children are stored at their scrolled places, so the position is added back to get the
    // unscrolled edge. A child 100 high placed at 10 and scrolled by 30 has Top -20: its edge is
    // 80, and 80 + 30 gives 110. With no visible children the range is 0.
    extent = std::max(extent, edge + position_);
  }
  return extent;
}

void TControlScrollBar::SetPosition(int position) {
  const int page = vertical_ ? box_.ClientHeight() : box_.ClientWidth();
  // With a range of 110 and a client height of 41, the largest position is 69, so a request for
  // 100 gives 69. Content that fits gives 0, which allows no scrolling.
  const int max = std::max(0, Range() - page);
  position = std::clamp(position, 0, max);
  // Children move by the difference, not to absolute places. Going from 30 to 69 shifts each by
  // 39, so a Top of -20 becomes -59.
  const int delta = position - position_;
  if (delta == 0) return;
  position_ = position;
  // Hidden children move too, although Range ignores them, so they are in the right place when
  // shown later.
  for (TControl* c : box_.ControlList()) {
    if (vertical_) {
      c->SetTop(c->Top() - delta);
    } else {
      c->SetLeft(c->Left() - delta);
    }
  }
  box_.Invalidate();
}

// ---------------------------------------------------------------- TProgressBar

NORV_UI_DEFINE_CLASS(
    TProgressBar, TWinControl,
    IntegerProperty<TProgressBar>("Min", &TProgressBar::Min, &TProgressBar::SetMin),
    IntegerProperty<TProgressBar>("Max", &TProgressBar::Max, &TProgressBar::SetMax),
    IntegerProperty<TProgressBar>("Position", &TProgressBar::Position, &TProgressBar::SetPosition),
    IntegerProperty<TProgressBar>("Step", &TProgressBar::Step, &TProgressBar::SetStep))

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 150, 16);
}

void TProgressBar::SetMin(int value) {
  min_ = value;
  // Keeps Min from exceeding Max, which std::clamp in SetPosition requires. Setting Min to 120 on
  // a 0 to 100 bar raises Max to 120, and the position follows to 120.
  if (max_ < min_) max_ = min_;
  SetPosition(position_);
}

void TProgressBar::SetMax(int value) {
  max_ = value;
  // The mirror case: setting Max to -5 pulls Min down from 0 to -5.
  if (min_ > max_) min_ = max_;
  SetPosition(position_);
}

void TProgressBar::SetPosition(int value) {
  // Stepping past the end stops at the limit: 95 plus a step of 10 becomes 100. Further steps then
  // change nothing and don't reach the hook.
  value = std::clamp(value, min_, max_);
  if (value == position_) return;
  position_ = value;
  Invalidate();
  // The hook is optional and runs after the new position is stored, including when SetMin or
  // SetMax moved it.
  if (auto& hook = Application().OnProgress) hook(*this);
}

}  // namespace norv::ui
