/*
 * Drives a spin edit on a shown headless form with simulated mouse, keys and clock, and checks its
 * value, text, layout, sounds and glyphs. The fixture builds the form, the edit and a shortcut to
 * the upper half of its button pair, so a press on that half reaches the edit through the pair.
 * Tests move time with Advance, which makes the repeat timer exact to the millisecond. Unless a
 * test sets limits, the value is free to go below zero.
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

  std::unique_ptr<ui::TForm> form_ = ui::CreateForm<ui::TForm>();
  // The form owns the edit and frees it, so a plain reference is enough. The three members depend
  // on each other from top to bottom and must keep this order.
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
  // Repeats fall at 600 and 700 ms, which takes 2 to 4; the remaining 50 ms are not enough for
  // another.
  ui_.Advance(250);
  EXPECT_EQ(edit_.Value(), 4);
  ui::input::MouseUp(up_, ui::TMouseButton::mbLeft, 3, 3);  // the release clicks once more
  EXPECT_EQ(edit_.Value(), 5);
  ui_.Advance(1000);
  EXPECT_EQ(edit_.Value(), 5);
  ui::input::MouseDown(up_, ui::TMouseButton::mbLeft, 3, 3);
  // Seventeen repeats fit in here (at 400, 500, up to 2000 ms), yet the first one already runs
  // from 5 into the limit of 5.5.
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
  ui_.Advance(100);
  EXPECT_EQ(edit_.Value(), 1);
  ui::input::MouseUp(up_, ui::TMouseButton::mbLeft, 3, 3);
}

TEST_F(SpinEditTest, OneStepInInchesIsOneMillimetre) {
  edit_.SetDecimal(2);
  edit_.SetEnableConvert(true);
  edit_.SetConvertTo(ctInch);
  // The step is made on the stored millimetres, not on the shown inches: 0 becomes 1 mm, shown as
  // 1 / 25.4 = 0.039, rounded to 0.04.
  ui::input::Click(up_);
  EXPECT_EQ(edit_.Value(), 1);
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
  ui::ClearSoundLog();
  ui::input::TypeText(edit_, "x");
  EXPECT_EQ(ui::SoundLog(), (std::vector<ui::SystemSound>{ui::SystemSound::Beep}));
}

TEST_F(SpinEditTest, ButtonPairLayoutHideSpinAndMinimumHeight) {
  edit_.SetBounds(0, 0, 80, 30);
  TNorvSpinButton& pair = *edit_.Button();
  // The right and bottom gaps are 5 pixels, so an 80 by 30 edit puts the pair at x 60 to 75 and y
  // 0 to 25. The halves share pixel row 11.
  EXPECT_EQ(pair.BoundsRect(), (ui::Rect{80 - 15 - 5, 0, 80 - 5, 25}));
  EXPECT_EQ(pair.UpButton()->BoundsRect(), (ui::Rect{0, 0, 15, 12}));
  EXPECT_EQ(pair.DownButton()->BoundsRect(), (ui::Rect{0, 11, 15, 25}));
  EXPECT_EQ(edit_.EditRect(),
            (ui::Rect{0, 0, edit_.ClientWidth() - 15 - 2, edit_.ClientHeight() + 1}));
  edit_.SetHideSpin(true);
  EXPECT_FALSE(pair.Visible());
  EXPECT_EQ(edit_.EditRect().right, edit_.ClientWidth() - 2);
  // 13-pixel lines: 13 div 4 + 13 + 4 border lines + 2.
  EXPECT_EQ(edit_.MinHeight(), 22);
  edit_.SetHeight(10);
  EXPECT_EQ(edit_.Height(), 22);
}

TEST_F(SpinEditTest, IntegerTextThatDoesNotParseCountsAsTheTruncatedValue) {
  edit_.SetValueType(vtInteger);
  edit_.SetValue(5.7);
  edit_.SetFocus();
  // Too large for a 32-bit integer, so the value falls back to 5.7 with its fraction cut off;
  // rounding would give 6.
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
  other->SetFocus();
  EXPECT_EQ(edit_.Value(), 20);
}

TEST_F(SpinEditTest, ArrowKeysOfTheButtonPair) {
  TNorvSpinButton& pair = *edit_.Button();
  pair.SetTabStop(true);
  pair.SetFocus();
  EXPECT_EQ(pair.FocusedButton(), pair.UpButton());
  EXPECT_TRUE(pair.UpButton()->TimeBtnState() & tbFocusRect);
  // One key press both moves the focus to the lower half and steps from 0 to -1; the space bar
  // then clicks the half that has the focus.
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
  EXPECT_EQ(up.TransparentColor(), ui::RGB(128, 128, 0));
  const auto& ops = up.Canvas()->Operations();
  // Stops the test if the count differs, since the lines below index up to 4.
  ASSERT_EQ(ops.size(), 5u);
  EXPECT_EQ(ops[1].rect, (graphics::Rect{4, 1, 5, 2}));  // the apex
  EXPECT_EQ(ops[4].rect, (graphics::Rect{1, 4, 8, 5}));  // the base, 7 pixels
  ui::TBitmap down;
  DrawSpinGlyph(down, false);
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
  // The last argument of 1 gives 3 decimals for inches and 4 for metres. The value itself stays at
  // 25.4 mm when the unit changes.
  EXPECT_EQ(inner->Decimal(), 3);
  EXPECT_EQ(inner->Text(), "1.000");
  EXPECT_EQ(edit_.Text(), "1.000");
  EXPECT_EQ(inner->Value(), 25.4);
  SetSpinEditsUnits(*form_, ctM, 1);
  EXPECT_EQ(inner->Text(), "0.0254");
}

}  // namespace
}  // namespace norv
