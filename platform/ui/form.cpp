/*
 * Runs a form's life: its size around the frame, showing, keyboard focus, modal runs and closing.
 * A change of visibility leads to VisibleChanged, which raises OnShow or OnHide and tells the
 * application; Activate then picks the control that gets the focus through FocusControl. Three
 * fields describe the focus: active_control_ is the chosen control, focus_delivered_ tells whether
 * it has the native focus now, and entered_ is the control that last got DoEnter.
 */
#include "platform/ui/form.h"

#include <algorithm>

#include "platform/base/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"

namespace norv::ui {

namespace {

std::vector<std::string> BorderStyleNames() {
  return {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"};
}
std::vector<std::string> FormStyleNames() {
  return {"fsNormal", "fsStayOnTop"};
}
std::vector<std::string> PositionNames() {
  return {"poDesigned",      "poDefault",        "poScreenCenter",
          "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"};
}

// Walks the windowed controls below `parent` in tab order, depth first.
void CollectTabOrder(const TWinControl& parent, std::vector<TWinControl*>& out) {
  // A container comes before its own children, and `parent` itself is not added.
  for (TWinControl* c : parent.TabList()) {
    out.push_back(c);
    CollectTabOrder(*c, out);
  }
}

template <class Pred>
TButton* FindButton(const TWinControl& parent, Pred pred) {
  // Each windowed child is searched in depth before its next sibling, so the first match in that
  // order wins when several buttons qualify.
  for (TControl* c : parent.ControlList()) {
    if (auto* b = dynamic_cast<TButton*>(c)) {
      if (pred(*b) && b->Visible() && b->EnabledChain()) return b;
    }
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      if (TButton* found = FindButton(*w, pred)) return found;
    }
  }
  return nullptr;
}

}  // namespace

// Frame thickness in pixels for each style. The form adds it to the client size to get the outer
// size, and takes it off again in SetBounds.
FormFrame FrameOf(TFormBorderStyle style) {
  switch (style) {
    case TFormBorderStyle::bsNone:
      return {0, 0, 0, 0};
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsDialog:
      return {3, 25, 3, 3};
    case TFormBorderStyle::bsSizeable:
      return {4, 26, 4, 4};
    case TFormBorderStyle::bsToolWindow:
      return {3, 19, 3, 3};
    case TFormBorderStyle::bsSizeToolWin:
      return {4, 20, 4, 4};
  }
  return {};
}

ScreenInfo Screen() {
  return {};
}

NORV_UI_DEFINE_CLASS(
    TCustomForm, TWinControl,
    StringProperty<TCustomForm>("Caption", &TCustomForm::Caption, &TCustomForm::SetCaption),
    EnumProperty<TCustomForm, TFormBorderStyle>("BorderStyle", BorderStyleNames(),
                                                &TCustomForm::BorderStyle,
                                                &TCustomForm::SetBorderStyle),
    EnumProperty<TCustomForm, TFormStyle>("FormStyle", FormStyleNames(), &TCustomForm::FormStyle,
                                          &TCustomForm::SetFormStyle),
    EnumProperty<TCustomForm, TPosition>("Position", PositionNames(), &TCustomForm::Position,
                                         &TCustomForm::SetPosition),
    BooleanProperty<TCustomForm>("KeyPreview", &TCustomForm::KeyPreview,
                                 &TCustomForm::SetKeyPreview),
    IntegerProperty<TCustomForm>("ModalResult", &TCustomForm::ModalResult,
                                 &TCustomForm::SetModalResult))
NORV_UI_DEFINE_CLASS(TForm, TCustomForm)

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  // Controls start visible, but a form must start hidden: ShowModal refuses a visible one.
  TControl::SetVisible(false);
  client_width_ = 320;
  client_height_ = 240;
  const FormFrame f = FrameOf(border_style_);
  TControl::SetBounds(0, 0, client_width_ + f.left + f.right, client_height_ + f.top + f.bottom);
  Application().FormCreated(this);
}

TCustomForm::~TCustomForm() {
  // What a derived form added is gone already: none of its handlers may run
  // while the form is taken off the screen.
  OnShow = nullptr;
  OnHide = nullptr;
  OnActivate = nullptr;
  OnDeactivate = nullptr;
  OnClose = nullptr;
  OnCloseQuery = nullptr;
  // The focus fields are cleared directly, so no control gets FocusLost or DoExit during
  // destruction.
  active_control_ = nullptr;
  entered_ = nullptr;
  focus_delivered_ = false;
  if (Visible()) {
    modal_ = false;
    TControl::SetVisible(false);
  }
  Application().FormDestroyed(this);
}

void TCustomForm::AfterConstruction() {
  if (OnCreate) OnCreate(this);
}

Rect TCustomForm::ClientRect() const {
  return {0, 0, client_width_, client_height_};
}

void TCustomForm::SetBounds(int left, int top, int width, int height) {
  const FormFrame f = FrameOf(border_style_);
  // The client size is what the frame leaves, and the outer size is rebuilt from it, so a form
  // never gets smaller than its frame. With 3 pixels on each side, width 100 leaves 94, while
  // width 4 leaves 0 and becomes 6. It is stored before the base call because ClientRect answers
  // from these fields.
  client_width_ = std::max(0, width - f.left - f.right);
  client_height_ = std::max(0, height - f.top - f.bottom);
  TWinControl::SetBounds(left, top, client_width_ + f.left + f.right,
                         client_height_ + f.top + f.bottom);
  Realign();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == border_style_) return;
  border_style_ = style;
  // The client area keeps its size; the frame around it changes.
  const FormFrame f = FrameOf(style);
  TWinControl::SetBounds(Left(), Top(), client_width_ + f.left + f.right,
                         client_height_ + f.top + f.bottom);
}

void TCustomForm::SetFormStyle(TFormStyle style) {
  form_style_ = style;
  Invalidate();
}

bool TCustomForm::Active() const {
  return active_;
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == nullptr) {
    active_control_ = nullptr;
    return;
  }
  if (control->ParentForm() != this) {
    ThrowPlatformError("the active control must be on the form");
  }
  // Going through SetFocus means a hidden or disabled control is refused with an error, not
  // stored.
  control->SetFocus();
}

// Moves the focus in a fixed order: FocusLost on the old control, FocusGained on the new one, then
// DoExit on the old and DoEnter on the new. The native messages and the enter/exit pair are
// tracked apart, so a form that is deactivated and activated again gives its control FocusGained
// but no second DoEnter.
void TCustomForm::FocusControl(TWinControl* control) {
  TWinControl* old = active_control_;
  if (old == control && focus_delivered_) return;
  // A control that already lost the focus in Deactivate is not told twice.
  if (old != nullptr && focus_delivered_) old->FocusLost();
  active_control_ = control;
  focus_delivered_ = control != nullptr;
  if (control != nullptr) control->FocusGained();
  if (old != nullptr && old != control && entered_ == old) old->DoExit();
  if (control != nullptr && entered_ != control) {
    // Stored before the call, so that if an OnEnter handler moves the focus on, this control still
    // gets its DoExit.
    entered_ = control;
    control->DoEnter();
  }
}

void TCustomForm::SelectNext(TWinControl* current, bool forward) {
  std::vector<TWinControl*> order;
  CollectTabOrder(*this, order);
  std::vector<TWinControl*> stops;
  for (TWinControl* c : order) {
    if (c->TabStop() && c->CanFocus()) stops.push_back(c);
  }
  if (stops.empty()) return;
  auto it = std::find(stops.begin(), stops.end(), current);
  TWinControl* next = nullptr;
  // When `current` is not a tab stop, the search starts at an end of the list. Otherwise it wraps:
  // with stops A, B, C, forward from C gives A and backward from A gives C.
  if (it == stops.end()) {
    next = forward ? stops.front() : stops.back();
  } else if (forward) {
    next = (it + 1 == stops.end()) ? stops.front() : *(it + 1);
  } else {
    next = (it == stops.begin()) ? stops.back() : *(it - 1);
  }
  next->SetFocus();
}

void TCustomForm::Activate() {
  active_ = true;
  TWinControl* target = active_control_;
  // The earlier active control is kept if it can still take the focus; otherwise the first usable
  // tab stop gets it. With neither, the form is active without a focused control.
  if (target == nullptr || !target->CanFocus()) {
    target = nullptr;
    std::vector<TWinControl*> order;
    CollectTabOrder(*this, order);
    for (TWinControl* c : order) {
      if (c->TabStop() && c->CanFocus()) {
        target = c;
        break;
      }
    }
  }
  if (target != nullptr) FocusControl(target);
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  active_ = false;
  if (active_control_ != nullptr && focus_delivered_) {
    // active_control_ and entered_ stay set, so that Activate can return to the same control;
    // DoExit is not called here.
    focus_delivered_ = false;
    active_control_->FocusLost();
  }
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::PlaceOnScreen() {
  switch (position_) {
    case TPosition::poScreenCenter:
    case TPosition::poDesktopCenter:
    case TPosition::poMainFormCenter:
    case TPosition::poOwnerFormCenter: {
      const ScreenInfo s = Screen();
      // The base version is enough since the size stays the same and the client size need not be
      // worked out again. A form larger than the screen gets a negative position and overhangs on
      // both sides.
      TControl::SetBounds((s.width - Width()) / 2, (s.height - Height()) / 2, Width(), Height());
      break;
    }
    case TPosition::poDesigned:
    case TPosition::poDefault:
      break;
  }
}

void TCustomForm::VisibleChanged() {
  if (Visible()) {
    // Placing comes before OnShow, so a handler can still move the form.
    PlaceOnScreen();
    DoShow();
    Application().FormShownNow(this);
  } else {
    DoHide();
    Application().FormHiddenNow(this);
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

bool TCustomForm::CloseQuery() {
  bool can_close = true;
  if (OnCloseQuery) OnCloseQuery(this, can_close);
  return can_close;
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || modal_) {
    ThrowPlatformError("cannot show the visible form " + std::string(ClassName()) + " modally");
  }
  if (!Enabled()) {
    ThrowPlatformError("cannot show the disabled form " + std::string(ClassName()) + " modally");
  }
  TApplication& app = Application();
  if (TControl* capture = app.CaptureControl()) {
    (void)capture;
    // A control that still holds the mouse would otherwise keep it while the modal form is up.
    app.SetCaptureControl(nullptr);
  }
  // Reset before showing, so no result of an earlier run is returned and one set in OnShow is
  // kept.
  modal_result_ = mrNone;
  modal_ = true;
  app.modal_stack_.push_back(this);
  // Cleans up on a normal return and on an exception alike: takes the form off the modal stack,
  // ends its modal state and hides it. The form is removed by value, so it need not be on top of
  // the stack.
  struct Unwind {
    TCustomForm* form;
    ~Unwind() {
      TApplication& a = Application();
      a.modal_stack_.erase(std::remove(a.modal_stack_.begin(), a.modal_stack_.end(), form),
                           a.modal_stack_.end());
      form->modal_ = false;
      if (form->Visible()) {
        try {
          form->SetVisible(false);
        } catch (...) {
          // Hiding while unwinding must not throw again.
        }
      }
    }
  } unwind{this};
  SetVisible(true);
  app.RunModalLoop(this);
  // The result is copied before `unwind` is destroyed, so an OnHide handler can no longer change
  // what the caller gets.
  return modal_result_;
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
  // Checked again because an OnShow handler may have hidden the form.
  if (Visible()) Application().ActivateForm(this);
}

void TCustomForm::Close() {
  if (modal_) {
    // A modal form is not hidden here and OnCloseQuery is not asked; hiding is left to ShowModal's
    // cleanup.
    modal_result_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  // An OnClose handler may replace this action; without one the form is just hidden and can be
  // shown again.
  TCloseAction action = TCloseAction::caHide;
  DoClose(action);
  switch (action) {
    case TCloseAction::caNone:
    case TCloseAction::caMinimize:
      break;
    case TCloseAction::caHide:
      Hide();
      break;
    case TCloseAction::caFree:
      Hide();
      Release();
      break;
  }
}

void TCustomForm::Release() {
  // Deletion is posted so that the form's running handlers can finish first. The message carries
  // the serial, not a pointer: if the form is gone by then, the search finds nothing.
  const uint64_t serial = serial_;
  Application().PostMessage([serial] {
    for (TCustomForm* f : Application().Forms()) {
      if (f->Serial() == serial) {
        delete f;
        // The loop must end here, as deleting a form also takes it off the application's books.
        return;
      }
    }
  });
}

TButton* TCustomForm::DefaultButton() const {
  return FindButton(*this, [](const TButton& b) { return b.Default(); });
}

TButton* TCustomForm::CancelButton() const {
  return FindButton(*this, [](const TButton& b) { return b.Cancel(); });
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == TOperation::opRemove) {
    // Only pointers are compared, as the component may be partly destroyed. entered_ has its own
    // test because it can differ from active_control_, for instance after
    // SetActiveControl(nullptr).
    if (component == active_control_) {
      active_control_ = nullptr;
      focus_delivered_ = false;
    }
    if (component == entered_) entered_ = nullptr;
  }
}

// Drops the references to a control without calling FocusLost or DoExit on it.
void TCustomForm::ForgetControl(TControl* control) {
  if (control == active_control_) {
    active_control_ = nullptr;
    focus_delivered_ = false;
  }
  if (control == entered_) entered_ = nullptr;
}

// Climbs to the topmost parent and returns it if it is a form, otherwise null. A form without a
// parent yields itself; one placed inside another yields the outer form.
TCustomForm* GetParentForm(const TControl& control) {
  const TControl* c = &control;
  while (c->Parent() != nullptr) c = c->Parent();
  return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(c));
}

}  // namespace norv::ui
