/*
 * Implements an edit field that holds a number: FValue is in the base unit, and the text shows it
 * multiplied by FKoef and rounded to the decimals. Assignment goes from value to text through
 * SetValue and SetKoef, typing goes from text to value through KeyPress and Change, and losing the
 * focus makes both agree. StopCheck keeps Change from parsing text the control wrote itself, and
 * FromEdit makes it ignore its own correction during typing. Exceptions in Guarded work are logged
 * and go no further. SetNumericEditsUnits switches the convertible fields below a control to
 * another unit.
 */
#include "module/controls/numeric_edit.h"

#include "module/base/crash_log.h"
#include "module/controls/numeric_controls_p.h"
#include "platform/base/errors.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_text.h"
#include "platform/format/numbers.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"

namespace norv {

namespace {

using controls_detail::ConvertTypeNames;
using controls_detail::FlagGuard;
using controls_detail::ShowsLimitedValue;
using controls_detail::ValueTypeNames;

}  // namespace

// Published in the order stored form data is applied.
NORV_UI_DEFINE_CLASS(
    TNorvNumericEdit, ui::TCustomEdit,
    ui::IntegerProperty<TNorvNumericEdit>("Decimal", &TNorvNumericEdit::Decimal,
                                          &TNorvNumericEdit::SetDecimal),
    ui::EnumProperty<TNorvNumericEdit, TNorvValueType>("ValueType", ValueTypeNames(),
                                                       &TNorvNumericEdit::ValueType,
                                                       &TNorvNumericEdit::SetValueType),
    ui::EnumProperty<TNorvNumericEdit, TNorvConvertType>("ConvertTo", ConvertTypeNames(),
                                                         &TNorvNumericEdit::ConvertTo,
                                                         &TNorvNumericEdit::SetConvertTo),
    ui::FloatProperty<TNorvNumericEdit>("MinValue", &TNorvNumericEdit::MinValue,
                                        &TNorvNumericEdit::SetMinValue),
    ui::FloatProperty<TNorvNumericEdit>("MaxValue", &TNorvNumericEdit::MaxValue,
                                        &TNorvNumericEdit::SetMaxValue),
    ui::FloatProperty<TNorvNumericEdit>("Value", &TNorvNumericEdit::Value,
                                        &TNorvNumericEdit::SetValue),
    ui::BooleanProperty<TNorvNumericEdit>("EnableConvert", &TNorvNumericEdit::EnableConvert,
                                          &TNorvNumericEdit::SetEnableConvert),
    ui::FloatProperty<TNorvNumericEdit>("MinKoef", &TNorvNumericEdit::MinKoef,
                                        &TNorvNumericEdit::SetMinKoef),
    ui::FloatProperty<TNorvNumericEdit>("MaxKoef", &TNorvNumericEdit::MaxKoef,
                                        &TNorvNumericEdit::SetMaxKoef),
    ui::FloatProperty<TNorvNumericEdit>("Koef", &TNorvNumericEdit::Koef,
                                        &TNorvNumericEdit::SetKoef),
    ui::StringProperty<TNorvNumericEdit>("Text", &TNorvNumericEdit::Text,
                                         &TNorvNumericEdit::SetText),
    ui::BooleanProperty<TNorvNumericEdit>("ReadOnly", &TNorvNumericEdit::ReadOnly,
                                          &TNorvNumericEdit::SetReadOnly))

template <class Work>
void TNorvNumericEdit::Guarded(std::string_view prefix, const ui::TObject* subject, Work&& work) {
  // The work runs at once and its exception ends here, so callers go on with whatever their result
  // variable held before. The log line is the prefix followed by the subject's class name, or the
  // prefix alone when there is no subject.
  try {
    work();
  } catch (...) {
    std::string line(prefix);
    if (subject != nullptr) line += subject->ClassName();
    WriteCrashLog(line);
  }
}

TNorvNumericEdit::TNorvNumericEdit(ui::TComponent* owner) : ui::TCustomEdit(owner) {
  Guarded("Crash TNorvNumericEdit.Create in ", owner, [&] {
    WriteText("0");
    SetBounds(Left(), Top(), 120, 20);
  });
}

char TNorvNumericEdit::Separator() const {
  // Asked for at each check and not stored, so a changed format setting applies from the next key.
  return format::CurrentFormatSettings().decimal_separator;
}

void TNorvNumericEdit::WriteText(const std::string& text) {
  // Without the flag, Change would parse the rounded text back and overwrite the more exact
  // FValue.
  FlagGuard stop(StopCheck);
  SetText(text);
}

void TNorvNumericEdit::SetDecimal(uint8_t decimals) {
  // Only stores the number; the text takes it up at the next rewrite, for example by SetKoef or on
  // losing focus.
  Guarded("Crash TNorvNumericEdit.SetDecmail in  ", this, [&] { FDecimal = decimals; });
}

void TNorvNumericEdit::SetValueType(TNorvValueType type) {
  Guarded("Crash TNorvNumericEdit.SetValueType in  ", this, [&] { FValueType = type; });
}

void TNorvNumericEdit::SetConvertTo(TNorvConvertType unit) {
  Guarded("Crash TNorvNumericEdit.SetConvertType in  ", this, [&] {
    // With conversion off, the unit and the factor both stay as they are.
    if (!FEnableConvert) return;
    FConvertTo = unit;
    SetKoef(KoefOf(unit, FKoef));
  });
}

void TNorvNumericEdit::SetMinValue(double value) {
  // The present value is not checked against the new bound here; that happens at the next
  // SetValue, SetKoef or typed change.
  Guarded("Crash TNorvNumericEdit.SetMinValue  in  ", this, [&] { FMinValue = value; });
}

void TNorvNumericEdit::SetMaxValue(double value) {
  Guarded("Crash TNorvNumericEdit.SetMaxValue  in  ", this, [&] { FMaxValue = value; });
}

void TNorvNumericEdit::SetValue(double value) {
  Guarded("Crash TNorvNumericEdit.SetValue  in  ", this, [&] {
    // The limit comes first so that the text shows the value really stored. With 2 decimals,
    // 1.2345 is stored in full and shown rounded until the field loses focus.
    FValue = CheckValue(value);
    WriteText(ValueText(FValue, FKoef, FDecimal, FValueType));
  });
}

void TNorvNumericEdit::SetEnableConvert(bool value) {
  FEnableConvert = value;
}

void TNorvNumericEdit::SetMinKoef(double value) {
  Guarded("Crash TNorvNumericEdit.SetMinKoef  in  ", this, [&] { FMinKoef = value; });
}

void TNorvNumericEdit::SetMaxKoef(double value) {
  Guarded("Crash TNorvNumericEdit.SetMaxKoef  in  ", this, [&] { FMaxKoef = value; });
}

void TNorvNumericEdit::SetKoef(double koef) {
  Guarded("Crash TNorvNumericEdit.SetKoef  in  ", this, [&] {
    // The factor is limited by its own range, MinKoef to MaxKoef. FValue is in the base unit and
    // does not change with the factor; its limited form is used for the text alone.
    FKoef = CheckKValue(koef);
    WriteText(ValueText(CheckValue(FValue), FKoef, FDecimal, FValueType));
  });
}

double TNorvNumericEdit::CheckValue(double x) {
  // Starting from x means that a failure in limiting hands the number back unchanged.
  double result = x;
  Guarded("Crash TNorvNumericEdit.CheckValue  in  ", this,
          [&] { result = LimitTo(x, FMinValue, FMaxValue); });
  return result;
}

double TNorvNumericEdit::CheckKValue(double x) {
  double result = x;
  Guarded("Crash TNorvNumericEdit.CheckKValue in  ", this,
          [&] { result = LimitTo(x, FMinKoef, FMaxKoef); });
  return result;
}

bool TNorvNumericEdit::IsNumText(std::string_view text) {
  bool result = false;
  Guarded("Crash TNorvNumericEdit.IsNumText  in  ", this,
          [&] { result = norv::IsNumText(text, FValueType, Separator()); });
  return result;
}

bool TNorvNumericEdit::IsValidChar(ui::Char key) {
  // A check that fails counts as a refusal, so KeyPress drops the key.
  bool result = false;
  Guarded("Crash TNorvNumericEdit.IsValidChar  in  ", this, [&] {
    result = norv::IsValidChar(key, Text(), SelStart(), SelLength(), ReadOnly(), FValueType,
                               Separator());
  });
  return result;
}

void TNorvNumericEdit::Change() {
  // Leaves the whole method, so the text correction made further down does not run the base
  // handler a second time for one edit.
  if (FromEdit) return;
  Guarded("Crash TNorvNumericEdit.Change  in  ", this, [&] {
    // Leaves only the guarded work: the base Change below still runs, also for text written by the
    // control. Text that is not yet a number leaves FValue alone.
    if (StopCheck || !IsNumText(Text())) return;
    double v = 0;
    if (FValueType == vtFloat) {
      const auto parsed = format::TryStrToFloat(Text());
      if (!parsed) ThrowDataError("\"" + Text() + "\" is not a number");
      // Back to the base unit: with a factor of 0.1, a typed 25 means 250.
      v = *parsed / FKoef;
    } else {
      const auto parsed = format::TryStrToInt(Text());
      if (!parsed) ThrowDataError("\"" + Text() + "\" is not a 32-bit integer");
      // Division can leave a fraction, so an integer field rounds: a typed 10 with a factor of 3
      // is stored as 3.
      v = static_cast<double>(format::Round(*parsed / FKoef));
    }
    const double c = CheckValue(v);
    if (c != FValue) FValue = c;
    // With a range of 10 to 100 and a factor of 1, a typed 500 is replaced by 100 at once. A typed
    // 5 stays visible, because 50 may follow, although FValue is already 10.
    if (ShowsLimitedValue(v, c, FMinValue, FMaxValue)) {
      FlagGuard from_edit(FromEdit);
      SetText(ValueText(FValue, FKoef, FDecimal, FValueType));
    }
  });
  ui::TCustomEdit::Change();
}

void TNorvNumericEdit::KeyDown(uint16_t& key, ui::TShiftState shift) {
  Guarded("Crash TNorvNumericEdit.KeyDown  in  ", this,
          [&] { ui::TCustomEdit::KeyDown(key, shift); });
}

void TNorvNumericEdit::KeyPress(ui::Char& key) {
  bool accepted = true;
  Guarded("Crash TNorvNumericEdit.KeyPress  in  ", this, [&] { accepted = IsValidChar(key); });
  if (!accepted) {
    // A zero key tells the caller that the character was used up, so it is not inserted.
    key = 0;
    return;
  }
  ui::TCustomEdit::KeyPress(key);
}

void TNorvNumericEdit::FocusLost() {
  ui::TCustomEdit::FocusLost();
  Guarded("Crash TNorvNumericEdit.WMKILLFOCUS in  ", this, [&] {
    // Replaces whatever was left in the field, such as a number below the range, by the text of
    // the stored value.
    WriteText(ValueText(FValue, FKoef, FDecimal, FValueType));
    if (FValueType != vtFloat) return;
    // The value ends as the text shows it, rounded to the decimals.
    const auto parsed = format::TryStrToFloat(Text());
    if (!parsed) ThrowDataError("\"" + Text() + "\" is not a number");
    // Compared in the displayed unit. With 2 decimals and a factor of 1, a stored 1.2345 shows as
    // 1.23, so FValue becomes 1.23. OnChange is called by hand because this assignment changes the
    // value without changing the text.
    if (*parsed != FValue * FKoef) {
      FValue = *parsed / FKoef;
      if (OnChange) OnChange(this);
    }
  });
}

void SetNumericEditsUnits(ui::TControl& control, TNorvConvertType unit, int base_decimals) {
  const auto visit_children = [&](ui::TControl& c) {
    if (auto* win = dynamic_cast<ui::TWinControl*>(&c)) {
      const std::vector<ui::TControl*> children = win->ControlList();
      for (ui::TControl* child : children) SetNumericEditsUnits(*child, unit, base_decimals);
    }
  };
  const std::string_view name = control.ClassName();
  const ui::ClassInfo* parent = control.ClassParent();
  // As in the saving of control values, only forms derived directly from TForm and the four named
  // container classes are descended into; children of another kind of parent keep their unit.
  if (dynamic_cast<ui::TCustomForm*>(&control) != nullptr && parent != nullptr &&
      parent->Name() == "TForm") {
    visit_children(control);
  } else if (name == "TPanel" || name == "TGroupBox" || name == "TPageControl" ||
             name == "TTabSheet") {
    visit_children(control);
  } else if (auto* edit = dynamic_cast<TNorvNumericEdit*>(&control);
             edit != nullptr && edit->EnableConvert()) {
    // The decimals must be set first: SetConvertTo rewrites the text through SetKoef and uses the
    // decimals it finds then.
    edit->SetDecimal(static_cast<uint8_t>(DecimalsFor(unit, base_decimals)));
    edit->SetConvertTo(unit);
    edit->Repaint();
  }
}

}  // namespace norv
