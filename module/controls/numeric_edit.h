// TNorvNumericEdit: the single-line edit of every length, speed, price and
// count of the dialogs. It holds a value in a base unit and shows value x
// Koef; typed text is filtered to numbers, read back, limited and stored,
// and rewritten from the value when the field loses the focus. Every
// operation is guarded: a failure is written to the crash log and goes no
// further. SetNumericEditsUnits switches the display unit of a whole form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "module/controls/numeric_value.h"
#include "platform/ui/edits.h"

namespace norv {

class TNorvNumericEdit : public ui::TCustomEdit {
  NORV_UI_CLASS(TNorvNumericEdit)

 public:
  explicit TNorvNumericEdit(ui::TComponent* owner);

  uint8_t Decimal() const { return FDecimal; }
  void SetDecimal(uint8_t decimals);
  TNorvValueType ValueType() const { return FValueType; }
  void SetValueType(TNorvValueType type);
  TNorvConvertType ConvertTo() const { return FConvertTo; }
  // Ignored unless EnableConvert; sets Koef from the unit and redraws.
  void SetConvertTo(TNorvConvertType unit);
  double MinValue() const { return FMinValue; }
  void SetMinValue(double value);
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double value);
  double Value() const { return FValue; }
  // Limits the value, stores it and rewrites the text.
  void SetValue(double value);
  bool EnableConvert() const { return FEnableConvert; }
  void SetEnableConvert(bool value);
  double MinKoef() const { return FMinKoef; }
  void SetMinKoef(double value);
  double MaxKoef() const { return FMaxKoef; }
  void SetMaxKoef(double value);
  double Koef() const { return FKoef; }
  // Limits and stores the factor and redraws the text; the value stays.
  void SetKoef(double koef);

  double CheckValue(double x);
  double CheckKValue(double x);
  bool IsNumText(std::string_view text);
  bool IsValidChar(ui::Char key);

  void KeyDown(uint16_t& key, ui::TShiftState shift) override;
  void KeyPress(ui::Char& key) override;
  void FocusLost() override;

 protected:
  void Change() override;

 private:
  // Runs `work`; a failure goes to the crash log with the prefix and the
  // class name of `subject` (the control itself, or its owner for Create).
  template <class Work>
  void Guarded(std::string_view prefix, const ui::TObject* subject, Work&& work);
  // Writes the text with StopCheck set.
  void WriteText(const std::string& text);
  char Separator() const;

  bool StopCheck = false;
  bool FromEdit = false;
  bool FEnableConvert = false;
  double FMinValue = 0;
  double FMaxValue = 0;
  double FValue = 0;
  double FMinKoef = 0.001;
  double FMaxKoef = 1000.0;
  double FKoef = 1.0;
  uint8_t FDecimal = 2;
  TNorvValueType FValueType = vtInteger;
  TNorvConvertType FConvertTo = ctMM;
};

// Switches every convertible numeric edit of a form (found through panels,
// group boxes, page controls and tab sheets) to the unit, with the decimals
// of DecimalsFor.
void SetNumericEditsUnits(ui::TControl& control, TNorvConvertType unit, int base_decimals);

}  // namespace norv
