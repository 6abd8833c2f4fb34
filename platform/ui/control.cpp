/*
 * Implements what controls share (bounds, visibility, fonts, hints, mouse events) and, for window
 * controls, the tree of children with its alignment, tab order and focus. The parent tree is
 * separate from ownership: a parent places its children, while the owner frees them. Setters store
 * the new value first, then call their change hook, then Realign where layout depends on it, then
 * Invalidate, which reports to the application. Realign sets the bounds of aligned children, and
 * their Resize realigns the next level down. Mouse capture lives in the application and the
 * focused control in the form, so both are reached through those objects.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/base/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"

namespace norv::ui {

namespace {
std::vector<std::string> AlignNames() {
  return {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
}
}  // namespace

NORV_UI_DEFINE_CLASS(
    TControl, TComponent, IntegerProperty<TControl>("Left", &TControl::Left, &TControl::SetLeft),
    IntegerProperty<TControl>("Top", &TControl::Top, &TControl::SetTop),
    IntegerProperty<TControl>("Width", &TControl::Width, &TControl::SetWidth),
    IntegerProperty<TControl>("Height", &TControl::Height, &TControl::SetHeight),
    BooleanProperty<TControl>("Visible", &TControl::Visible, &TControl::SetVisible),
    BooleanProperty<TControl>("Enabled", &TControl::Enabled, &TControl::SetEnabled),
    StringProperty<TControl>("Hint", &TControl::Hint, &TControl::SetHint),
    BooleanProperty<TControl>("ShowHint", &TControl::ShowHint, &TControl::SetShowHint),
    BooleanProperty<TControl>("ParentShowHint", &TControl::ParentShowHint,
                              &TControl::SetParentShowHint),
    BooleanProperty<TControl>("ParentFont", &TControl::ParentFont, &TControl::SetParentFont),
    IntegerProperty<TControl>("Color", &TControl::Color, &TControl::SetColor),
    EnumProperty<TControl, TAlign>("Align", AlignNames(), &TControl::Align, &TControl::SetAlign),
    ObjectProperty<TControl>("Font", &TControl::FontObject),
    ObjectProperty<TControl>("PopupMenu", &TControl::PopupMenu))

NORV_UI_DEFINE_CLASS(TWinControl, TControl,
                     BooleanProperty<TWinControl>("TabStop", &TWinControl::TabStop,
                                                  &TWinControl::SetTabStop),
                     IntegerProperty<TWinControl>("TabOrder", &TWinControl::TabOrder,
                                                  &TWinControl::SetTabOrder))

NORV_UI_DEFINE_CLASS(TGraphicControl, TControl)

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // A font change from outside makes the font the control's own and ends the following of the
  // parent; inheriting_font_ marks the copies made by InheritFont, which must not do that.
  // Children that still follow then take the new font.
  font_.OnChange = [this](TObject*) {
    if (!inheriting_font_) parent_font_ = false;
    FontChanged();
    if (auto* win = dynamic_cast<TWinControl*>(this)) {
      for (TControl* child : win->ControlList()) child->InheritFont();
    }
    Invalidate();
  };
}

TControl::~TControl() {
  Application().ControlDestroyed(this);
  // A parent that is itself being destroyed has already cleared parent_, so its child list is not
  // touched from here.
  if (parent_ != nullptr) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) ThrowPlatformError("a control cannot be its own parent");
  if (parent_ != nullptr) parent_->RemoveControl(this);
  if (parent != nullptr) {
    parent->InsertControl(this);
    // Has to follow InsertControl, because InheritFont reads the parent_ that InsertControl sets.
    // A control taken off its parent keeps the font it had.
    InheritFont();
  }
  Invalidate();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  const bool moved = left != left_ || top != top_;
  const bool resized = width != width_ || height != height_;
  // Unchanged bounds end here, so laying out controls that are already in place raises no Resize
  // and no redraw.
  if (!moved && !resized) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (resized) Resize();
  // An aligned control cannot keep bounds of its own choice, so the parent lays out again. When
  // the parent is the one setting these bounds, its aligning_ flag turns this call into a no-op.
  if (parent_ != nullptr && align_ != TAlign::alNone) parent_->Realign();
  Invalidate();
}

void TControl::SetClientWidth(int width) {
  // Keeps the difference between outer and client width: with width 200 and client width 190,
  // asking for 300 gives 200 - 190 + 300 = 310.
  SetWidth(width_ - ClientWidth() + width);
}
void TControl::SetClientHeight(int height) {
  SetHeight(height_ - ClientHeight() + height);
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  VisibleChanged();
  // AlignControls skips invisible children, so hiding one frees its strip for its siblings and
  // showing it takes the strip back.
  if (parent_ != nullptr) parent_->Realign();
  Invalidate();
}

bool TControl::Showing() const {
  for (const TControl* c = this; c != nullptr; c = c->parent_) {
    if (!c->visible_) return false;
    // The chain must end in a form: a visible control without a parent, or under a parent that is
    // on no form, is not showing.
    if (c->parent_ == nullptr) return dynamic_cast<const TCustomForm*>(c) != nullptr;
  }
  return false;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  EnabledChanged();
  Invalidate();
}

bool TControl::EnabledChain() const {
  for (const TControl* c = this; c != nullptr; c = c->parent_) {
    if (!c->enabled_) return false;
  }
  return true;
}

void TControl::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  TextChanged();
  Invalidate();
}

void TControl::SetHint(std::string hint) {
  hint_ = std::move(hint);
}

bool TControl::ShowHint() const {
  // The question climbs until it meets a control that does not follow its parent or has none; that
  // control's own value answers.
  if (parent_show_hint_ && parent_ != nullptr) return parent_->ShowHint();
  return show_hint_;
}

void TControl::SetShowHint(bool show) {
  show_hint_ = show;
  parent_show_hint_ = false;
}

void TControl::SetParentShowHint(bool value) {
  // Copies the parent's value when following begins. If the control's own value was false and the
  // parent's is true, it stays true after following is switched off again.
  if (value && !parent_show_hint_ && parent_ != nullptr) show_hint_ = parent_->ShowHint();
  parent_show_hint_ = value;
}

void TControl::SetParentFont(bool value) {
  parent_font_ = value;
  // Switching this off leaves the current font in place; switching it on replaces the font at once
  // if there is a parent.
  if (value) InheritFont();
}

void TControl::InheritFont() {
  if (!parent_font_ || parent_ == nullptr) return;
  inheriting_font_ = true;
  font_.Assign(*parent_->Font());
  inheriting_font_ = false;
}

void TControl::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Invalidate();
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  // A control set to alNone keeps its last bounds, while its aligned siblings share the room it
  // gave up.
  if (parent_ != nullptr) parent_->Realign();
}

void TControl::SetAutoSize(bool value) {
  auto_size_ = value;
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  // The old menu's link is dropped first. The new one is what lets Notification clear popup_menu_
  // when the menu is freed, so the pointer does not dangle.
  if (popup_menu_ != nullptr) RemoveFreeNotification(popup_menu_);
  popup_menu_ = menu;
  if (menu != nullptr) FreeNotification(menu);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == popup_menu_) popup_menu_ = nullptr;
}

TCustomForm* TControl::ParentForm() const {
  return GetParentForm(*this);
}

bool TControl::MouseCapture() const {
  return Application().CaptureControl() == this;
}

void TControl::BringToFront() {
  if (parent_ == nullptr) return;
  auto& list = parent_->controls_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // The end of the list is the front. The same list orders children of equal alignment, which
  // shows at the next Realign; the tab order has its own list and does not change.
  list.push_back(this);
  Invalidate();
}

void TControl::SendToBack() {
  if (parent_ == nullptr) return;
  auto& list = parent_->controls_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.insert(list.begin(), this);
  Invalidate();
}

void TControl::Invalidate() {
  Application().ControlChanged(this);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    // Remembers that the press began on this control; MouseUp makes a click only from such a
    // press.
    pressed_inside_ = true;
    if (CapturesMouse()) Application().SetCaptureControl(this);
  }
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Decided before the state below is cleared. The far edges are outside: with width 75, x = 74
  // clicks and x = 75 does not.
  const bool click = button == TMouseButton::mbLeft && pressed_inside_ && ClicksOnMouseUp() &&
                     x >= 0 && y >= 0 && x < width_ && y < height_;
  if (button == TMouseButton::mbLeft) {
    pressed_inside_ = false;
    // The capture is released before any handler runs, so a click that opens a modal form does not
    // leave the mouse held here.
    if (Application().CaptureControl() == this) Application().SetCaptureControl(nullptr);
  }
  // The click comes before OnMouseUp, which is then read from this object, so a click handler must
  // not free the control.
  if (click) NativeClick();
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // Children the owner frees later no longer point here; children without
  // an owner go with their parent.
  std::vector<TControl*> children;
  // The list is emptied and each parent_ cleared before a child is deleted, so the child's
  // destructor does not call RemoveControl on this half-destroyed parent.
  children.swap(controls_);
  tab_list_.clear();
  for (TControl* child : children) {
    child->parent_ = nullptr;
    if (child->Owner() == nullptr) delete child;
  }
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) {
    ThrowDataError("control index out of bounds (" + std::to_string(index) + ")");
  }
  return controls_[static_cast<size_t>(index)];
}

// Only links the control in; SetParent first takes it from its old parent. Window controls also
// join the end of the tab list, other controls have no place in it.
void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  control->parent_ = this;
  if (auto* win = dynamic_cast<TWinControl*>(control)) tab_list_.push_back(win);
  Realign();
}

void TWinControl::RemoveControl(TControl* control) {
  if (auto* form = ParentForm()) {
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
      TWinControl* active = form->ActiveControl();
      // Walking up from the active control catches both the leaving control itself and a container
      // around the active one. This must precede the unlinking below, while the parent chain is
      // whole.
      for (TWinControl* c = active; c != nullptr; c = c->Parent()) {
        if (c == win) {
          form->active_control_ = nullptr;
          break;
        }
      }
    }
  }
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  tab_list_.erase(std::remove(tab_list_.begin(), tab_list_.end(), control), tab_list_.end());
  control->parent_ = nullptr;
  if (!Destroying()) Realign();
}

void TWinControl::SetTabStop(bool value) {
  tab_stop_ = value;
}

int TWinControl::TabOrder() const {
  if (Parent() == nullptr) return -1;
  const auto& list = Parent()->tab_list_;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (Parent() == nullptr) return;
  auto& list = Parent()->tab_list_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // The control's own entry is already out, so the order counts the others: in A, B, C, giving A
  // order 2 yields B, C, A. An order out of range, negative ones included, means last.
  if (order < 0 || order > static_cast<int>(list.size())) order = static_cast<int>(list.size());
  list.insert(list.begin() + order, this);
}

bool TWinControl::Focused() const {
  const TCustomForm* form = ParentForm();
  // True for the active control of its form even when another form is the active one; a form never
  // counts as focused itself.
  return form != nullptr && form->ActiveControl() == this && form != this;
}

bool TWinControl::CanFocus() const {
  const TCustomForm* form = ParentForm();
  if (form == nullptr || !form->Visible()) return false;
  return Showing() && EnabledChain();
}

void TWinControl::SetFocus() {
  TCustomForm* form = ParentForm();
  if (form == nullptr) ThrowPlatformError("control " + Name() + " is not on a form");
  if (form == this) {
    if (form->Visible()) Application().ActivateForm(form);
    return;
  }
  bool chain_ok = EnabledChain();
  // The walk stops below the form, since a control may be chosen while its form is still hidden.
  // The enabled check above does include the form.
  for (const TControl* c = this; c != nullptr && c != form; c = c->Parent()) {
    if (!c->Visible()) chain_ok = false;
  }
  if (!chain_ok) {
    ThrowPlatformError("cannot focus the disabled or invisible control " +
                       (Name().empty() ? std::string(ClassName()) : Name()));
  }
  if (!form->Visible()) {
    // On a hidden form the choice is only recorded; FocusControl is left for forms that are
    // visible.
    form->active_control_ = this;
    return;
  }
  form->FocusControl(this);
}

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(Char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

bool TWinControl::DoMouseWheel(TShiftState shift, int wheel_delta, Point mouse_pos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheel_delta, mouse_pos, handled);
  // An unhandled wheel turn climbs to the parent with the same mouse position, not translated to
  // the parent's coordinates; at the top it returns false.
  if (!handled && Parent() != nullptr) return Parent()->DoMouseWheel(shift, wheel_delta, mouse_pos);
  return handled;
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::Resize() {
  // Children are placed before OnResize runs, so the handler sees the finished layout.
  Realign();
  TControl::Resize();
}

void TWinControl::Realign() {
  // Children call back here from SetBounds during the layout; the flag drops those nested calls,
  // which would otherwise recurse.
  if (aligning_ || Destroying()) return;
  aligning_ = true;
  Rect client = ClientRect();
  try {
    AlignControls(client);
  } catch (...) {
    // Without this reset, one exception from a child's handler would block every later layout of
    // this control.
    aligning_ = false;
    throw;
  }
  aligning_ = false;
}

void TWinControl::AlignControls(Rect& r) {
  // Top, bottom, left, right, then client: each takes its side of what the
  // previous ones left, in the order the children were added.
  static constexpr TAlign kOrder[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft,
                                      TAlign::alRight, TAlign::alClient};
  for (TAlign align : kOrder) {
    // In a 200 by 100 area, a top child of height 20 leaves r.top at 20, and a left child of width
    // 50 leaves r.left at 50, so a client child gets 150 by 80. A client child does not shrink r,
    // so several of them get the same rectangle.
    for (TControl* c : controls_) {
      if (c->Align() != align || !c->Visible()) continue;
      switch (align) {
        case TAlign::alTop:
          c->SetBounds(r.left, r.top, r.Width(), c->Height());
          // The height is read again after SetBounds, so the strip removed is the size the child
          // has after its resize handlers ran.
          r.top += c->Height();
          break;
        case TAlign::alBottom:
          c->SetBounds(r.left, r.bottom - c->Height(), r.Width(), c->Height());
          r.bottom -= c->Height();
          break;
        case TAlign::alLeft:
          c->SetBounds(r.left, r.top, c->Width(), r.Height());
          r.left += c->Width();
          break;
        case TAlign::alRight:
          c->SetBounds(r.right - c->Width(), r.top, c->Width(), r.Height());
          r.right -= c->Width();
          break;
        case TAlign::alClient:
          c->SetBounds(r.left, r.top, r.Width(), r.Height());
          break;
        case TAlign::alNone:
          break;
      }
    }
  }
}

}  // namespace norv::ui
