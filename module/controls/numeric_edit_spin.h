// The spin edit: the numeric edit's value handling with an up/down button
// pair inside its right edge. The pair (TNorvSpinButton) is two speed buttons
// that repeat their click while held (TTimerSpeedButton): the first repeat
// 400 ms after the press, then every 100 ms. SetSpinEditsUnits switches the
// display unit of every spin edit of a form.
#pragma once

#include <cstdint>
#include <string>

#include "module/controls/numeric_value.h"
#include "platform/ui/edits.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"

namespace norv {

// States of a timer speed button, as bits.
inline constexpr uint8_t tbFocusRect = 1 << 0;
inline constexpr uint8_t tbAllowTimer = 1 << 1;

// Repeat times of a held button, in milliseconds.
inline constexpr uint32_t kFirstRepeatMs = 400;
inline constexpr uint32_t kNextRepeatMs = 100;

class TTimerSpeedButton : public ui::TSpeedButton {
  NORV_UI_CLASS(TTimerSpeedButton)

 public:
  explicit TTimerSpeedButton(ui::TComponent* owner) : ui::TSpeedButton(owner) {}

  uint8_t TimeBtnState() const { return FTimeBtnState; }
  void SetTimeBtnState(uint8_t state);
  // The repeat timer, made on the first press that needs it (else null).
  ui::TTimer* RepeatTimer() const { return FRepeatTimer; }

  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;

 private:
  void TimerExpired();

  ui::TTimer* FRepeatTimer = nullptr;
  uint8_t FTimeBtnState = 0;
};

class TNorvSpinButton : public ui::TWinControl {
  NORV_UI_CLASS(TNorvSpinButton)

 public:
  explicit TNorvSpinButton(ui::TComponent* owner);

  TTimerSpeedButton* UpButton() const { return FUpButton; }
  TTimerSpeedButton* DownButton() const { return FDownButton; }
  // The half the keyboard acts on.
  TTimerSpeedButton* FocusedButton() const { return FFocusedButton; }
  ui::TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(ui::TWinControl* control);
  int UpNumGlyphs() const { return FUpButton->NumGlyphs(); }
  void SetUpNumGlyphs(int n) { FUpButton->SetNumGlyphs(n); }
  int DownNumGlyphs() const { return FDownButton->NumGlyphs(); }
  void SetDownNumGlyphs(int n) { FDownButton->SetNumGlyphs(n); }

  // Width at least 15; the upper half takes the top half, the lower half
  // starts one pixel above its bottom.
  void SetBounds(int left, int top, int width, int height) override;

  void KeyDown(uint16_t& key, ui::TShiftState shift) override;
  bool WantsKey(uint16_t key, ui::TShiftState shift) const override;
  void FocusGained() override;
  void FocusLost() override;

  ui::TNotifyEvent OnUpClick;
  ui::TNotifyEvent OnDownClick;

 protected:
  void Notification(ui::TComponent* component, ui::TOperation operation) override;

 private:
  TTimerSpeedButton* MakeHalf(const char* glyph);
  void HalfClick(ui::TObject* sender);
  void HalfPress(TTimerSpeedButton* half, ui::TMouseButton button);
  void SetFocusedButton(TTimerSpeedButton* half);

  TTimerSpeedButton* FUpButton = nullptr;
  TTimerSpeedButton* FDownButton = nullptr;
  TTimerSpeedButton* FFocusedButton = nullptr;
  ui::TWinControl* FFocusControl = nullptr;
};

// The default glyphs of the halves: 9 x 6 pixels, a black triangle 7 pixels
// wide at its base on olive, the colour the speed button leaves out.
void DrawSpinGlyph(ui::TBitmap& bitmap, bool up);

class TNorvSpinEdit : public ui::TCustomEdit {
  NORV_UI_CLASS(TNorvSpinEdit)

 public:
  explicit TNorvSpinEdit(ui::TComponent* owner);

  uint8_t Decimal() const { return FDecimal; }
  void SetDecimal(uint8_t decimals) { FDecimal = decimals; }
  TNorvValueType ValueType() const { return FValueType; }
  void SetValueType(TNorvValueType type) { FValueType = type; }
  TNorvConvertType ConvertTo() const { return FConvertTo; }
  void SetConvertTo(TNorvConvertType unit);
  double MinValue() const { return FMinValue; }
  void SetMinValue(double value) { FMinValue = value; }
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double value) { FMaxValue = value; }
  double Value() const { return FValue; }
  void SetValue(double value);
  // Value rounded to the nearest integer, halves to even.
  int64_t ValueInteger() const;
  bool EnableConvert() const { return FEnableConvert; }
  void SetEnableConvert(bool value) { FEnableConvert = value; }
  bool HideSpin() const { return FHideSpinEdit; }
  void SetHideSpin(bool value);
  double MinKoef() const { return FMinKoef; }
  void SetMinKoef(double value) { FMinKoef = value; }
  double MaxKoef() const { return FMaxKoef; }
  void SetMaxKoef(double value) { FMaxKoef = value; }
  double Koef() const { return FKoef; }
  void SetKoef(double koef);
  double Increment() const { return FIncrement; }
  void SetIncrement(double value) { FIncrement = value; }
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool value) { FEditorEnabled = value; }
  TNorvSpinButton* Button() const { return FButton; }

  double CheckValue(double x) const { return LimitTo(x, FMinValue, FMaxValue); }
  double CheckKValue(double x) const { return LimitTo(x, FMinKoef, FMaxKoef); }
  bool IsNumText(std::string_view text) const;
  bool IsValidChar(ui::Char key) const;
  // One step up or down (the button pair and the arrow keys); read-only
  // edits beep instead.
  void UpClick();
  void DownClick();
  // The smallest height at which the text shows.
  int MinHeight() const;

  void KeyDown(uint16_t& key, ui::TShiftState shift) override;
  void KeyPress(ui::Char& key) override;
  void DoEnter() override;
  void DoExit() override;
  void FocusLost() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;

 protected:
  void Change() override;
  // Hides or places the button pair, keeps the minimum height, sets the
  // text rectangle.
  void Resize() override;

 private:
  void WriteText(const std::string& text);
  void SetEditRect();
  void PlaceButton();
  char Separator() const;

  bool StopCheck = false;
  bool FromEdit = false;
  bool FEnableConvert = false;
  bool FHideSpinEdit = false;
  double FMinKoef = 0.001;
  double FMaxKoef = 1000.0;
  double FKoef = 1.0;
  uint8_t FDecimal = 2;
  TNorvValueType FValueType = vtInteger;
  TNorvConvertType FConvertTo = ctMM;
  double FMinValue = 0;
  double FMaxValue = 0;
  double FValue = 0;
  double FIncrement = 1.0;
  TNorvSpinButton* FButton = nullptr;
  bool FEditorEnabled = true;
};

// As SetNumericEditsUnits for spin edits; containers are forms, panels,
// group boxes, page controls and tab sheets and classes derived from them.
void SetSpinEditsUnits(ui::TControl& control, TNorvConvertType unit, int base_decimals);

}  // namespace norv
