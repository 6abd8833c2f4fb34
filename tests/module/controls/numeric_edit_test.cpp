/*
 * Tests the numeric edit field, which stores a value in base units and shows it multiplied by
 * Koef. Typed text passes a key filter, is parsed and divided by Koef, and is then limited;
 * leaving a float field rounds the stored value to what the text shows. The fixture shows a form
 * with the field under test and a plain edit that takes the focus when the field is left. Its run
 * folder holds the crash log, where failures in the field are recorded instead of being thrown.
 */
#include "module/controls/numeric_edit.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/format/format_settings.h"
#include "platform/keyboard/keyboard.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv {

// A dialog of the module: derives directly from TForm.
class TNumericTestFm : public ui::TForm {
  NORV_UI_CLASS(TNumericTestFm)

 public:
  explicit TNumericTestFm(ui::TComponent* owner) : ui::TForm(owner) {
    // The form is passed as owner, so the two pointers are plain references and nothing here
    // deletes them.
    edit = new TNorvNumericEdit(this);
    edit->SetName("Edit1");
    edit->SetParent(this);
    other = new ui::TEdit(this);
    other->SetName("Other");
    other->SetParent(this);
  }
  TNorvNumericEdit* edit;
  ui::TEdit* other;
};
NORV_UI_DEFINE_CLASS(TNumericTestFm, ui::TForm)

// A panel class of a module: not one of the containers walked by name.
class TMyPanel : public ui::TPanel {
  NORV_UI_CLASS(TMyPanel)

 public:
  using ui::TPanel::TPanel;
};
NORV_UI_DEFINE_CLASS(TMyPanel, ui::TPanel)

namespace {

using test::UiRunFolderTest;
namespace kb = norv::keyboard;

class NumericEditTest : public UiRunFolderTest {
 protected:
  NumericEditTest() { form_->Show(); }
  ~NumericEditTest() override { form_->Hide(); }

  // The user replaces the whole text by typing.
  void Type(const std::string& text) {
    // Everything is selected first, so the first typed character replaces the old text. The rest
    // arrive one by one, and the field sees each partial number on the way.
    edit_.SetFocus();
    edit_.SelectAll();
    ui::input::TypeText(edit_, text);
  }
  // Moving the focus is what triggers the final rounding of a float value.
  void LeaveField() { other_.SetFocus(); }

  // Declared first because the two references below are bound through it.
  std::unique_ptr<TNumericTestFm> form_ = ui::CreateForm<TNumericTestFm>();
  TNorvNumericEdit& edit_ = *form_->edit;
  ui::TEdit& other_ = *form_->other;
};

TEST_F(NumericEditTest, DefaultsAfterCreation) {
  EXPECT_EQ(edit_.Text(), "0");
  EXPECT_EQ(edit_.Width(), 120);
  EXPECT_EQ(edit_.Height(), 20);
  EXPECT_EQ(edit_.Decimal(), 2);
  EXPECT_EQ(edit_.Koef(), 1.0);
  EXPECT_EQ(edit_.MinKoef(), 0.001);
  EXPECT_EQ(edit_.MaxKoef(), 1000.0);
  EXPECT_FALSE(edit_.EnableConvert());
  EXPECT_EQ(edit_.ValueType(), vtInteger);
  EXPECT_EQ(edit_.ConvertTo(), ctMM);
  std::vector<std::string> names;
  for (const ui::PropertyInfo& p : edit_.ClassType().OwnProperties()) names.push_back(p.name);
  // Pins the order of the first ten properties only, so further ones may follow. Fewer than ten
  // would make this range invalid.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 10),
            (std::vector<std::string>{"Decimal", "ValueType", "ConvertTo", "MinValue", "MaxValue",
                                      "Value", "EnableConvert", "MinKoef", "MaxKoef", "Koef"}));
}

TEST_F(NumericEditTest, FloatValueShowsItsDecimalsAndEndsRoundedAfterLeaving) {
  edit_.SetValueType(vtFloat);
  edit_.SetValue(3.14159);
  EXPECT_EQ(edit_.Text(), "3.14");
  // Setting a value keeps its full precision; only the text is rounded until the field is left.
  EXPECT_EQ(edit_.Value(), 3.14159);
  edit_.SetFocus();
  int changes = 0;
  edit_.OnChange = [&](ui::TObject*) { ++changes; };
  LeaveField();
  EXPECT_EQ(edit_.Value(), 3.14);
  EXPECT_EQ(changes, 1);
}

// Leaving the field: a float value ends as its text shows it, in display
// units, with one change event, and none when the text already held it; an
// integer field keeps its value.
TEST_F(NumericEditTest, LeavingRoundsAFloatValueToItsTextOnce) {
  struct Case {
    TNorvValueType type;
    double koef;
    int decimals;
    double value;
    const char* text;
    double value_after;
    int changes;
  };
  // With factor 0.001, 1234.5678 shows as "1.23" and becomes 1.23 / 0.001 = 1230. 2500 shows as
  // "2.500", which holds it exactly, so there is no event. With no decimals 7.5 shows as "8" and
  // becomes 8. The integer field shows "7" but keeps 7.4.
  for (const Case& c :
       {Case{vtFloat, 1, 2, 3.14, "3.14", 3.14, 0},
        Case{vtFloat, 0.001, 2, 1234.5678, "1.23", 1230, 1},
        Case{vtFloat, 0.001, 3, 2500, "2.500", 2500, 0}, Case{vtFloat, 1, 0, 7.5, "8", 8, 1},
        Case{vtInteger, 1, 2, 7.4, "7", 7.4, 0}}) {
    SCOPED_TRACE(c.value);
    // The handler from the last round points to a counter that has gone out of scope, so it is
    // removed before the setters can fire it.
    edit_.OnChange = nullptr;
    edit_.SetValueType(c.type);
    edit_.SetDecimal(static_cast<uint8_t>(c.decimals));
    edit_.SetKoef(c.koef);
    edit_.SetValue(c.value);
    edit_.SetFocus();
    int changes = 0;
    edit_.OnChange = [&](ui::TObject*) { ++changes; };
    LeaveField();
    EXPECT_EQ(edit_.Text(), c.text);
    EXPECT_EQ(edit_.Value(), c.value_after);
    EXPECT_EQ(changes, c.changes);
  }
}

TEST_F(NumericEditTest, InchDisplayOfMillimetres) {
  edit_.SetValueType(vtFloat);
  edit_.SetValue(25.4);
  edit_.SetConvertTo(ctInch);  // without EnableConvert: nothing
  EXPECT_EQ(edit_.Text(), "25.40");
  EXPECT_EQ(edit_.Koef(), 1.0);
  edit_.SetEnableConvert(true);
  edit_.SetConvertTo(ctInch);
  // The factor is 1 / 25.4, inches per millimetre.
  EXPECT_EQ(edit_.Koef(), 0.03937007874015748);
  EXPECT_EQ(edit_.Text(), "1.00");
  EXPECT_EQ(edit_.Value(), 25.4);
  // Two inches are stored as 2 · 25.4 = 50.8 mm. The text stays as typed and is not padded to
  // "2.00" under the user's hands.
  Type("2");
  EXPECT_EQ(edit_.Value(), 50.8);
  EXPECT_EQ(edit_.Text(), "2");
}

TEST_F(NumericEditTest, LimitsCorrectTheTextOnlyWhenTheNumberOvershoots) {
  edit_.SetValueType(vtFloat);
  edit_.SetMinValue(10);
  edit_.SetMaxValue(1000);
  Type("1");  // on the way to 15: left alone, stored limited
  EXPECT_EQ(edit_.Text(), "1");
  EXPECT_EQ(edit_.Value(), 10);
  // Typed without selecting again, so the 5 joins the 1 to make 15.
  ui::input::TypeText(edit_, "5");
  EXPECT_EQ(edit_.Value(), 15);
  Type("5000");
  EXPECT_EQ(edit_.Text(), "1000.00");
  EXPECT_EQ(edit_.Value(), 1000);
  // More digits can lift "1" to the minimum of 10 but only take "-5" further away, so this text is
  // corrected at once.
  Type("-5");
  EXPECT_EQ(edit_.Text(), "10.00");
  EXPECT_EQ(edit_.Value(), 10);
}

TEST_F(NumericEditTest, EqualLimitsLeaveTheValueUnlimited) {
  // No limits are set here, and equal limits mean that there are none, not that a single value is
  // allowed.
  edit_.SetValueType(vtFloat);
  Type("-123456.5");
  EXPECT_EQ(edit_.Value(), -123456.5);
  EXPECT_EQ(edit_.Text(), "-123456.5");
}

TEST_F(NumericEditTest, KeyFiltering) {
  edit_.SetValueType(vtFloat);
  Type("1.5");
  // The minus gets through because the text has none yet; its position is not checked by the key
  // filter, only later by the number check.
  ui::input::TypeText(edit_, ".x-");  // a second point, a letter and a late minus sign
  EXPECT_EQ(edit_.Text(), "1.5-");
  EXPECT_EQ(edit_.Value(), 1.5);  // "1.5-" is not a number: the value stays
  edit_.SetValue(2.25);
  edit_.SelectAll();
  EXPECT_TRUE(edit_.IsValidChar(U'.'));  // replaces the whole text
  // Setting the start drops the selection, so the point already in the text counts again and a
  // second one is refused.
  edit_.SetSelStart(1);
  EXPECT_FALSE(edit_.IsValidChar(U'.'));
  edit_.SetText("-1");
  EXPECT_FALSE(edit_.IsValidChar(U'-'));
  // Enter (13) is refused, while Backspace (8) must pass or the user could not correct the text.
  EXPECT_FALSE(edit_.IsValidChar(13));
  EXPECT_TRUE(edit_.IsValidChar(8));
  edit_.SetText("12-3");
  EXPECT_FALSE(edit_.IsNumText("12-3"));
  // The value still comes from "-1" above: "12-3" is no number and leaves the stored value alone.
  EXPECT_EQ(edit_.Value(), -1);
  EXPECT_FALSE(edit_.IsNumText("-"));
  EXPECT_FALSE(edit_.IsNumText(""));
  EXPECT_FALSE(edit_.IsNumText("1.2.3"));
  EXPECT_TRUE(edit_.IsNumText("-0.5"));
  edit_.SetValueType(vtInteger);
  EXPECT_FALSE(edit_.IsNumText("0.5"));
  EXPECT_FALSE(edit_.IsValidChar(U'.'));
}

TEST_F(NumericEditTest, ReadOnlyRefusesDigitsAndBackspaceButNotTab) {
  edit_.SetReadOnly(true);
  EXPECT_FALSE(edit_.IsValidChar(U'5'));
  EXPECT_FALSE(edit_.IsValidChar(8));
  // Tab changes no text, so it passes even in a read-only field.
  EXPECT_TRUE(edit_.IsValidChar(9));
  edit_.SetFocus();
  ui::input::TypeText(edit_, "5");
  EXPECT_EQ(edit_.Text(), "0");
}

TEST_F(NumericEditTest, IntegerModeDividesByKoefAndRounds) {
  edit_.SetKoef(0.001);
  Type("7");
  // The typed 7 is in display units: 7 / 0.001 = 7000.
  EXPECT_EQ(edit_.Value(), 7000);
  edit_.SetKoef(1);
  edit_.SetValue(2.5);  // halves to even
  EXPECT_EQ(edit_.Text(), "2");
  edit_.SetValue(3.5);
  EXPECT_EQ(edit_.Text(), "4");
}

TEST_F(NumericEditTest, TheDecimalSeparatorOfTheFormatSettings) {
  // Starts from a copy of the current settings so that only the separator differs.
  format::FormatSettings comma = format::CurrentFormatSettings();
  comma.decimal_separator = ',';
  format::PinFormatSettings(comma);
  edit_.SetValueType(vtFloat);
  edit_.SetValue(1.25);
  EXPECT_EQ(edit_.Text(), "1,25");
  Type("2,5");
  EXPECT_EQ(edit_.Value(), 2.5);
  // With a comma as separator the point is an ordinary refused character.
  EXPECT_FALSE(edit_.IsValidChar(U'.'));
}

TEST_F(NumericEditTest, FailuresGoToTheCrashLogWithTheirPrefixes) {
  edit_.SetFocus();
  // 99999999999 is above 2147483647, so the conversion fails, the value stays 0 and the failure is
  // logged under Change.
  ui::input::SetEditText(edit_, "99999999999");  // pasted: no 32-bit integer
  EXPECT_EQ(edit_.Value(), 0);
  // This failure is logged under SetValue, so the log must hold the two lines in this order.
  edit_.SetValue(1e300);  // no integer text of that size
  EXPECT_EQ(run_folder_.Read("log.txt"),
            "22.12.2026   14:05:09  Crash TNorvNumericEdit.Change  in  TNorvNumericEdit\n"
            "22.12.2026   14:05:09  Crash TNorvNumericEdit.SetValue  in  TNorvNumericEdit\n");
}

TEST_F(NumericEditTest, SetNumericEditsUnitsWalksContainersByExactName) {
  auto* panel = new ui::TPanel(form_.get());
  panel->SetParent(form_.get());
  auto* in_panel = new TNorvNumericEdit(form_.get());
  in_panel->SetParent(panel);
  auto* my_panel = new TMyPanel(form_.get());
  my_panel->SetParent(form_.get());
  auto* in_my_panel = new TNorvNumericEdit(form_.get());
  in_my_panel->SetParent(my_panel);
  // One edit sits on the form, one in a plain TPanel and one in the derived TMyPanel. The walk
  // compares exact class names, so the last one must be passed over and keep a factor of 1.
  for (TNorvNumericEdit* e : {&edit_, in_panel, in_my_panel}) {
    e->SetValueType(vtFloat);
    e->SetEnableConvert(true);
    e->SetValue(1500);
  }
  auto* fixed = new TNorvNumericEdit(form_.get());  // no conversion
  fixed->SetParent(panel);
  fixed->SetValue(7);

  SetNumericEditsUnits(*form_, ctM, 0);
  // Metres add three decimals to the 0 passed in, so 1500 mm shows as "1.500".
  EXPECT_EQ(edit_.Decimal(), 3);
  EXPECT_EQ(edit_.Text(), "1.500");
  EXPECT_EQ(in_panel->Koef(), 0.001);
  EXPECT_EQ(in_my_panel->Koef(), 1.0);
  EXPECT_EQ(fixed->Text(), "7");
  SetNumericEditsUnits(*form_, ctInch, 0);
  // Inches add two: 1500 / 25.4 = 59.055, shown as "59.06".
  EXPECT_EQ(in_panel->Decimal(), 2);
  EXPECT_EQ(in_panel->Text(), "59.06");
  // A plain TForm is no dialog of the module: nothing is walked.
  auto plain = ui::CreateForm<ui::TForm>();
  auto* lone = new TNorvNumericEdit(plain.get());
  lone->SetParent(plain.get());
  // Conversion is switched on here, so an unchanged factor can only mean that the form was not
  // walked.
  lone->SetEnableConvert(true);
  SetNumericEditsUnits(*plain, ctM, 0);
  EXPECT_EQ(lone->Koef(), 1.0);
}

}  // namespace
}  // namespace norv
