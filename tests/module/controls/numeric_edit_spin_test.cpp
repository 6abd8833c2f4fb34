/*
 * Tests the numeric edit with its pair of up and down buttons: mouse repeat, arrow keys, layout,
 * clipboard, limits, rounding on leaving and the switch of units. The fixture shows one form
 * holding one float edit with one decimal, and the tests drive it with simulated input and a clock
 * moved on by ui_.Advance. Values are stored in base units, millimetres in the unit tests, while
 * the text shows them converted. Tests about leaving the field add a second edit just to take the
 * focus.
 */
#include "module/controls/numeric_edit_spin.h"

#include <gtest/gtest.h>

#include "platform/keyboard/keyboard.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv {
namespace {

using test::UiTest;
namespace kb = norv::keyboard;

// A panel class of a module: spin edits inside it are still found.
class TSpinPanel : public ui::TPanel {
  NORV_UI_CLASS(TSpinPanel)

 public:
  using ui::TPanel::TPanel;
};
NORV_UI_DEFINE_CLASS(TSpinPanel, ui::TPanel)

class SpinEditTest : public UiTest {
 protected:
  SpinEditTest() {
    edit_.SetParent(form_.get());
    edit_.SetName("WLA_gap");
    edit_.SetValueType(vtFloat);
    edit_.SetDecimal(1);
    form_->Show();
  }
  ~SpinEditTest() override { form_->Hide(); }

  // Members are initialised in this order: the form must exist before the edit that names it as
  // owner, and the edit before the reference to its up button.
  std::unique_ptr<ui::TForm> form_ = ui::CreateForm<ui::TForm>();
  TNorvSpinEdit& edit_ = *new TNorvSpinEdit(form_.get());
  TTimerSpeedButton& up_ = *edit_.Button()->UpButton();
};

TEST_F(SpinEditTest, HoldingTheUpperHalfRepeatsAfter400ThenEvery100Ms) {
  edit_.SetMaxValue(5.5);
  ui::input::MouseDown(up_, ui::TMouseButton::mbLeft, 3, 3);
  EXPECT_TRUE(edit_.Focused());  // the press gives the edit the focus
  ui_.Advance(399);
  EXPECT_EQ(edit_.Value(), 0);
  ui_.Advance(1);
  EXPECT_EQ(edit_.Value(), 1);
  ui_.Advance(100);
  EXPECT_EQ(edit_.Value(), 2);
  // The ticks so far came at 400 and 500 ms. Moving on to 750 ms adds those at 600 and 700, so the
  // value goes from 2 to 4.
  ui_.Advance(250);
  EXPECT_EQ(edit_.Value(), 4);
  ui::input::MouseUp(up_, ui::TMouseButton::mbLeft, 3, 3);  // the release clicks once more
  EXPECT_EQ(edit_.Value(), 5);
  ui_.Advance(1000);
  EXPECT_EQ(edit_.Value(), 5);
  ui::input::MouseDown(up_, ui::TMouseButton::mbLeft, 3, 3);
  // A full step from 5 would give 6, so the first tick already lands on the limit of 5.5 and the
  // later ones change nothing.
  ui_.Advance(2000);
  ui::input::MouseUp(up_, ui::TMouseButton::mbLeft, 3, 3);
  EXPECT_EQ(edit_.Value(), 5.5);  // stops at the largest value
  EXPECT_EQ(edit_.Text(), "5.5");
}

TEST_F(SpinEditTest, DraggedOffTheHalfTheRepeatPauses) {
  ui::input::MouseDown(up_, ui::TMouseButton::mbLeft, 3, 3);
  ui::input::MouseMove(up_, 300, 300);  // drawn up: the timer ticks without clicks
  ui_.Advance(1000);
  EXPECT_EQ(edit_.Value(), 0);
  ui::input::MouseMove(up_, 3, 3);
  // The timer kept running while the pointer was away, so the next click comes after 100 ms and
  // not after a new wait of 400.
  ui_.Advance(100);
  EXPECT_EQ(edit_.Value(), 1);
  ui::input::MouseUp(up_, ui::TMouseButton::mbLeft, 3, 3);
}

TEST_F(SpinEditTest, OneStepInInchesIsOneMillimetre) {
  edit_.SetDecimal(2);
  edit_.SetEnableConvert(true);
  edit_.SetConvertTo(ctInch);
  ui::input::Click(up_);
  EXPECT_EQ(edit_.Value(), 1);
  // The step is 1 in stored millimetres. Shown in inches that is 0.03937, or "0.04" with two
  // decimals.
  EXPECT_EQ(edit_.Text(), "0.04");
  ui::input::PressKey(edit_, kb::VK_DOWN);
  EXPECT_EQ(edit_.Value(), 0);
}

TEST_F(SpinEditTest, ReadOnlyStepsAndRefusedKeysBeep) {
  edit_.SetReadOnly(true);
  ui::input::Click(up_);
  EXPECT_EQ(edit_.Value(), 0);
  EXPECT_EQ(ui::SoundLog(), (std::vector<ui::SystemSound>{ui::SystemSound::Default}));
  edit_.SetReadOnly(false);
  // The log collects sounds, so it is emptied to let the second check see only the refused key.
  ui::ClearSoundLog();
  ui::input::TypeText(edit_, "x");
  EXPECT_EQ(ui::SoundLog(), (std::vector<ui::SystemSound>{ui::SystemSound::Beep}));
}

TEST_F(SpinEditTest, ButtonPairLayoutHideSpinAndMinimumHeight) {
  edit_.SetBounds(0, 0, 80, 30);
  TNorvSpinButton& pair = *edit_.Button();
  // The pair is 15 wide, stands 5 pixels in from the right edge and is 5 lower than the edit: 60
  // to 75 across and 25 high.
  EXPECT_EQ(pair.BoundsRect(), (ui::Rect{80 - 15 - 5, 0, 80 - 5, 25}));
  EXPECT_EQ(pair.UpButton()->BoundsRect(), (ui::Rect{0, 0, 15, 12}));
  // The halves overlap by one row, as the upper one ends at 12 and the lower one starts at 11.
  EXPECT_EQ(pair.DownButton()->BoundsRect(), (ui::Rect{0, 11, 15, 25}));
  EXPECT_EQ(edit_.EditRect(),
            (ui::Rect{0, 0, edit_.ClientWidth() - 15 - 2, edit_.ClientHeight() + 1}));
  edit_.SetHideSpin(true);
  EXPECT_FALSE(pair.Visible());
  EXPECT_EQ(edit_.EditRect().right, edit_.ClientWidth() - 2);
  // 13-pixel lines: 13 div 4 + 13 + 4 border lines + 2.
  EXPECT_EQ(edit_.MinHeight(), 22);
  // A height below the minimum is raised to it.
  edit_.SetHeight(10);
  EXPECT_EQ(edit_.Height(), 22);
}

TEST_F(SpinEditTest, IntegerTextThatDoesNotParseCountsAsTheTruncatedValue) {
  edit_.SetValueType(vtInteger);
  edit_.SetValue(5.7);
  edit_.SetFocus();
  // The number is too large for a 32-bit integer, so the text does not parse and the stored 5.7
  // stands in, cut to 5 and not rounded to 6.
  ui::input::SetEditText(edit_, "99999999999");
  EXPECT_EQ(edit_.Value(), 5);
  EXPECT_EQ(edit_.ValueInteger(), 5);
}

TEST_F(SpinEditTest, LeavingTheFieldLimitsTheValueAgain) {
  edit_.SetValue(50);
  edit_.SetMaxValue(20);  // the limit comes after the value
  edit_.SetFocus();
  auto* other = new ui::TEdit(form_.get());
  other->SetParent(form_.get());
  // Taking the focus away is what applies the limit: the stored 50 becomes 20.
  other->SetFocus();
  EXPECT_EQ(edit_.Value(), 20);
}

TEST_F(SpinEditTest, LeavingRoundsAFloatValueToItsTextOnce) {
  struct Case {
    double koef;
    double value;
    const char* text;
    double value_after;
    int changes;
  };
  auto* other = new ui::TEdit(form_.get());
  other->SetParent(form_.get());
  // With a factor of 0.001 the value 1234.5678 shows as "1.2", and reading that back gives 1.2 /
  // 0.001 = 1200. 3.1 already equals its text, so no change event is due.
  for (const Case& c : {Case{1, 3.1, "3.1", 3.1, 0}, Case{1, 3.14159, "3.1", 3.1, 1},
                        Case{0.001, 1234.5678, "1.2", 1200, 1}}) {
    SCOPED_TRACE(c.value);
    // The handler of the previous round refers to that round's counter, which no longer exists,
    // and the setters below could call it.
    edit_.OnChange = nullptr;
    edit_.SetKoef(c.koef);
    edit_.SetValue(c.value);
    edit_.SetFocus();
    int changes = 0;
    edit_.OnChange = [&](ui::TObject*) { ++changes; };
    other->SetFocus();
    EXPECT_EQ(edit_.Text(), c.text);
    EXPECT_EQ(edit_.Value(), c.value_after);
    EXPECT_EQ(changes, c.changes);
  }
}

// Cut and paste reach the text only of an edit the user may change.
TEST_F(SpinEditTest, CutAndPasteOnlyWhereTheTextMayChange) {
  struct Case {
    bool read_only;
    bool editor_enabled;
    bool changes;
  };
  for (const Case& c :
       {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}}) {
    SCOPED_TRACE(::testing::Message()
                 << "read-only " << c.read_only << ", editor enabled " << c.editor_enabled);
    // Read-only is lifted while the text is set up, since the previous case may have left it on.
    edit_.SetReadOnly(false);
    edit_.SetText("12.5");
    edit_.SetReadOnly(c.read_only);
    edit_.SetEditorEnabled(c.editor_enabled);
    // The marker shows whether the cut reached the clipboard: a refused cut must leave both the
    // text and the clipboard alone.
    ui::Application().SetClipboardText("before");
    edit_.SetFocus();
    edit_.SelectAll();
    ui::input::PressKey(edit_, uint16_t{'X'}, ui::ssCtrl);  // Ctrl+X
    EXPECT_EQ(edit_.Text(), c.changes ? "" : "12.5");
    EXPECT_EQ(ui::Application().ClipboardText(), c.changes ? "12.5" : "before");
    ui::Application().SetClipboardText("7");
    // After a cut the field is empty and takes "7". Where the cut was refused, "12.5" is still
    // there and the paste must be refused as well.
    edit_.PasteFromClipboard();
    EXPECT_EQ(edit_.Text(), c.changes ? "7" : "12.5");
  }
}

// The pair keeps the arrow keys; Tab, Enter and Escape go on to the dialog.
TEST_F(SpinEditTest, TheButtonPairLeavesTabEnterAndEscapeToTheDialog) {
  TNorvSpinButton& pair = *edit_.Button();
  // The pair is made a tab stop so that it can hold the focus and receive the keys itself.
  pair.SetTabStop(true);
  auto* ok = new ui::TButton(form_.get());
  ok->SetParent(form_.get());
  ok->SetDefault(true);
  auto* cancel = new ui::TButton(form_.get());
  cancel->SetParent(form_.get());
  cancel->SetCancel(true);
  int ok_clicks = 0, cancel_clicks = 0;
  ok->OnClick = [&](ui::TObject*) { ++ok_clicks; };
  cancel->OnClick = [&](ui::TObject*) { ++cancel_clicks; };

  pair.SetFocus();
  ui::input::PressKey(pair, kb::VK_RETURN);
  EXPECT_EQ(ok_clicks, 1);
  ui::input::PressKey(pair, kb::VK_ESCAPE);
  EXPECT_EQ(cancel_clicks, 1);
  // The arrow key steps the value and the focus stays on the pair. Tab then moves the focus away
  // without another step.
  ui::input::PressKey(pair, kb::VK_UP);
  EXPECT_EQ(edit_.Value(), 1);
  EXPECT_TRUE(pair.Focused());
  ui::input::PressKey(pair, kb::VK_TAB);
  EXPECT_FALSE(pair.Focused());
  EXPECT_EQ(edit_.Value(), 1);
}

TEST_F(SpinEditTest, ArrowKeysOfTheButtonPair) {
  TNorvSpinButton& pair = *edit_.Button();
  pair.SetTabStop(true);
  pair.SetFocus();
  EXPECT_EQ(pair.FocusedButton(), pair.UpButton());
  EXPECT_TRUE(pair.UpButton()->TimeBtnState() & tbFocusRect);
  // One press does two things: it steps the value down and makes the lower half the focused one.
  // Space then clicks that half, which gives -2.
  ui::input::PressKey(pair, kb::VK_DOWN);
  EXPECT_EQ(edit_.Value(), -1);
  EXPECT_EQ(pair.FocusedButton(), pair.DownButton());
  ui::input::PressKey(pair, kb::VK_SPACE);
  EXPECT_EQ(edit_.Value(), -2);
}

TEST_F(SpinEditTest, SpinGlyphsAreOliveWithABlackTriangle) {
  ui::TBitmap up;
  DrawSpinGlyph(up, true);
  EXPECT_EQ(up.Width(), 9);
  EXPECT_EQ(up.Height(), 6);
  EXPECT_TRUE(up.Transparent());
  // Olive is the transparent colour, so only the black triangle shows when the glyph is drawn.
  EXPECT_EQ(up.TransparentColor(), ui::RGB(128, 128, 0));
  const auto& ops = up.Canvas()->Operations();
  ASSERT_EQ(ops.size(), 5u);
  EXPECT_EQ(ops[1].rect, (graphics::Rect{4, 1, 5, 2}));  // the apex
  EXPECT_EQ(ops[4].rect, (graphics::Rect{1, 4, 8, 5}));  // the base, 7 pixels
  ui::TBitmap down;
  DrawSpinGlyph(down, false);
  // The down glyph begins with its wide row, so the operation that draws the apex above draws the
  // 7-pixel base here.
  EXPECT_EQ(down.Canvas()->Operations()[1].rect, (graphics::Rect{1, 1, 8, 2}));
}

TEST_F(SpinEditTest, SetSpinEditsUnitsAlsoWalksDerivedContainers) {
  auto* panel = new TSpinPanel(form_.get());
  panel->SetParent(form_.get());
  auto* inner = new TNorvSpinEdit(form_.get());
  inner->SetParent(panel);
  for (TNorvSpinEdit* e : {&edit_, inner}) {
    e->SetValueType(vtFloat);
    e->SetEnableConvert(true);
    e->SetValue(25.4);
  }
  SetSpinEditsUnits(*form_, ctInch, 1);
  // The 1 passed in is raised by two decimals for inches: 25.4 mm shows as "1.000".
  EXPECT_EQ(inner->Decimal(), 3);
  EXPECT_EQ(inner->Text(), "1.000");
  EXPECT_EQ(edit_.Text(), "1.000");
  EXPECT_EQ(inner->Value(), 25.4);
  SetSpinEditsUnits(*form_, ctM, 1);
  // Metres get three more decimals than the 1 passed in, enough to show 0.0254 in full.
  EXPECT_EQ(inner->Text(), "0.0254");
}

}  // namespace
}  // namespace norv
