/*
 * Tests the plotter options form by driving its controls and reading them back. A preset file
 * placed in the run folder becomes the rows of HPGLMANUFLIST, and picking a row copies that
 * section into the HPGL fields, the scale fields and the check boxes. The tests write the file
 * before they open the form, because the list is filled by the time Open returns. The remaining
 * tests cover the designed defaults, the lock that ties the two scale fields together, and Escape
 * as cancel.
 */
#include "module/plot/dialog/plot_adv_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/keyboard/keyboard.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The sections stand in reverse alphabetical order, so a sorted list would fail the order check.
// The first gives values that differ from the designed ones, including an empty TERM; the second
// holds nothing but TERM, so picking it shows what absent keys become.
constexpr const char* kPresets =
    "[Zeta Cutter]\nIN=IN;SP1;\nPU=U\nPD=D\nEND=@\nDEV=.\nTERM=\nSCALE=99.8\nROTATE_AXIS=0\n"
    "OCPC=1\nWriteEnd=1\n"
    "[Alpha]\nTERM=#\n";

class PlotAdvFormTest : public test::UiRunFolderTest {
 protected:
  // Shows the form without a modal loop, so a test can act on it directly, and turns to the page
  // with index 2 for the picks that follow.
  std::unique_ptr<TPlotAdvFm> Open() {
    auto form = ui::CreateForm<TPlotAdvFm>();
    form->Show();
    ui::input::Select(*form->PageControl1, 2);
    return form;
  }
  void Pick(TPlotAdvFm& form, int index) {
    // A failed ASSERT returns from Pick alone; the calling test goes on with its remaining checks.
    ASSERT_TRUE(ui::input::Select(*form.HPGLMANUFLIST, index));
  }
};

TEST_F(PlotAdvFormTest, DesignedDefaults) {
  auto form = ui::CreateForm<TPlotAdvFm>();
  EXPECT_EQ(form->ClassParent()->Name(), "TForm");
  EXPECT_EQ(form->WindowExStyle() & ui::kWsExToolWindow, ui::kWsExToolWindow);
  EXPECT_TRUE(form->KeyPreview());
  EXPECT_EQ(form->PageControl1->PageCount(), 3);
  EXPECT_EQ(form->HPGLIN->Text(), "IN;");
  EXPECT_EQ(form->HPGLDEV->Text(), ",");
  EXPECT_EQ(form->HPGLTERM->Text(), ";");
  EXPECT_TRUE(form->OneComandPerCurve->Checked());
  EXPECT_TRUE(form->RotateAxis->Checked());
  EXPECT_TRUE(form->ScaleFactorLock->Checked());
  EXPECT_EQ(form->MediaWidth->Value(), 1000);
  EXPECT_EQ(form->MediaWidth->MaxValue(), 3000);
  EXPECT_EQ(form->MediaHeight->MaxValue(), 25000);
  EXPECT_EQ(form->ScaleFactorX->MinValue(), 10);
  EXPECT_EQ(form->ScaleFactorX->MaxValue(), 1000);
  EXPECT_TRUE(form->MediaWidth->EnableConvert());
  EXPECT_FALSE(form->KnifeOffset->EnableConvert());
  EXPECT_FALSE(form->ScaleFactorX->EnableConvert());
  EXPECT_EQ(form->ButtonOK->ModalResult(), ui::mrOk);
  EXPECT_EQ(form->ButtonCancel->ModalResult(), ui::mrCancel);
  EXPECT_THAT(form->HPGLMANUFLIST->Items()->Items(), IsEmpty());  // no preset file
}

TEST_F(PlotAdvFormTest, PresetsAreListedInFileOrderAndFillTheDialect) {
  run_folder_.Write("ini/AI/Plot/qPLOT_manuf.ini", kPresets);
  auto form = Open();
  EXPECT_THAT(form->HPGLMANUFLIST->Items()->Items(), ElementsAre("Zeta Cutter", "Alpha"));
  // Set before the pick, so that the later check proves the preset left it alone rather than
  // finding a default.
  form->KnifeOffset->SetValue(0.25);
  Pick(*form, 0);
  EXPECT_EQ(form->HPGLIN->Text(), "IN;SP1;");
  EXPECT_EQ(form->HPGLPU->Text(), "U");
  EXPECT_EQ(form->HPGLPD->Text(), "D");
  EXPECT_EQ(form->HPGLEND->Text(), "@");
  EXPECT_EQ(form->HPGLDEV->Text(), ".");
  EXPECT_EQ(form->HPGLTERM->Text(), "");
  EXPECT_EQ(form->ScaleFactorX->Value(), 99.8);
  EXPECT_EQ(form->ScaleFactorY->Value(), 99.8);
  EXPECT_FALSE(form->RotateAxis->Checked());
  EXPECT_TRUE(form->OneComandPerCurve->Checked());
  EXPECT_TRUE(form->WriteEndOnRollDown->Checked());
  EXPECT_EQ(form->KnifeOffset->Value(), 0.25);  // a preset never touches the knife or media
  EXPECT_EQ(form->MediaWidth->Value(), 1000);

  // Missing keys give their defaults: no divider at all.
  Pick(*form, 1);
  EXPECT_EQ(form->HPGLIN->Text(), "IN;");
  EXPECT_EQ(form->HPGLDEV->Text(), "");
  EXPECT_EQ(form->HPGLTERM->Text(), "#");
  // The previous pick left 99.8 here, so 100 shows that an absent SCALE resets the field instead
  // of keeping the old value.
  EXPECT_EQ(form->ScaleFactorX->Value(), 100);
  EXPECT_TRUE(form->RotateAxis->Checked());
  EXPECT_FALSE(form->OneComandPerCurve->Checked());
}

TEST_F(PlotAdvFormTest, ThePresetScaleFillsBothFieldsWhateverTheLock) {
  run_folder_.Write("ini/AI/Plot/qPLOT_manuf.ini", kPresets);
  for (const bool lock : {false, true}) {
    auto form = Open();
    form->ScaleFactorLock->SetChecked(lock);
    // Makes the two fields differ first. With the lock off, a preset that filled X alone would
    // leave 120 in Y.
    form->ScaleFactorY->SetValue(120);
    Pick(*form, 0);
    EXPECT_EQ(form->ScaleFactorX->Value(), 99.8) << lock;
    EXPECT_EQ(form->ScaleFactorY->Value(), 99.8) << lock;
  }
}

TEST_F(PlotAdvFormTest, WithTheLockTheScaleFieldsFollowEachOther) {
  auto form = Open();
  ui::input::Select(*form->PageControl1, 0);
  // X is set while the lock is still off. Ticking the lock then copies X to Y, which gives 98 in
  // both.
  form->ScaleFactorX->SetValue(98);
  ui::input::Check(*form->ScaleFactorLock, true);
  EXPECT_EQ(form->ScaleFactorY->Value(), 98);
  // The lock works in the other direction too: text entered in Y moves X from 98 to 101.
  ui::input::SetEditText(*form->ScaleFactorY, "101");
  EXPECT_EQ(form->ScaleFactorX->Value(), 101);
  ui::input::Check(*form->ScaleFactorLock, false);
  // After unlocking, Y goes to 105 and X keeps the 101 it had.
  ui::input::SetEditText(*form->ScaleFactorY, "105");
  EXPECT_EQ(form->ScaleFactorX->Value(), 101);
}

TEST_F(PlotAdvFormTest, TheInstallationShipsGenericDialects) {
  // Write runs first, as an argument: it puts an empty file in the run folder and yields its path.
  // As the target then exists, the copy needs overwrite_existing.
  std::filesystem::copy_file(
      std::filesystem::path(NORV_INSTALL_DIR) / "ini/AI/Plot/qPLOT_manuf.ini",
      run_folder_.Write("ini/AI/Plot/qPLOT_manuf.ini", ""),
      std::filesystem::copy_options::overwrite_existing);
  auto form = Open();
  EXPECT_THAT(form->HPGLMANUFLIST->Items()->Items(),
              ElementsAre("HPGL, origin on the left", "HPGL, origin on the right",
                          "HPGL, one command per path", "HPGL, blank between commands",
                          "HPGL, page feed at the end"));
  Pick(*form, 1);
  EXPECT_TRUE(form->RotateAxis->Checked());
  EXPECT_EQ(form->HPGLDEV->Text(), ",");
  Pick(*form, 2);
  EXPECT_TRUE(form->OneComandPerCurve->Checked());
  EXPECT_FALSE(form->RotateAxis->Checked());
  Pick(*form, 3);
  EXPECT_EQ(form->HPGLTERM->Text(), "");
  Pick(*form, 4);
  EXPECT_EQ(form->HPGLEND->Text(), "PG;");
  EXPECT_TRUE(form->WriteEndOnRollDown->Checked());
}

TEST_F(PlotAdvFormTest, EscapeCancels) {
  auto form = ui::CreateForm<TPlotAdvFm>();
  // Queued before ShowModal, which does not return until the form closes; a key pressed after it
  // would come too late.
  ui_.Then([](ui::TCustomForm& top) { ui::input::PressKey(top, keyboard::VK_ESCAPE); });
  EXPECT_EQ(form->ShowModal(), ui::mrCancel);
}

}  // namespace
}  // namespace norv
