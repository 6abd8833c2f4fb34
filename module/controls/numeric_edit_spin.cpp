/*
 * Runs a number field that keeps its value in a base unit and shows it multiplied by a display
 * factor, with two small buttons that step it. A press on a half starts a repeat timer; each click
 * passes through the pair's events to the edit, which limits the new value, stores it and writes
 * the text. Typing goes the other way: keys are filtered, then Change parses the text, divides by
 * the factor and stores the limited result. Two flags, StopCheck and FromEdit, keep text written
 * by the code from being parsed as if it were typed. Leaving the field rewrites the text from the
 * value.
 */
#include "module/controls/numeric_edit_spin.h"

#include <algorithm>

#include "module/controls/numeric_controls_p.h"
#include "module/controls/silently.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_text.h"
#include "platform/format/numbers.h"
#include "platform/keyboard/keyboard.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/page_control.h"
#include "platform/ui/sound.h"
#include "platform/ui/text_metrics.h"
#include "platform/ui/timer.h"

namespace norv {

namespace {

namespace kb = norv::keyboard;

using controls_detail::ConvertTypeNames;
using controls_detail::FlagGuard;
using controls_detail::ShowsLimitedValue;
using controls_detail::ValueTypeNames;

}  // namespace

// The spin edit's value handling runs Silently: a unit, value or text it
// cannot take leaves the one it shows, and the user goes on typing.

// ----------------------------------------------------------- TTimerSpeedButton

NORV_UI_DEFINE_CLASS(TTimerSpeedButton, ui::TSpeedButton)

void TTimerSpeedButton::SetTimeBtnState(uint8_t state) {
  FTimeBtnState = state;
  Invalidate();
}

// The timer is made on the first press that needs it and belongs to the button. It is stopped, set
// back to the long first delay and started again, because an earlier hold leaves it at the short
// interval.
void TTimerSpeedButton::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  ui::TSpeedButton::MouseDown(button, shift, x, y);
  if ((FTimeBtnState & tbAllowTimer) == 0) return;
  if (FRepeatTimer == nullptr) {
    FRepeatTimer = new ui::TTimer(this);
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetOnTimer([this](ui::TObject*) { TimerExpired(); });
  }
  FRepeatTimer->SetEnabled(false);
  FRepeatTimer->SetInterval(kFirstRepeatMs);
  FRepeatTimer->SetEnabled(true);
}

void TTimerSpeedButton::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  ui::TSpeedButton::MouseUp(button, shift, x, y);
  if (FRepeatTimer != nullptr) FRepeatTimer->SetEnabled(false);
}

// The first tick comes after 400 ms and shortens the interval, so a button held for one second
// repeats at about 400, 500, 600 ms and so on. While the button is not down or has lost the mouse
// capture, the timer goes on ticking without clicking.
void TTimerSpeedButton::TimerExpired() {
  FRepeatTimer->SetInterval(kNextRepeatMs);
  if (State() == ui::TButtonState::bsDown && MouseCapture()) {
    try {
      Click();
    } catch (...) {
      // Stopped before the exception travels on, or a click handler that fails would fail again
      // every 100 ms while the button is held.
      FRepeatTimer->SetEnabled(false);
      throw;
    }
  }
}

// ------------------------------------------------------------- TNorvSpinButton

NORV_UI_DEFINE_CLASS(
    TNorvSpinButton, ui::TWinControl,
    ui::IntegerProperty<TNorvSpinButton>("UpNumGlyphs", &TNorvSpinButton::UpNumGlyphs,
                                         &TNorvSpinButton::SetUpNumGlyphs),
    ui::IntegerProperty<TNorvSpinButton>("DownNumGlyphs", &TNorvSpinButton::DownNumGlyphs,
                                         &TNorvSpinButton::SetDownNumGlyphs),
    ui::ObjectProperty<TNorvSpinButton>("FocusControl", &TNorvSpinButton::FocusControl))

void DrawSpinGlyph(ui::TBitmap& bitmap, bool up) {
  bitmap.SetSize(9, 6);
  graphics::Canvas& c = *bitmap.Canvas();
  // This colour must equal the transparent colour set at the end, or the background would be drawn
  // along with the triangle.
  c.brush().color = ui::RGB(128, 128, 0);
  c.FillRect({0, 0, 9, 6});
  c.brush().color = ui::clBlack;
  for (int row = 0; row < 4; ++row) {
    const int half = up ? row : 3 - row;  // the triangle is 1, 3, 5, 7 pixels wide
    // For the up glyph, row 0 has half 0 and fills x 4 alone, and row 3 has half 3 and fills x 1
    // to 7. The down glyph takes the halves in reverse order, 3 to 0.
    c.FillRect({4 - half, 1 + row, 5 + half, 2 + row});
  }
  bitmap.SetTransparent(true);
  bitmap.SetTransparentColor(ui::RGB(128, 128, 0));
}

// The name does two jobs: it names the component and picks the direction of the triangle. Any name
// other than "SpinUp" gives the down glyph.
TTimerSpeedButton* TNorvSpinButton::MakeHalf(const char* glyph) {
  auto* half = new TTimerSpeedButton(this);
  half->SetName(glyph);
  half->SetParent(this);
  half->SetTimeBtnState(tbAllowTimer);
  half->SetVisible(true);
  half->SetEnabled(true);
  half->OnClick = [this](ui::TObject* sender) { HalfClick(sender); };
  half->OnMouseDown = [this, half](ui::TObject*, ui::TMouseButton button, ui::TShiftState, int,
                                   int) { HalfPress(half, button); };
  ui::TBitmap bitmap;
  DrawSpinGlyph(bitmap, std::string_view(glyph) == "SpinUp");
  half->SetGlyph(bitmap);
  return half;
}

// Both halves are made before SetBounds, which lays them out. FFocusedButton must be set here,
// since the key and focus handlers use it without a null test.
TNorvSpinButton::TNorvSpinButton(ui::TComponent* owner) : ui::TWinControl(owner) {
  FUpButton = MakeHalf("SpinUp");
  FDownButton = MakeHalf("SpinDown");
  FFocusedButton = FUpButton;
  SetBounds(0, 0, 20, 25);
}

void TNorvSpinButton::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 15);
  ui::TWinControl::SetBounds(left, top, width, height);
  // A half can still be missing during construction; then there is nothing to lay out.
  if (FUpButton == nullptr || FDownButton == nullptr) return;
  const int up_height = Height() / 2;
  FUpButton->SetBounds(0, 0, Width(), up_height);
  // The halves overlap by one pixel so that they share a border line. At height 25 the upper one
  // covers 0 to 12 and the lower one starts at 11 with height 14, ending at 25.
  FDownButton->SetBounds(0, up_height - 1, Width(), Height() - up_height + 1);
}

// Asks to be told when the control is destroyed, so that Notification can clear the pointer; the
// request to the previous control is withdrawn first.
void TNorvSpinButton::SetFocusControl(ui::TWinControl* control) {
  if (FFocusControl != nullptr) RemoveFreeNotification(FFocusControl);
  FFocusControl = control;
  if (control != nullptr) FreeNotification(control);
}

void TNorvSpinButton::Notification(ui::TComponent* component, ui::TOperation operation) {
  ui::TWinControl::Notification(component, operation);
  if (operation == ui::TOperation::opRemove && component == FFocusControl) FFocusControl = nullptr;
}

void TNorvSpinButton::HalfClick(ui::TObject* sender) {
  if (sender == FUpButton) {
    if (OnUpClick) OnUpClick(this);
  } else if (OnDownClick) {
    OnDownClick(this);
  }
}

// The focus rectangle moves to the new half if the old one showed it. Its bit is therefore read
// before it is cleared, and a pair without the focus gains no rectangle.
void TNorvSpinButton::SetFocusedButton(TTimerSpeedButton* half) {
  if (half == FFocusedButton) return;
  const bool had_rect = (FFocusedButton->TimeBtnState() & tbFocusRect) != 0;
  FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() & ~tbFocusRect);
  FFocusedButton = half;
  if (had_rect) half->SetTimeBtnState(half->TimeBtnState() | tbFocusRect);
}

// The pressed half is chosen before any focus change, so that FocusGained marks the right one. The
// focus goes by preference to the linked control, here the edit, and otherwise to the pair itself
// if it is a tab stop.
void TNorvSpinButton::HalfPress(TTimerSpeedButton* half, ui::TMouseButton button) {
  if (button != ui::TMouseButton::mbLeft) return;
  if (TabStop() && CanFocus()) SetFocusedButton(half);
  if (FFocusControl != nullptr && FFocusControl->TabStop() && FFocusControl->CanFocus() &&
      !FFocusControl->Focused()) {
    FFocusControl->SetFocus();
  } else if (TabStop() && !Focused() && CanFocus()) {
    SetFocus();
  }
}

// An arrow key first makes its half the focused one, so a following space repeats the same
// direction. The key is not cleared and still reaches the base class.
void TNorvSpinButton::KeyDown(uint16_t& key, ui::TShiftState shift) {
  switch (key) {
    case kb::VK_SPACE:
      FFocusedButton->Click();
      break;
    case kb::VK_UP:
      SetFocusedButton(FUpButton);
      FUpButton->Click();
      break;
    case kb::VK_DOWN:
      SetFocusedButton(FDownButton);
      FDownButton->Click();
      break;
    default:
      break;
  }
  ui::TWinControl::KeyDown(key, shift);
}

bool TNorvSpinButton::WantsKey(uint16_t key, ui::TShiftState /*shift*/) const {
  return key == kb::VK_UP || key == kb::VK_DOWN || key == kb::VK_LEFT || key == kb::VK_RIGHT;
}

void TNorvSpinButton::FocusGained() {
  FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() | tbFocusRect);
}

void TNorvSpinButton::FocusLost() {
  FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() & ~tbFocusRect);
}

// --------------------------------------------------------------- TNorvSpinEdit

NORV_UI_DEFINE_CLASS(
    TNorvSpinEdit, ui::TCustomEdit,
    ui::IntegerProperty<TNorvSpinEdit>("Decimal", &TNorvSpinEdit::Decimal,
                                       &TNorvSpinEdit::SetDecimal),
    ui::EnumProperty<TNorvSpinEdit, TNorvConvertType>("ConvertTo", ConvertTypeNames(),
                                                      &TNorvSpinEdit::ConvertTo,
                                                      &TNorvSpinEdit::SetConvertTo),
    ui::FloatProperty<TNorvSpinEdit>("Koef", &TNorvSpinEdit::Koef, &TNorvSpinEdit::SetKoef),
    ui::FloatProperty<TNorvSpinEdit>("Value", &TNorvSpinEdit::Value, &TNorvSpinEdit::SetValue),
    ui::IntegerProperty<TNorvSpinEdit>("ValueInteger", &TNorvSpinEdit::ValueInteger, nullptr),
    ui::BooleanProperty<TNorvSpinEdit>("EnableConvert", &TNorvSpinEdit::EnableConvert,
                                       &TNorvSpinEdit::SetEnableConvert),
    ui::BooleanProperty<TNorvSpinEdit>("HideSpin", &TNorvSpinEdit::HideSpin,
                                       &TNorvSpinEdit::SetHideSpin),
    ui::EnumProperty<TNorvSpinEdit, TNorvValueType>("ValueType", ValueTypeNames(),
                                                    &TNorvSpinEdit::ValueType,
                                                    &TNorvSpinEdit::SetValueType),
    ui::FloatProperty<TNorvSpinEdit>("MinKoef", &TNorvSpinEdit::MinKoef,
                                     &TNorvSpinEdit::SetMinKoef),
    ui::FloatProperty<TNorvSpinEdit>("MaxKoef", &TNorvSpinEdit::MaxKoef,
                                     &TNorvSpinEdit::SetMaxKoef),
    ui::FloatProperty<TNorvSpinEdit>("Increment", &TNorvSpinEdit::Increment,
                                     &TNorvSpinEdit::SetIncrement),
    ui::FloatProperty<TNorvSpinEdit>("MinValue", &TNorvSpinEdit::MinValue,
                                     &TNorvSpinEdit::SetMinValue),
    ui::FloatProperty<TNorvSpinEdit>("MaxValue", &TNorvSpinEdit::MaxValue,
                                     &TNorvSpinEdit::SetMaxValue),
    ui::BooleanProperty<TNorvSpinEdit>("EditorEnabled", &TNorvSpinEdit::EditorEnabled,
                                       &TNorvSpinEdit::SetEditorEnabled),
    ui::StringProperty<TNorvSpinEdit>("Text", &TNorvSpinEdit::Text, &TNorvSpinEdit::SetText),
    ui::BooleanProperty<TNorvSpinEdit>("ReadOnly", &TNorvSpinEdit::ReadOnly,
                                       &TNorvSpinEdit::SetReadOnly))

TNorvSpinEdit::TNorvSpinEdit(ui::TComponent* owner) : ui::TCustomEdit(owner) {
  // Room for the button pair: the text rectangle is set by hand.
  SetWindowStyle(WindowStyle() | ui::kEsMultiline | ui::kWsClipChildren);
  // The pair must exist before the bounds are set, because Resize and SetEditRect measure it.
  // Linking it to the edit lets a press on a half put the focus in the text.
  FButton = new TNorvSpinButton(this);
  FButton->SetBounds(0, 0, 15, 17);
  FButton->SetParent(this);
  FButton->SetVisible(true);
  FButton->SetFocusControl(this);
  FButton->OnUpClick = [this](ui::TObject*) { UpClick(); };
  FButton->OnDownClick = [this](ui::TObject*) { DownClick(); };
  WriteText("0");
  SetBounds(Left(), Top(), 50, 21);
  SetEditRect();
}

char TNorvSpinEdit::Separator() const {
  return format::CurrentFormatSettings().decimal_separator;
}

// StopCheck keeps Change from reading the rounded text back into the value. Without it, 10 mm
// shown in inches with two decimals as 0.39 would turn into 9.906. The base Change still runs.
void TNorvSpinEdit::WriteText(const std::string& text) {
  FlagGuard stop(StopCheck);
  SetText(text);
}

// The value in base units stays as it is; the factor and the text change. SetKoef limits the
// factor to MinKoef..MaxKoef, so a narrow range there can override the one of the unit.
void TNorvSpinEdit::SetConvertTo(TNorvConvertType unit) {
  Silently([&] {
    if (!FEnableConvert) return;
    FConvertTo = unit;
    SetKoef(KoefOf(unit, FKoef));
  });
}

void TNorvSpinEdit::SetValue(double value) {
  Silently([&] {
    // Equal limits, such as the default 0 and 0, mean no limit. With limits 0 and 100, a value of
    // 120 is stored and shown as 100.
    FValue = CheckValue(value);
    WriteText(ValueText(FValue, FKoef, FDecimal, FValueType));
  });
}

int64_t TNorvSpinEdit::ValueInteger() const {
  return format::Round(FValue);
}

void TNorvSpinEdit::SetKoef(double koef) {
  Silently([&] {
    FKoef = CheckKValue(koef);
    // The text shows the limited value, but FValue itself is not changed here; DoExit corrects it
    // if it lies outside the limits.
    WriteText(ValueText(CheckValue(FValue), FKoef, FDecimal, FValueType));
  });
}

void TNorvSpinEdit::SetHideSpin(bool value) {
  // The flag is set before Resize, which reads it to decide whether to place the pair.
  FHideSpinEdit = value;
  FButton->SetVisible(!value);
  Resize();
}

bool TNorvSpinEdit::IsNumText(std::string_view text) const {
  return norv::IsNumText(text, FValueType, Separator());
}

bool TNorvSpinEdit::IsValidChar(ui::Char key) const {
  return norv::IsValidChar(key, Text(), SelStart(), SelLength(), ReadOnly(), FValueType,
                           Separator());
}

// FromEdit marks the text written further down and leaves at once, so that inner call does not
// reach the base Change. The returns inside the lambda end the lambda alone: an unfinished entry
// such as "-" leaves the value, yet the base Change still runs.
void TNorvSpinEdit::Change() {
  if (FromEdit) return;
  Silently([&] {
    if (StopCheck || !IsNumText(Text())) return;
    double v = 0;
    if (FValueType == vtFloat) {
      const auto parsed = format::TryStrToFloat(Text());
      if (!parsed) return;
      v = *parsed / FKoef;
    } else {
      // A text that is no 32-bit integer counts as the value cut to an integer.
      const auto parsed = format::TryStrToInt(Text());
      // Integer mode rounds the base value as well: 3 typed in inches is 76.2 mm and is stored as
      // 76.
      v = parsed ? static_cast<double>(format::Round(*parsed / FKoef))
                 : static_cast<double>(format::Trunc(FValue));
    }
    const double c = CheckValue(v);
    if (c != FValue) FValue = c;
    if (ShowsLimitedValue(v, c, FMinValue, FMaxValue)) {
      FlagGuard from_edit(FromEdit);
      SetText(ValueText(FValue, FKoef, FDecimal, FValueType));
    }
  });
  ui::TCustomEdit::Change();
}

// The step is in base units, whatever unit is shown. With an increment of 1 and inches at two
// decimals, 25.4 goes to 26.4 and the text from 1.00 to 1.04. SetValue stops the step at the
// limits.
void TNorvSpinEdit::UpClick() {
  if (ReadOnly()) {
    ui::PlaySystemSound(ui::SystemSound::Default);
    return;
  }
  SetValue(FValue + FIncrement);
}

void TNorvSpinEdit::DownClick() {
  if (ReadOnly()) {
    ui::PlaySystemSound(ui::SystemSound::Default);
    return;
  }
  SetValue(FValue - FIncrement);
}

void TNorvSpinEdit::KeyDown(uint16_t& key, ui::TShiftState shift) {
  if (key == kb::VK_UP) {
    UpClick();
  } else if (key == kb::VK_DOWN) {
    DownClick();
  }
  ui::TCustomEdit::KeyDown(key, shift);
}

void TNorvSpinEdit::KeyPress(ui::Char& key) {
  if (!IsValidChar(key)) {
    key = 0;
    ui::Beep();
    return;
  }
  ui::TCustomEdit::KeyPress(key);
}

void TNorvSpinEdit::DoEnter() {
  // With the left button held, the focus came from a click, and selecting everything would get in
  // the way of the caret or a drag.
  if (AutoSelect() && !ui::Application().MouseButtonHeld(ui::TMouseButton::mbLeft)) SelectAll();
  ui::TCustomEdit::DoEnter();
}

void TNorvSpinEdit::DoExit() {
  ui::TCustomEdit::DoExit();
  // The setters of the limits store them without checking the value, so it can lie outside them
  // until this point.
  if (CheckValue(FValue) != FValue) SetValue(FValue);
}

// In float mode the value takes on the precision shown: 10 mm displayed as 0.39 inch is read back
// as 9.906. OnChange is called by hand because this change happens after the text was written.
// Integer mode keeps the stored value.
void TNorvSpinEdit::FocusLost() {
  ui::TCustomEdit::FocusLost();
  Silently([&] {
    WriteText(ValueText(FValue, FKoef, FDecimal, FValueType));
    if (FValueType != vtFloat) return;
    const auto parsed = format::TryStrToFloat(Text());
    if (parsed && *parsed != FValue * FKoef) {
      FValue = *parsed / FKoef;
      if (OnChange) OnChange(this);
    }
  });
}

void TNorvSpinEdit::CutToClipboard() {
  if (FEditorEnabled && !ReadOnly()) ui::TCustomEdit::CutToClipboard();
}

// Pasted text does not pass through KeyPress. Change tests the whole text and leaves the value
// alone if it is no number.
void TNorvSpinEdit::PasteFromClipboard() {
  if (FEditorEnabled && !ReadOnly()) ui::TCustomEdit::PasteFromClipboard();
}

int TNorvSpinEdit::MinHeight() const {
  const ui::TextMetrics& m = ui::Metrics();
  const int system = m.SystemFontHeight();
  const int font = m.LineHeight(*Font());
  // With a system font height of 16, a line height of 13 and a border of 1, this gives 3 + 13 + 4
  // + 2 = 22.
  return std::min(system, font) / 4 + font + 4 * m.BorderHeight() + 2;
}

void TNorvSpinEdit::Resize() {
  ui::TCustomEdit::Resize();
  // The base class can resize the edit before the pair has been made.
  if (FButton == nullptr) return;
  if (FHideSpinEdit) FButton->SetVisible(false);
  if (Height() < MinHeight()) {
    SetHeight(MinHeight());  // resizes again, which places the pair
    return;
  }
  if (!FHideSpinEdit) PlaceButton();
  SetEditRect();
}

void TNorvSpinEdit::PlaceButton() {
  // The new visual style with a 3-D border: the pair sits inside the border.
  FButton->SetBounds(Width() - FButton->Width() - 5, 0, FButton->Width(), Height() - 5);
}

void TNorvSpinEdit::SetEditRect() {
  // A hidden pair takes no room, so its visibility must be settled before this call. With a client
  // width of 46 the text ends at 29 beside a pair 15 wide, and at 44 without it.
  const int pair = FButton != nullptr && FButton->Visible() ? FButton->Width() : 0;
  ui::TCustomEdit::SetEditRect({0, 0, ClientWidth() - pair - 2, ClientHeight() + 1});
}

// Recursion enters the listed container types; an edit inside another kind of control is not
// reached. The child list is held in a local vector, so the loop does not depend on the
// container's own list.
void SetSpinEditsUnits(ui::TControl& control, TNorvConvertType unit, int base_decimals) {
  const bool container = dynamic_cast<ui::TCustomForm*>(&control) != nullptr ||
                         dynamic_cast<ui::TPanel*>(&control) != nullptr ||
                         dynamic_cast<ui::TGroupBox*>(&control) != nullptr ||
                         dynamic_cast<ui::TPageControl*>(&control) != nullptr ||
                         dynamic_cast<ui::TTabSheet*>(&control) != nullptr;
  if (container) {
    const std::vector<ui::TControl*> children =
        static_cast<ui::TWinControl&>(control).ControlList();
    for (ui::TControl* child : children) SetSpinEditsUnits(*child, unit, base_decimals);
    return;
  }
  if (auto* edit = dynamic_cast<TNorvSpinEdit*>(&control);
      edit != nullptr && edit->EnableConvert()) {
    // The decimals come first because SetDecimal just stores them and SetConvertTo writes the
    // text. In float mode with a base of 1, metres get 4 digits, and 1234.5 mm shows as 1.2345.
    edit->SetDecimal(static_cast<uint8_t>(DecimalsFor(unit, base_decimals)));
    edit->SetConvertTo(unit);
    edit->Repaint();
  }
}

}  // namespace norv
