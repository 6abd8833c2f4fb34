/*
 * Turns one action of the user on a control into the model calls it causes: hover changes, focus
 * moves, button state, then the mouse or key events in order. Each action runs its body in
 * Guarded, and composite ones such as Click and Wheel call the smaller ones, so these guards nest.
 * The hover control, the mouse capture and the held buttons are kept by the application object,
 * which is what links a press, the moves after it and the release across separate calls. Handlers
 * run between the steps and may change focus or capture, so the order of the steps matters.
 */
#include "platform/ui/user_input.h"

#include "platform/keyboard/keyboard.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/text_compare.h"
#include "platform/ui/tree_view.h"

namespace norv::ui::input {

namespace kb = norv::keyboard;

namespace {

// Reads what the application has recorded as held, so a caller that changes a button must call
// SetMouseButtonHeld first for the event's shift state to be right.
TShiftState HeldButtons() {
  TApplication& app = Application();
  TShiftState s = 0;
  if (app.MouseButtonHeld(TMouseButton::mbLeft)) s |= ssLeft;
  if (app.MouseButtonHeld(TMouseButton::mbRight)) s |= ssRight;
  if (app.MouseButtonHeld(TMouseButton::mbMiddle)) s |= ssMiddle;
  return s;
}

// The point (x, y) of `from` in the coordinates of `to` (same form).
Point Translate(const TControl& from, const TControl& to, int x, int y) {
  // Both origins are in form coordinates, so their difference moves the point: with `from` at
  // (100, 50) and `to` at (80, 20), the point (5, 5) becomes (25, 35).
  const Point a = OriginInForm(from);
  const Point b = OriginInForm(to);
  return {a.x + x - b.x, a.y + y - b.y};
}

// The new control is recorded before the events go out, so a leave or enter handler that asks the
// application already sees it. Moving within the same control raises nothing.
void Hover(TControl& control) {
  TApplication& app = Application();
  TControl* old = app.HoverControl();
  if (old == &control) return;
  app.SetHoverControl(&control);
  if (old != nullptr) old->MouseLeave();
  control.MouseEnter();
}

bool IsNavigationKey(uint16_t key) {
  return key == kb::VK_TAB || key == kb::VK_RETURN || key == kb::VK_ESCAPE || key == kb::VK_LEFT ||
         key == kb::VK_RIGHT || key == kb::VK_UP || key == kb::VK_DOWN;
}

// The form's dialog navigation; true when it used the key.
bool DialogKey(TCustomForm& form, TWinControl* focus, uint16_t key, TShiftState shift) {
  // With Alt or Ctrl held the key is left to the control. Shift is let through because it turns
  // Tab around.
  if ((shift & (ssAlt | ssCtrl)) != 0) return false;
  switch (key) {
    case kb::VK_TAB:
      form.SelectNext(focus, (shift & ssShift) == 0);
      return true;
    case kb::VK_RETURN: {
      // A focused button takes Enter ahead of the form's default button. With neither, the key
      // counts as unused and goes on to the control as an ordinary key.
      TButton* button = dynamic_cast<TButton*>(focus);
      if (button == nullptr) button = form.DefaultButton();
      if (button == nullptr) return false;
      button->Click();
      return true;
    }
    case kb::VK_ESCAPE: {
      TButton* button = form.CancelButton();
      if (button == nullptr) return false;
      button->Click();
      return true;
    }
    // The arrows end here as unused, so they still reach the focused control.
    default:
      return false;
  }
}

// The input reaches the model's handlers: what they let through is shown
// and the loop goes on (see TApplication::RunHandler). The result is
// whether the input was taken, also when a handler failed.
template <class Work>
bool Guarded(Work&& work) {
  // Starts as true because a handler that throws skips the assignment below, and the input then
  // still counts as taken.
  bool taken = true;
  Application().RunHandler([&] { taken = work(); });
  return taken;
}

}  // namespace

// Adds up offsets until it reaches the control without a parent, whose own Left and Top are left
// out. A button at (10, 5) in a panel at (100, 40) of the form gives (110, 45); the form itself
// gives (0, 0).
Point OriginInForm(const TControl& control) {
  Point p{0, 0};
  for (const TControl* c = &control; c != nullptr && c->Parent() != nullptr; c = c->Parent()) {
    p.x += c->Left();
    p.y += c->Top();
  }
  return p;
}

bool CanTakeInput(const TControl& control) {
  if (!control.Showing() || !control.EnabledChain()) return false;
  const TCustomForm* form = control.ParentForm();
  // The null test refuses a control without a form even when there is no top form to compare with.
  return form != nullptr && form == Application().TopForm();
}

bool MouseMove(TControl& control, int x, int y, TShiftState shift) {
  return Guarded([&] {
    if (!CanTakeInput(control)) return false;
    Hover(control);
    // Hover follows the control under the mouse even during a capture; only the move event is
    // redirected. The capture is read after Hover, whose handlers may have changed it.
    TControl* target = Application().CaptureControl();
    if (target == nullptr) target = &control;
    const Point p = Translate(control, *target, x, y);
    target->MouseMove(shift | HeldButtons(), p.x, p.y);
    return true;
  });
}

bool MouseDown(TControl& control, TMouseButton button, int x, int y, TShiftState shift) {
  return Guarded([&] {
    if (!CanTakeInput(control)) return false;
    Hover(control);
    if (auto* win = dynamic_cast<TWinControl*>(&control)) {
      // Only the left button moves the focus, and it does so before the mouse-down event. A form
      // is left out, so clicking its bare surface keeps the focus where it was.
      if (button == TMouseButton::mbLeft && win->CanFocus() && !win->Focused() &&
          dynamic_cast<TCustomForm*>(win) == nullptr) {
        // Recorded ahead of SetFocus so that handlers set off by the focus change already see the
        // button as held.
        Application().SetMouseButtonHeld(button, true);
        win->SetFocus();
      }
    }
    // Covers the paths that moved no focus. It must come before HeldButtons, so that the event's
    // shift state includes the button just pressed.
    Application().SetMouseButtonHeld(button, true);
    control.MouseDown(button, shift | HeldButtons(), x, y);
    return true;
  });
}

bool MouseUp(TControl& control, TMouseButton button, int x, int y, TShiftState shift) {
  return Guarded([&] {
    TApplication& app = Application();
    // A capturing control gets the release without the CanTakeInput check, so one that was
    // disabled or hidden after the press still sees its end.
    TControl* target = app.CaptureControl();
    if (target == nullptr) {
      if (!CanTakeInput(control)) {
        // Cleared even though the release is refused; otherwise later events would go on reporting
        // the button as held.
        app.SetMouseButtonHeld(button, false);
        return false;
      }
      target = &control;
    }
    const Point p = Translate(control, *target, x, y);
    // Cleared before HeldButtons, so that the release does not list its own button as still down.
    app.SetMouseButtonHeld(button, false);
    target->MouseUp(button, shift | HeldButtons(), p.x, p.y);
    return true;
  });
}

bool Click(TControl& control) {
  return Guarded([&] {
    if (!CanTakeInput(control)) return false;
    // Measured once, before handlers can resize the control: 75 by 25 gives the point (37, 12) for
    // all three events.
    const int x = control.Width() / 2;
    const int y = control.Height() / 2;
    MouseMove(control, x, y);
    MouseDown(control, TMouseButton::mbLeft, x, y);
    MouseUp(control, TMouseButton::mbLeft, x, y);
    return true;
  });
}

bool Wheel(TControl& under_mouse, int wheel_delta, TShiftState shift) {
  return Guarded([&] {
    if (!CanTakeInput(under_mouse)) return false;
    const int x = under_mouse.Width() / 2;
    const int y = under_mouse.Height() / 2;
    // Brings the hover state up to date before the wheel turns, as a real mouse would have done.
    MouseMove(under_mouse, x, y, shift);
    TCustomForm* form = under_mouse.ParentForm();
    TWinControl* target = form->ActiveControl();
    if (target == nullptr) target = form;
    // `under_mouse` supplies only the position, passed on in form coordinates; the receiver is
    // chosen by focus.
    const Point origin = OriginInForm(under_mouse);
    target->DoMouseWheel(shift, wheel_delta, {origin.x + x, origin.y + y});
    return true;
  });
}

bool PressKey(TWinControl& target, uint16_t key, TShiftState shift) {
  return Guarded([&] {
    if (!CanTakeInput(target)) return false;
    TCustomForm* form = target.ParentForm();
    TWinControl* focus = &target;
    if (focus == form) {
      focus = form->ActiveControl() != nullptr ? form->ActiveControl() : form;
    } else if (!target.Focused()) {
      target.SetFocus();
    }
    // Off when the form itself has the focus, since it would otherwise get each event twice.
    const bool preview = form->KeyPreview() && focus != form;

    // Navigation keys the control does not want go to the dialog first; what
    // the dialog uses never reaches the control.
    if (IsNavigationKey(key) && !focus->WantsKey(key, shift) &&
        DialogKey(*form, focus, key, shift)) {
      // A key the dialog used ends here: no key-down, typed character or key-up follows.
      return true;
    }
    // The handlers work on this copy. One that sets it to 0 stops the key-down for those after it,
    // the control's default action included.
    uint16_t down = key;
    if (preview) form->KeyDown(down, shift);
    if (down != 0) focus->KeyDown(down, shift);
    if (down != 0) focus->DefaultKeyDown(down, shift);

    // The typed character comes whether or not a key-down handler ate the key.
    if (auto typed = kb::KeyChar(key, (shift & ssShift) != 0, (shift & ssCtrl) != 0)) {
      Char ch = *typed;
      // As with the key, a character set to 0 by the form goes no further.
      if (preview) form->KeyPress(ch);
      if (ch != 0) focus->KeyPress(ch);
      if (ch != 0) focus->DefaultChar(ch);
    }
    // A fresh copy of the key, so the key-up is sent even when the key-down was eaten.
    uint16_t up = key;
    if (preview) form->KeyUp(up, shift);
    if (up != 0) focus->KeyUp(up, shift);
    return true;
  });
}

bool TypeText(TWinControl& target, std::string_view text) {
  return Guarded([&] {
    if (!CanTakeInput(target)) return false;
    for (Char c : Utf8ToUtf32(text)) {
      // Form and focus are looked up anew for each character, because a handler may move the
      // focus. A control as target takes the focus back; a form as target sends the next character
      // to whichever control is active by then.
      TCustomForm* form = target.ParentForm();
      if (!target.Focused() && &target != form) target.SetFocus();
      TWinControl* focus =
          &target == form && form->ActiveControl() ? form->ActiveControl() : &target;
      const bool preview = form->KeyPreview() && focus != form;
      // A character that no key produces has no stroke: it arrives as a typed character alone,
      // without key-down or key-up. Unlike PressKey, nothing here is offered to DialogKey.
      const auto stroke = kb::KeyForChar(c);
      const TShiftState shift = stroke && stroke->shift ? ssShift : 0;
      uint16_t down = stroke ? stroke->vk : 0;
      if (down != 0) {
        if (preview) form->KeyDown(down, shift);
        if (down != 0) focus->KeyDown(down, shift);
      }
      Char ch = c;
      if (preview) form->KeyPress(ch);
      if (ch != 0) focus->KeyPress(ch);
      if (ch != 0) focus->DefaultChar(ch);
      uint16_t up = stroke ? stroke->vk : 0;
      if (up != 0) {
        if (preview) form->KeyUp(up, shift);
        if (up != 0) focus->KeyUp(up, shift);
      }
    }
    return true;
  });
}

bool SetEditText(TCustomEdit& edit, std::string_view text) {
  return Guarded([&] {
    if (!CanTakeInput(edit)) return false;
    if (!edit.Focused()) edit.SetFocus();
    // A read-only edit still takes the focus and the input counts as taken; its text stays.
    if (edit.ReadOnly()) return true;
    edit.SelectAll();
    edit.SetSelText(text);
    return true;
  });
}

bool Check(TControl& control, bool checked) {
  return Guarded([&] {
    if (!CanTakeInput(control)) return false;
    if (auto* box = dynamic_cast<TCheckBox*>(&control)) {
      // Goes through a real click, so the box's handlers run. True means the click was made, not
      // that the state is now `checked`.
      if (box->Checked() != checked) Click(*box);
      return true;
    }
    if (auto* radio = dynamic_cast<TRadioButton*>(&control)) {
      // A click cannot clear a radio button, so asking to clear a checked one returns false, while
      // asking it of an unchecked one returns true with nothing done.
      if (checked && !radio->Checked()) Click(*radio);
      return checked || !radio->Checked();
    }
    return false;
  });
}

bool CheckItem(TControl& control, int index, bool checked) {
  return Guarded([&] {
    if (!CanTakeInput(control)) return false;
    if (auto* list = dynamic_cast<TCheckListBox*>(&control)) {
      // With 3 entries, 0 to 2 are valid; an empty list refuses every index.
      if (index < 0 || index >= list->Items()->Count()) return false;
      list->UserCheck(index, checked);
      return true;
    }
    if (auto* view = dynamic_cast<TListView*>(&control)) {
      if (index < 0 || index >= view->Items()->Count()) return false;
      view->UserCheck(index, checked);
      return true;
    }
    return false;
  });
}

bool Select(TControl& control, int index) {
  return Guarded([&] {
    if (!CanTakeInput(control)) return false;
    auto* win = dynamic_cast<TWinControl*>(&control);
    // Focus moves before the index is checked, so false for a bad index can still leave the
    // control focused.
    if (win != nullptr && win->CanFocus() && !win->Focused()) win->SetFocus();
    if (auto* combo = dynamic_cast<TCustomComboBox*>(&control)) {
      if (index < 0 || index >= combo->Items()->Count()) return false;
      combo->UserSelect(index);
      return true;
    }
    if (auto* list = dynamic_cast<TCustomListBox*>(&control)) {
      if (index < 0 || index >= list->Items()->Count()) return false;
      list->UserSelect(index);
      return true;
    }
    if (auto* view = dynamic_cast<TListView*>(&control)) {
      if (index < 0 || index >= view->Items()->Count()) return false;
      view->UserSelect(index);
      return true;
    }
    if (auto* tree = dynamic_cast<TTreeView*>(&control)) {
      if (index < 0 || index >= tree->Items()->Count()) return false;
      tree->UserSelect(index);
      return true;
    }
    if (auto* pages = dynamic_cast<TPageControl*>(&control)) {
      if (index < 0 || index >= pages->PageCount()) return false;
      pages->UserSelect(index);
      return true;
    }
    return false;
  });
}

bool SelectText(TControl& control, std::string_view item_text) {
  return Guarded([&] {
    // Stays -1 when no entry matches or the control is of another kind; Select is then not called
    // and the focus does not move.
    int index = -1;
    if (auto* combo = dynamic_cast<TCustomComboBox*>(&control)) {
      index = combo->Items()->IndexOf(item_text);
    } else if (auto* list = dynamic_cast<TCustomListBox*>(&control)) {
      index = list->Items()->IndexOf(item_text);
    } else if (auto* view = dynamic_cast<TListView*>(&control)) {
      // The loop ends at the first match, so among entries with equal captions the topmost is
      // chosen.
      for (int i = 0; i < view->Items()->Count() && index < 0; ++i) {
        if (SameText(view->Items()->Item(i)->Caption(), item_text)) index = i;
      }
    } else if (auto* tree = dynamic_cast<TTreeView*>(&control)) {
      for (int i = 0; i < tree->Items()->Count() && index < 0; ++i) {
        if (SameText(tree->Items()->Item(i)->Text(), item_text)) index = i;
      }
    } else if (auto* pages = dynamic_cast<TPageControl*>(&control)) {
      for (int i = 0; i < pages->PageCount() && index < 0; ++i) {
        if (SameText(pages->Pages(i)->Caption(), item_text)) index = i;
      }
    }
    // Select makes the CanTakeInput check, so the search above needs none.
    return index >= 0 && Select(control, index);
  });
}

bool CloseBox(TCustomForm& form) {
  return Guarded([&] {
    if (!form.Visible() || &form != Application().TopForm()) return false;
    form.Close();
    // True says that closing was asked for, whatever Close made of it.
    return true;
  });
}

}  // namespace norv::ui::input
