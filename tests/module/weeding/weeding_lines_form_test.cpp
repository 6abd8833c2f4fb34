// The weeding dialog driven headless through its components, from the host
// selection to the paths it creates.
#include "module/weeding/weeding_lines_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "hostapp/svg_reader.h"
#include "module/translate/translate.h"
#include "platform/graphics/raster.h"
#include "platform/keyboard/keyboard.h"
#include "platform/ui/ui.h"
#include "tests/module/shapes_host/shape_exchange_test_support.h"
#include "tests/support/built_backends.h"
#include "tests/support/headless_ui.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

// Relative to the temporary run folder, whose Read gives "<missing>" for a file that was not
// written.
constexpr char kSettingsFile[] = "Norv6/ini/TWeedingLinesFm/config.ini";

class WeedingDialogTest : public test::HostDocumentTest {
 protected:
  void SetUp() override {
    test::HostDocumentTest::SetUp();
    // Records the class name of each form as it is shown, so that tests can check which forms came
    // up and in what order.
    ui::Application().OnFormShown = [this](ui::TCustomForm& form) {
      shown_.push_back(std::string(form.ClassName()));
    };
  }
  void TearDown() override {
    // The hook captures this fixture and the application object outlives it, so the hook has to go
    // before the fixture does. The language table is dropped as well, so a translated test leaves
    // nothing to the next one.
    ui::Application().OnFormShown = nullptr;
    FreeLanguageFile();
    test::HostDocumentTest::TearDown();
  }

  // A step for the weeding dialog; it waits while the progress form is up.
  void OnDialog(std::function<void(TWeedingLinesFm&)> action) {
    // The step is only queued here and runs while RunWeedingLines has the dialog open, so it must
    // be queued before that call. A failed ASSERT inside an action leaves that action only, not
    // the test.
    ui_.Agent().Then([action](ui::TCustomForm& top) {
      auto* dialog = dynamic_cast<TWeedingLinesFm*>(&top);
      if (dialog == nullptr) return ui::AgentStep::Waiting;
      action(*dialog);
      return ui::AgentStep::Acted;
    });
  }

  // Two squares of 72 points (25.4 mm) side by side, far apart.
  void SelectTwoSquares() { Select({RectPath(0, 0, 72, 72), RectPath(216, 0, 288, 72)}); }

  test::TempRunFolder run_folder_;
  test::HeadlessUi ui_;
  std::vector<std::string> shown_;
};

TEST_F(WeedingDialogTest, OpensWithTheSelectionFittedAndTheDesignedState) {
  SelectTwoSquares();
  // The checks sit in a callback. If the dialog never opened they would not run at all, and only
  // this flag would tell.
  bool seen = false;
  OnDialog([&](TWeedingLinesFm& f) {
    seen = true;
    EXPECT_EQ(f.Caption(), "Norv 6 - Weeding lines");
    EXPECT_EQ(f.ClientWidth(), 771);
    EXPECT_EQ(f.ClientHeight(), 597);  // grown by one pixel when created
    EXPECT_EQ(f.WindowExStyle() & 0x80u, 0x80u);
    EXPECT_TRUE(f.KeyPreview());
    EXPECT_EQ(f.FormStyle(), ui::TFormStyle::fsStayOnTop);
    EXPECT_EQ(f.ParametersPanel->Height(), 185);
    EXPECT_EQ(f.FL8F_MainPosition->Caption(), "Auto lines");
    EXPECT_EQ(f.FL8F_MainPosition->Width(), 250);
    EXPECT_EQ(f.GroupBox2->Width(), 250);
    EXPECT_EQ(f.GroupBox1->Caption(), "Options");
    EXPECT_EQ(f.WLA_Separators->Items()->Count(), 4);
    EXPECT_EQ(f.WLA_Separators->ItemIndex(), 0);
    EXPECT_EQ(f.ecUnits->Items()->Strings(2), "inch");
    EXPECT_TRUE(f.WBA_Auto->Checked());
    EXPECT_FALSE(f.WLA_BB->Checked());
    EXPECT_EQ(f.WLA_Label->Font()->Style(), ui::fsStrikeOut);
    EXPECT_EQ(f.WBA_Label->Font()->Style(), ui::fsStrikeOut);
    EXPECT_EQ(f.Button1->Font()->Style(), ui::fsBold);
    EXPECT_EQ(f.Button1->ModalResult(), ui::mrOk);
    EXPECT_EQ(f.WLA_shorter->MaxValue(), 100);
    EXPECT_EQ(f.WBA_height->MaxValue(), 1000);
    EXPECT_TRUE(f.WLA_gap->EnableConvert());
    EXPECT_EQ(f.WLA_gap->Text(), "0.0");
    // The preview fills its panel with a small margin and shows both squares.
    EXPECT_GT(f.PreviewImage->Width(), f.PreviewPanel->Width() - 10);
    ASSERT_EQ(f.PreviewImage->Shapes.Count(), 2);
    EXPECT_TRUE(f.PreviewImage->PrKoeffCalculated());
    EXPECT_EQ(f.PreviewImage->SRect().Left, 0);
    // The right edge of the second square is at 288 points, which is 4 inches or 101.6 mm: the
    // preview works in millimetres.
    EXPECT_DOUBLE_EQ(f.PreviewImage->SRect().Right, 101.6);
  });
  RunWeedingLines();
  EXPECT_TRUE(seen);
  // The progress form comes first, while the selection is read, and the dialog follows.
  EXPECT_EQ(shown_, (std::vector<std::string>{"TShapeClassFm", "TWeedingLinesFm"}));
  EXPECT_TRUE(ui::Application().Forms().empty());
}

TEST_F(WeedingDialogTest, TheTitleIsTranslatedTheLanguageWay) {
  SelectTwoSquares();
  // The keys are the English texts. The title is put together from a fixed "Norv 6 - " and the
  // translated part, so the file needs an entry for the latter only.
  run_folder_.Write("Norv6/ini/Language.ini",
                    "[Language]\nWeeding lines=Entgitterlinien\nApply result=Anwenden\n");
  LoadLanguageFile();
  OnDialog([](TWeedingLinesFm& f) {
    EXPECT_EQ(f.Caption(), "Norv 6 - Entgitterlinien");
    EXPECT_EQ(f.Button1->Caption(), "Anwenden");
  });
  RunWeedingLines();
}

TEST_F(WeedingDialogTest, NothingSelectedShowsNoDialog) {
  RunWeedingLines();
  // The progress form still appears, because the selection has to be read before it is known to be
  // empty. The dialog does not, so no settings are saved either.
  EXPECT_EQ(shown_, std::vector<std::string>{"TShapeClassFm"});
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, "Select shapes.");
  EXPECT_EQ(run_folder_.Read(kSettingsFile), "<missing>");
}

TEST_F(WeedingDialogTest, ApplyResultBeforeAnyRunWritesNothingAndCloses) {
  SelectTwoSquares();
  OnDialog([](TWeedingLinesFm& f) { ui::input::Click(*f.Button1); });
  RunWeedingLines();
  // The two items are the selected squares themselves.
  EXPECT_EQ(layer_->items.size(), 2u);
  EXPECT_NE(run_folder_.Read(kSettingsFile), "<missing>");  // saved on closing
}

TEST_F(WeedingDialogTest, LinesThenBoxesThenApplyResultCreatesOnlyTheBoxes) {
  SelectTwoSquares();
  OnDialog([](TWeedingLinesFm& f) {
    ui::input::Click(*f.WLA_Apply);
    EXPECT_GT(f.Generator().LineShapes().ShapeCount(), 0);
    EXPECT_EQ(f.WLA_Label->Font()->Style(), ui::fsBold);
    EXPECT_EQ(f.WBA_Label->Font()->Style(), ui::fsStrikeOut);
    // The preview shows the source and the lines.
    EXPECT_EQ(f.PreviewImage->Shapes.Count(), 2 + f.Generator().LineShapes().ShapeCount());

    ui::input::Click(*f.WBA_Apply);
    // A run replaces the result of the other kind: the boxes run empties the lines, and the bold
    // and struck out labels change places with it.
    EXPECT_EQ(f.Generator().LineShapes().ShapeCount(), 0);
    ASSERT_EQ(f.Generator().BoxShapes().ShapeCount(), 1);
    EXPECT_EQ(f.Generator().BoxShapes().GetShape(0).Curve().PathCount(), 2);
    EXPECT_EQ(f.WBA_Label->Font()->Style(), ui::fsBold);
    EXPECT_EQ(f.WLA_Label->Font()->Style(), ui::fsStrikeOut);
    // The two squares and the one shape that holds both boxes.
    EXPECT_EQ(f.PreviewImage->Shapes.Count(), 3);
    ui::input::Click(*f.Button1);
  });
  RunWeedingLines();
  ASSERT_EQ(layer_->items.size(), 3u);
  // The first two items are still the squares, so the new one comes after them as a single
  // compound path.
  auto boxes = std::dynamic_pointer_cast<hostapp::CompoundPathItem>(layer_->items[2]);
  ASSERT_NE(boxes, nullptr);
  ASSERT_EQ(boxes->paths.size(), 2u);
  // Without growth each box is its square again, in points.
  const hostapp::HostRect first = boxes->paths[0]->Bounds();
  // The square was converted to millimetres and back, so the bounds are compared with a small
  // tolerance.
  EXPECT_NEAR(first.left, 0, 1e-9);
  EXPECT_NEAR(first.right, 72, 1e-9);
  EXPECT_TRUE(boxes->stroked);
}

TEST_F(WeedingDialogTest, InchShowsStoredMillimetresWithThreeDecimals) {
  SelectTwoSquares();
  OnDialog([](TWeedingLinesFm& f) {
    ASSERT_TRUE(ui::input::SetEditText(*f.WLA_gap, "25.4"));
    EXPECT_EQ(f.WLA_gap->Value(), 25.4);
    ASSERT_TRUE(ui::input::Select(*f.ecUnits, 2));
    // Changing the unit changes the text only; Value stays in millimetres. 25.4 mm reads as 1.000
    // in inches.
    EXPECT_EQ(f.WLA_gap->Text(), "1.000");
    EXPECT_EQ(f.WLA_gap->Value(), 25.4);
    EXPECT_EQ(f.WBA_width->Text(), "0.000");
    ASSERT_TRUE(ui::input::Select(*f.ecUnits, 1));
    // Entry 1 shows the stored value divided by 1000, so 25.4 becomes 0.0254.
    EXPECT_EQ(f.WLA_gap->Text(), "0.0254");
    ASSERT_TRUE(ui::input::Select(*f.ecUnits, 2));

    ui::input::Click(*f.WLA_Apply);
    EXPECT_EQ(f.Generator().Parameters.Lines.OutwardIncrease, 25.4);
    // The squares start at 0 and the frame lies one gap further out. That it is 25.4 and not 1
    // shows that the generator gets millimetres while the dialog displays inches.
    EXPECT_EQ(f.Generator().OuterFrame().Left, 0 - 25.4);
  });
  RunWeedingLines();
}

// The lists offer their entries only: typing never makes other text theirs.
TEST_F(WeedingDialogTest, TheSeparatorsAndUnitsListsTakeNoTypedText) {
  SelectTwoSquares();
  bool seen = false;
  OnDialog([&](TWeedingLinesFm& f) {
    seen = true;
    for (ui::TComboBox* list : {f.WLA_Separators, f.ecUnits}) {
      SCOPED_TRACE(list->Name());
      // Read before typing, so the check does not depend on which entry each list starts with.
      const int index = list->ItemIndex();
      ASSERT_GE(index, 0);
      ui::input::TypeText(*list, "q5;");
      EXPECT_EQ(list->ItemIndex(), index);
      EXPECT_EQ(list->Text(), list->Items()->Strings(index));
    }
  });
  RunWeedingLines();
  EXPECT_TRUE(seen);
}

TEST_F(WeedingDialogTest, TheWheelZoomsOnlyWhileTheMouseIsOverThePreview) {
  SelectTwoSquares();
  OnDialog([](TWeedingLinesFm& f) {
    const double fitted = f.PreviewImage->PrKoeff();
    // Wheel turns over other controls, in either direction, must leave the zoom exactly as it was
    // fitted.
    ui::input::Wheel(*f.WLA_gap, 120);
    ui::input::Wheel(*f.Button1, -120);
    EXPECT_EQ(f.PreviewImage->PrKoeff(), fitted);
    EXPECT_FALSE(f.PreviewImage->prMouseIn);

    ui::input::Wheel(*f.PreviewImage, 120);
    EXPECT_TRUE(f.PreviewImage->prMouseIn);
    EXPECT_TRUE(f.Dummy->Focused());
    EXPECT_EQ(f.PreviewImage->PrKoeff(), fitted * 1.5);
    ui::input::Wheel(*f.PreviewImage, -120);
    // Written as the same two operations the preview performs. Multiplying by 1.5 and dividing
    // again need not give back the exact double, and EXPECT_EQ allows no difference.
    EXPECT_EQ(f.PreviewImage->PrKoeff(), fitted * 1.5 / 1.5);

    ui::input::Wheel(*f.WBA_Apply, 120);
    EXPECT_FALSE(f.PreviewImage->prMouseIn);
    EXPECT_EQ(f.PreviewImage->PrKoeff(), fitted * 1.5 / 1.5);
  });
  RunWeedingLines();
}

TEST_F(WeedingDialogTest, EscapeWritesNothingButKeepsTheValuesForTheNextCall) {
  SelectTwoSquares();
  OnDialog([](TWeedingLinesFm& f) {
    // Each value differs from the state the dialog opens with, so finding it again in the second
    // dialog proves that it was saved and loaded.
    ui::input::SetEditText(*f.WLA_gap, "12.5");
    ui::input::Check(*f.WBA_Auto, false);
    ui::input::Check(*f.WLA_BB, true);
    ui::input::Select(*f.WLA_Separators, 3);
    ui::input::Select(*f.ecUnits, 2);
    ui::input::Click(*f.WLA_Apply);
    ui::input::PressKey(f, keyboard::VK_ESCAPE);
    EXPECT_EQ(f.ModalResult(), ui::mrCancel);  // closed by the dialog's own key handling
  });
  RunWeedingLines();
  // Lines had been generated before Escape, yet the layer still holds only the two squares.
  EXPECT_EQ(layer_->items.size(), 2u);
  const std::string saved = run_folder_.Read(kSettingsFile);
  EXPECT_NE(saved.find("[Form]"), std::string::npos) << saved;
  // Saved in millimetres although inches were chosen at the time.
  EXPECT_NE(saved.find("WLA_gap=12.5"), std::string::npos) << saved;

  bool seen = false;
  OnDialog([&](TWeedingLinesFm& f) {
    seen = true;
    EXPECT_EQ(f.WLA_gap->Value(), 12.5);
    EXPECT_EQ(f.ecUnits->ItemIndex(), 2);
    // 12.5 / 25.4 is 0.4921, shown with three decimals. The text is right only if the loaded unit
    // is applied to the loaded value.
    EXPECT_EQ(f.WLA_gap->Text(), "0.492");  // the loaded unit is shown
    EXPECT_FALSE(f.WBA_Auto->Checked());
    EXPECT_TRUE(f.WLA_BB->Checked());
    EXPECT_EQ(f.WLA_Separators->ItemIndex(), 3);
    // Nothing of the last call's result survives.
    EXPECT_EQ(f.Generator().LineShapes().ShapeCount(), 0);
    EXPECT_EQ(f.WLA_Label->Font()->Style(), ui::fsStrikeOut);
  });
  RunWeedingLines();
  EXPECT_TRUE(seen);
}

// Stands between the generator and the dialog's preview and presses an
// apply button again in the middle of the run.
class PressingAgainDisplay : public weeding::WeedingResultDisplay {
 public:
  // Keeps references to the form and its preview image, so it must not outlive the dialog it was
  // made for.
  PressingAgainDisplay(TWeedingLinesFm& form) : form_(form), preview_(*form.PreviewImage) {}
  void ClearDisplay() override {
    // The generator calls this during its run, so Running is sampled here and both buttons are
    // pressed while the first run is still going on. The real preview gets the call afterwards.
    running_seen = form_.Running();
    ui::input::Click(*form_.WBA_Apply);
    ui::input::Click(*form_.WLA_Apply);
    preview_.ClearDisplay();
  }
  void ShowShapesInPreview(TNorvShapes& shapes, bool refit) override {
    preview_.ShowShapesInPreview(shapes, refit);
  }
  bool running_seen = false;

 private:
  TWeedingLinesFm& form_;
  weeding::PreviewResultDisplay preview_;
};

TEST_F(WeedingDialogTest, APressDuringARunIsIgnored) {
  SelectTwoSquares();
  OnDialog([](TWeedingLinesFm& f) {
    // A local object that the generator knows only by pointer, so it is taken out again at the end
    // of this step, before it is destroyed.
    PressingAgainDisplay display(f);
    f.Generator().Display(&display);
    ui::input::Click(*f.WLA_Apply);
    EXPECT_TRUE(display.running_seen);
    EXPECT_FALSE(f.Running());
    EXPECT_GT(f.Generator().LineShapes().ShapeCount(), 0);  // no boxes run replaced them
    // The boxes button was pressed first, so a press that got through would have left a box shape
    // here.
    EXPECT_EQ(f.Generator().BoxShapes().ShapeCount(), 0);
    EXPECT_EQ(f.WLA_Label->Font()->Style(), ui::fsBold);
    f.Generator().Display(nullptr);
  });
  RunWeedingLines();
}

bool IsLinePixel(ui::TColor c) {
  // Pure red blended with the white page: red full, green and blue equal.
  const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  // Half covered red on white gives 255, 127, 127 and counts. At a coverage of 0.3 green and blue
  // are about 178, so faint edges of a line do not count.
  return r == 255 && g == b && g < 160;
}

TEST_F(WeedingDialogTest, ThePreviewAfterApplyLinesShowsRedLinesOnWhite) {
  NORV_SKIP_WITHOUT_QT();
  auto doc = hostapp::ReadSvgFile(NORV_EXAMPLES_DIR "/weeding-rows.svg");
  doc->selection = doc->TopLevelItems();
  app_->Open(doc);
  ReleaseHostApplication();
  // Neither start value can satisfy the checks at the end, so the test also fails if the dialog
  // step never ran.
  int line_pixels_before = -1, line_pixels_after = -1;
  OnDialog([&](TWeedingLinesFm& f) {
    // Renders the canvas anew at each call, so it counts what the preview shows at that moment.
    const auto count = [&f] {
      const graphics::Image image = graphics::RenderCanvas(*f.PreviewImage->Canvas());
      int n = 0;
      for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) n += IsLinePixel(image.PixelColor(x, y)) ? 1 : 0;
      }
      return n;
    };
    // Must be zero: only then do the red pixels counted after the run come from the generated
    // lines and not from the drawing.
    line_pixels_before = count();
    ui::input::SetEditText(*f.WLA_gap, "3");
    ui::input::Select(*f.WLA_Separators, 1);
    ui::input::Click(*f.WLA_Apply);
    const graphics::Image image = graphics::RenderCanvas(*f.PreviewImage->Canvas());
    ASSERT_TRUE(graphics::SavePng(image, "weeding_lines_preview.png"));
    line_pixels_after = count();
    EXPECT_EQ(image.width, f.PreviewImage->Width());
    // Two points just inside opposite corners must be the white page, while a pixel on the
    // outermost column belongs to the frame.
    EXPECT_EQ(image.PixelColor(3, 3), graphics::kWhite);
    EXPECT_EQ(image.PixelColor(image.width - 4, image.height - 4), graphics::kWhite);
    EXPECT_NE(image.PixelColor(0, 10), graphics::kWhite);  // the frame
  });
  RunWeedingLines();
  EXPECT_EQ(line_pixels_before, 0);
  EXPECT_GT(line_pixels_after, 200);
}

}  // namespace
}  // namespace norv
