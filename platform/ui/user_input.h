// The user's input, delivered to the model the way the platform delivers
// it: a click is a mouse-down and a mouse-up over the control, a key goes to
// the focused control (the form first with key preview) as key-down, typed
// character and key-up, with Tab, Enter, Escape and the arrows first offered
// to the form's dialog navigation. Backends and user agents use these; tests
// drive dialogs through them.
//
// Every function returns false and does nothing when the control cannot take
// input: hidden, disabled, or on a form below the innermost modal form. Each
// runs the handlers it reaches as event handlers (TApplication::RunHandler):
// what they let through is shown and goes no further.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ui/control.h"
#include "platform/ui/form.h"

namespace norv::ui {
class TCustomEdit;
}

namespace norv::ui::input {

bool CanTakeInput(const TControl& control);

// Mouse events at control coordinates; moving onto a control raises its
// mouse-enter (and the mouse-leave of the one it left). While a control
// holds the mouse capture, moves and releases go to it.
bool MouseMove(TControl& control, int x, int y, TShiftState shift = 0);
bool MouseDown(TControl& control, TMouseButton button, int x, int y, TShiftState shift = 0);
bool MouseUp(TControl& control, TMouseButton button, int x, int y, TShiftState shift = 0);
// A left click in the middle of the control.
bool Click(TControl& control);
// The wheel turned with the mouse over `under_mouse`: it goes to the focused
// control of the form (or the form) and up through its parents.
bool Wheel(TControl& under_mouse, int wheel_delta, TShiftState shift = 0);

// A key pressed and released on `target` (a control, which gets the focus
// first; or a form, whose focused control gets the key).
bool PressKey(TWinControl& target, uint16_t key, TShiftState shift = 0);
// Types each character as the keys of the US layout would.
bool TypeText(TWinControl& target, std::string_view text);
// Replaces the whole text of an edit as pasting over a full selection does.
bool SetEditText(TCustomEdit& edit, std::string_view text);

// Check boxes and radio buttons: clicks when the state differs.
bool Check(TControl& control, bool checked);
// An entry of a check list box or list view.
bool CheckItem(TControl& control, int index, bool checked);
// Chooses an entry of a combo box, list box, list view, tree view (flat
// index) or page control as the user does. False for an index outside the list.
bool Select(TControl& control, int index);
bool SelectText(TControl& control, std::string_view item_text);
// The close box of the form's window.
bool CloseBox(TCustomForm& form);

// The control's position in its form's client area.
Point OriginInForm(const TControl& control);

}  // namespace norv::ui::input
