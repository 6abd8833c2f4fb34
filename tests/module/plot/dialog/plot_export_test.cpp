// The plot tool end to end, as the host runs it: the module is loaded, its
// export is called with code 1 against a host document, and a user works the
// dialogs; what reaches the spooler, the files and the screen is checked.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "hostapp/module_loader.h"
#include "hostapp/svg_reader.h"
#include "platform/graphics/raster.h"
#include "platform/keyboard/keyboard.h"
#include "tests/module/plot/dialog/plot_dialog_support.h"
#include "tests/support/built_backends.h"

namespace norv {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Form class names as ClassName() reports them. ScriptedUser runs a queued step only while the
// form on top has exactly this class, so a misspelt name leaves the step waiting and Done() false.
constexpr const char* kPlot = "TqPlotFm4";
constexpr const char* kOptions = "TPlotAdvFm";

// The worked 10 mm square in the dialect with "," between coordinates.
constexpr const char* kSquareHpgl =
    "IN;;\r\nPU4,4;\r\nPD404,4;\r\nPD404,404;\r\nPD4,404;\r\nPD4,4;\r\nPU0,0;\r\nPU;\r\n";
// Stores the comma and the unrotated axis that the first test sets by hand in the Options dialog.
// A 10 mm square at the origin then gives kSquareHpgl without opening that dialog.
constexpr const char* kCommaPrinter = "[Plotter A]\nHPGLDEV=,\nRotateAxis=0\n";

// Each test queues its user's steps first and then calls CallPlot(), because the steps run while
// the dialogs are open inside that call. Controls exist only during a step, so values needed
// afterwards are copied into locals of the test.
class PlotExportTest : public test::PlotToolFixture {
 protected:
  // The module object lives only for this call, so a test that calls twice goes through two module
  // objects. Settings and language files must be in the run folder before the call.
  void CallPlot() {
    hostapp::PluginModule module(NORV_PLOTTER_LIBRARY);
    module.Call(1);
  }
  // Works without a queued step, since the user notes each form on top before looking for a step
  // to run. That is how tests can show that the dialog did not open.
  bool PlotDialogShown() const {
    const auto& seen = user_->FormsSeen();
    return std::find(seen.begin(), seen.end(), kPlot) != seen.end();
  }
};

// No printer settings are written beforehand, so the comma and the unrotated axis must come from
// the Options step. The steps are taken strictly in order: the second kPlot step cannot run until
// the Options step has been used up. At 40 units per mm the 10 mm side is 400 units, hence the
// corners at 4 and 404.
TEST_F(PlotExportTest, WorkedSquareConfiguredInTheOptionsReachesTheSpoolerByteForByte) {
  AddSquare(0, 0, 10);
  user_->On(kPlot, [](ui::TCustomForm& f) {
    ui::input::Click(test::Control<ui::TButton>(f, "ButtonPrinterParameters"));
  });
  user_->On(kOptions, [](ui::TCustomForm& f) {
    // A failed ASSERT inside a step leaves only that lambda, not the test. The step is already off
    // the queue by then, so the checks after CallPlot() still run.
    ASSERT_TRUE(ui::input::Check(test::Control<ui::TCheckBox>(f, "RotateAxis"), false));
    test::ShowPage(f, "HPGL comands");
    ASSERT_TRUE(ui::input::SetEditText(test::Control<ui::TEdit>(f, "HPGLDEV"), ","));
    ASSERT_TRUE(ui::input::Check(test::Control<ui::TCheckBox>(f, "OneComandPerCurve"), false));
    ui::input::Click(test::Control<ui::TButton>(f, "ButtonOK"));
  });
  user_->On(kPlot, [](ui::TCustomForm& f) {
    test::ShowPage(f, "Layout");
    // With this alignment both position fields must read 0, which puts the square's lower left
    // corner at the job's 4,4.
    ASSERT_TRUE(ui::input::SelectText(test::Control<ui::TComboBox>(f, "AlignCB"), "Left bottom"));
    EXPECT_EQ(test::ValueOf(f, "PositionDX"), 0);
    EXPECT_EQ(test::ValueOf(f, "PositionDY"), 0);
    ui::input::Click(test::Control<ui::TButton>(f, "ButtonPLOT"));
  });
  CallPlot();
  // The expectations inside a step count only if the step ran. A dialog that never came up would
  // otherwise pass unnoticed, so tests check Done() after the call.
  EXPECT_TRUE(user_->Done());
  EXPECT_THAT(user_->Messages(), IsEmpty());
  EXPECT_THAT(JobBytes(), ElementsAre(kSquareHpgl));
  // One raw write per byte of the file, as the spooler channel sends it.
  EXPECT_EQ(spooler_->CallsOf(spooler::SpoolerFunction::WritePrinter).size(),
            std::string(kSquareHpgl).size());
  // The PLT file and the spooled job must hold the same bytes, down to the CR LF line ends.
  EXPECT_EQ(run_folder_.Read("temp/temp.plt"), kSquareHpgl);
  const std::string printers = run_folder_.Read("ini/AI/Plot/qPLOTR4.ini");
  EXPECT_THAT(printers, ::testing::HasSubstr("HPGLDEV=,"));
  EXPECT_THAT(printers, ::testing::HasSubstr("ProfileName=New Profile"));
}

// "FILE" is an extra entry after the spooler's single printer. Choosing it forces the tick and
// locks the box; going back to a real printer must undo both. No step presses ButtonPLOT, so no
// job may reach the spooler.
TEST_F(PlotExportTest, FileTicksAndDisablesPrintToFile) {
  AddSquare(0, 0, 10);
  user_->On(kPlot, [](ui::TCustomForm& f) {
    auto& printer = test::Control<ui::TComboBox>(f, "PrinterName");
    auto& to_file = test::Control<ui::TCheckBox>(f, "SaveToFile");
    EXPECT_THAT(printer.Items()->Items(), ElementsAre("Plotter A", "FILE"));
    EXPECT_TRUE(to_file.Enabled());
    EXPECT_FALSE(to_file.Checked());
    ui::input::SelectText(printer, "FILE");
    EXPECT_TRUE(to_file.Checked());
    EXPECT_FALSE(to_file.Enabled());
    ui::input::SelectText(printer, "Plotter A");
    EXPECT_TRUE(to_file.Enabled());
    EXPECT_FALSE(to_file.Checked());
  });
  CallPlot();
  EXPECT_TRUE(user_->Done());
  EXPECT_THAT(JobBytes(), IsEmpty());
}

// The box is cleared only in the first step, so the second cut also shows that the choice lasts
// while the dialog is open. Both jobs must be identical: nothing of the first cut may carry over
// into the second.
TEST_F(PlotExportTest, WithoutCloseAfterCuttingTheDialogStaysAndCutsAgain) {
  WritePrinters(kCommaPrinter);
  AddSquare(0, 0, 10);
  user_->On(kPlot, [](ui::TCustomForm& f) {
    ui::input::Check(test::Control<ui::TCheckBox>(f, "CloseAfterPrint"), false);
    ui::input::Click(test::Control<ui::TButton>(f, "ButtonPLOT"));
  });
  user_->On(kPlot, [](ui::TCustomForm& f) {
    EXPECT_TRUE(f.Visible());
    ui::input::Click(test::Control<ui::TButton>(f, "ButtonPLOT"));
  });
  bool still_open = false;
  // still_open starts as false and is set only here, so the check after the call fails if the
  // dialog closed after the second cut.
  user_->On(kPlot, [&](ui::TCustomForm& f) {
    still_open = f.Visible();
    ui::input::Click(test::Control<ui::TButton>(f, "ButtonClose"));
  });
  CallPlot();
  EXPECT_TRUE(user_->Done());
  EXPECT_TRUE(still_open);
  EXPECT_THAT(JobBytes(), ElementsAre(kSquareHpgl, kSquareHpgl));
}

// The typed text must neither replace the chosen printer nor add an entry: the list keeps its two,
// "Plotter A" and "FILE". Enter in the same box then has to produce one job, as ButtonPLOT does.
TEST_F(PlotExportTest, TypingInThePrinterBoxChangesNothingAndEnterCuts) {
  WritePrinters(kCommaPrinter);
  AddSquare(0, 0, 10);
  user_->On(kPlot, [](ui::TCustomForm& f) {
    auto& printer = test::Control<ui::TComboBox>(f, "PrinterName");
    ui::input::TypeText(printer, "abc 1");
    EXPECT_EQ(printer.Text(), "Plotter A");
    EXPECT_EQ(printer.ItemIndex(), 0);
    EXPECT_EQ(printer.Items()->Count(), 2);
    ui::input::PressKey(printer, keyboard::VK_RETURN);
  });
  CallPlot();
  EXPECT_TRUE(user_->Done());
  EXPECT_THAT(JobBytes(), ElementsAre(kSquareHpgl));
}

// Row 0 is ticked exactly when every colour row is. Clearing row 1 therefore clears row 0 but
// leaves row 2, and ticking row 0 ticks them all again.
TEST_F(PlotExportTest, RowZeroOfTheColourListStandsForAllColours) {
  WritePrinters(kCommaPrinter);
  AddSquare(0, 0, 10, 255, 0, 0);
  AddSquare(20, 0, 10, 0, 0, 255);
  user_->On(kPlot, [](ui::TCustomForm& f) {
    test::ShowPage(f, "Color");
    auto& list = test::Control<ui::TListView>(f, "ListColor");
    ASSERT_EQ(list.Items()->Count(), 3);
    // Reads the ticks afresh on every call, because one click can change several rows.
    const auto checks = [&] {
      std::vector<bool> c;
      for (int i = 0; i < list.Items()->Count(); ++i) c.push_back(list.Items()->Item(i)->Checked());
      return c;
    };
    EXPECT_THAT(checks(), ElementsAre(true, true, true));
    EXPECT_EQ(list.Items()->Item(0)->ImageIndex(), -1);
    EXPECT_EQ(list.Items()->Item(1)->ImageIndex(), 0);
    // Width, height and number of paths. The squares span x from 0 to 10 and from 20 to 30, so
    // together they are 30 by 10 with 2 paths, while one colour alone is 10 by 10 with 1.
    EXPECT_THAT(list.Items()->Item(0)->SubItems()->Items(), ElementsAre("30", "10", "2"));
    EXPECT_THAT(list.Items()->Item(2)->SubItems()->Items(), ElementsAre("10", "10", "1"));
    ui::input::CheckItem(list, 1, false);
    EXPECT_THAT(checks(), ElementsAre(false, false, true));
    ui::input::CheckItem(list, 2, false);
    EXPECT_THAT(checks(), ElementsAre(false, false, false));
    ui::input::CheckItem(list, 0, true);
    EXPECT_THAT(checks(), ElementsAre(true, true, true));
    ui::input::CheckItem(list, 1, false);
    // Choosing a row is no change of its check.
    ASSERT_TRUE(ui::input::Select(list, 0));
    EXPECT_THAT(checks(), ElementsAre(false, false, true));
    // The size follows the ticked colours only: 10 mm for the one square left, not the 30 mm of
    // both.
    EXPECT_EQ(test::ValueOf(f, "SizeW"), 10);
    ui::input::Click(test::Control<ui::TButton>(f, "ButtonPLOT"));
  });
  CallPlot();
  EXPECT_TRUE(user_->Done());
  // Only the blue square is cut; the job starts at its own left edge.
  EXPECT_THAT(JobBytes(), ElementsAre(kSquareHpgl));
}

// The mouse moves 50 pixels each way, which is 100 mm at this scale. Unrotated, X grows from 200
// to 300 and Y falls from 300 to 200, as screen y points down. Rotated, X falls to 100 instead.
// Dragging also sets the alignment to "no".
TEST_F(PlotExportTest, DraggingTheJobMovesItByThePreviewScale) {
  // A 550 mm wide sheet on the 300 pixel wide preview: 0.5 pixels per mm.
  for (const bool rotate : {false, true}) {
    WritePrinters("[Plotter A]\nMediaWidth=550\nMediaHeight=700\nRotateAxis=" +
                  std::string(rotate ? "1" : "0") + "\n");
    // Each pass needs a fresh user with an empty queue, and the application must be told of it.
    // The selection is cleared because the previous pass's square stays in the document and would
    // join the job.
    user_ = std::make_shared<test::ScriptedUser>();
    ui::Application().SetUserAgent(user_);
    doc_->selection.clear();
    AddSquare(0, 0, 10);
    double dx = 0, dy = 0;
    std::string align;
    user_->On(kPlot, [&](ui::TCustomForm& f) {
      test::ShowPage(f, "Layout");
      test::Type(f, "PositionDX", "200");
      test::Type(f, "PositionDY", "300");
      auto& sheet = test::Control<ui::TImage>(f, "PreviewSheet");
      ui::input::MouseDown(sheet, ui::TMouseButton::mbLeft, 100, 100);
      ui::input::MouseMove(sheet, 150, 150, ui::ssLeft);
      // Read before the button is released, so the fields must already follow the mouse during the
      // drag.
      dx = test::ValueOf(f, "PositionDX");
      dy = test::ValueOf(f, "PositionDY");
      align = test::Control<ui::TComboBox>(f, "AlignCB").Text();
      ui::input::MouseUp(sheet, ui::TMouseButton::mbLeft, 150, 150);
    });
    CallPlot();
    EXPECT_TRUE(user_->Done());
    EXPECT_EQ(dx, rotate ? 100 : 300) << "rotate " << rotate;
    EXPECT_EQ(dy, 200) << "rotate " << rotate;
    EXPECT_EQ(align, "no");
  }
}

// The Layout tab's position moves the cut in the file: 20 mm is 800 plotter
// units along x, 30 mm 1200 along y, from the worked square's 4, 4.
TEST_F(PlotExportTest, ThePositionFieldsMoveTheCutInTheFile) {
  struct Case {
    const char* dx;
    const char* dy;
    const char* hpgl;
  };
  // Each case moves one field and leaves the other at 0, so exchanged axes would show. The sides
  // stay 400 units long, and the closing PU0,0 does not move with the job.
  for (const Case& c :
       {Case{"20", "0",
             "IN;;\r\nPU804,4;\r\nPD1204,4;\r\nPD1204,404;\r\nPD804,404;\r\nPD804,4;\r\n"
             "PU0,0;\r\nPU;\r\n"},
        Case{"0", "30",
             "IN;;\r\nPU4,1204;\r\nPD404,1204;\r\nPD404,1604;\r\nPD4,1604;\r\nPD4,1204;\r\n"
             "PU0,0;\r\nPU;\r\n"}}) {
    SCOPED_TRACE(::testing::Message() << "position " << c.dx << ", " << c.dy);
    WritePrinters(kCommaPrinter);
    user_ = std::make_shared<test::ScriptedUser>();
    ui::Application().SetUserAgent(user_);
    doc_->selection.clear();
    AddSquare(0, 0, 10);
    user_->On(kPlot, [&](ui::TCustomForm& f) {
      test::ShowPage(f, "Layout");
      test::Type(f, "PositionDX", c.dx);
      test::Type(f, "PositionDY", c.dy);
      ui::input::Click(test::Control<ui::TButton>(f, "ButtonPLOT"));
    });
    CallPlot();
    EXPECT_TRUE(user_->Done());
    EXPECT_THAT(user_->Messages(), IsEmpty());
    EXPECT_EQ(run_folder_.Read("temp/temp.plt"), c.hpgl);
  }
}

// The preview sheet itself is white, so a white outline would vanish on it. Exactly one curve
// operation is expected, and an unopened dialog fails too because the list stays empty.
TEST_F(PlotExportTest, AWhitePathIsDrawnInLightGreyOnTheSheet) {
  AddSquare(0, 0, 10, 255, 255, 255);
  std::vector<graphics::ColorRef> pens;
  user_->On(kPlot, [&](ui::TCustomForm& f) {
    for (const graphics::DrawOp& op :
         test::Control<ui::TImage>(f, "PreviewSheet").Picture()->Bitmap()->Canvas()->Operations()) {
      if (op.kind == graphics::OpKind::PolyBezier) pens.push_back(op.pen.color);
    }
  });
  CallPlot();
  EXPECT_THAT(pens, ElementsAre(graphics::Rgb(208, 208, 208)));
}

// The delete click must be refused without a message. The stored sort choice is still loaded, and
// the file must come out byte for byte as it went in.
TEST_F(PlotExportTest, TheOnlyProfileCannotBeDeleted) {
  run_folder_.Write("ini/AI/Plot/qPLOTPROFILESR4.ini", "[Vinyl]\nSortCombo=2\n");
  AddSquare(0, 0, 10);
  user_->On(kPlot, [](ui::TCustomForm& f) {
    auto& profiles = test::Control<ui::TComboBox>(f, "ProfileName");
    EXPECT_THAT(profiles.Items()->Items(), ElementsAre("Vinyl"));
    ui::input::Click(test::Control<ui::TButton>(f, "ButtonProfileDelete"));
    EXPECT_THAT(profiles.Items()->Items(), ElementsAre("Vinyl"));
    EXPECT_EQ(test::Control<ui::TComboBox>(f, "SortCombo").ItemIndex(), 2);
  });
  CallPlot();
  EXPECT_TRUE(user_->Done());
  EXPECT_THAT(user_->Messages(), IsEmpty());
  EXPECT_EQ(run_folder_.Read("ini/AI/Plot/qPLOTPROFILESR4.ini"), "[Vinyl]\nSortCombo=2\n");
}

// The document does hold a path, so the message depends on the selection and not on the content.
TEST_F(PlotExportTest, AnEmptySelectionSaysSelectObjectsOnceAndOpensNoDialog) {
  AddSquare(0, 0, 10);
  doc_->selection.clear();
  CallPlot();
  EXPECT_THAT(user_->Messages(), ElementsAre("Select objects!"));
  EXPECT_FALSE(PlotDialogShown());
}

TEST_F(PlotExportTest, MessagesComeFromTheLanguageFileReadWhenTheLibraryLoads) {
  AddSquare(0, 0, 10);
  doc_->selection.clear();
  // Entry 001 of [Errors] replaces the built-in "Select objects!". The same user serves both
  // calls, so its message list collects both texts in order.
  run_folder_.Write("ini/LangAI.ini", "[Errors]\n001=Objekte markieren!\n");
  CallPlot();
  // Each load of the library reads the file anew.
  run_folder_.Write("ini/LangAI.ini", "[Errors]\n001=Choisir des objets !\n");
  CallPlot();
  EXPECT_THAT(user_->Messages(), ElementsAre("Objekte markieren!", "Choisir des objets !"));
}

// The message is closed without using up the kPlot step, as that step waits for another form
// class. The dialog then opens with the square alone.
TEST_F(PlotExportTest, AnItemThatIsNoPathIsCountedAsLost) {
  AddSquare(0, 0, 10);
  AddTextFrame(50, 50);
  int rows = 0;
  user_->On(kPlot, [&](ui::TCustomForm& f) {
    rows = test::Control<ui::TListView>(f, "ListColor").Items()->Count();
  });
  CallPlot();
  EXPECT_THAT(user_->Messages(), ElementsAre("Lost object not in curves: 1"));
  EXPECT_TRUE(user_->Done());
  EXPECT_EQ(rows, 2);  // all colours, and the square's
}

// The selection is not empty, so the user gets the count of lost items rather than "Select
// objects!".
TEST_F(PlotExportTest, OnlyItemsThatAreNoPathsOpenNoDialog) {
  AddTextFrame(0, 0);
  AddTextFrame(100, 0);
  CallPlot();
  EXPECT_THAT(user_->Messages(), ElementsAre("Lost object not in curves: 2"));
  EXPECT_FALSE(PlotDialogShown());
}

TEST_F(PlotExportTest, TheStoredUnitIndexIsKeptWithinTheUnitBox) {
  // An index past the end falls back to the last unit, a negative one to the first, and 1 is in
  // range and used as it stands.
  for (const auto& [stored, expected] :
       std::vector<std::pair<std::string, std::string>>{{"7", "inch"}, {"-3", "mm"}, {"1", "M"}}) {
    run_folder_.Write("ini/AI/Plot/confR4.ini", "[Units]\nUnitM_1=" + stored + "\n");
    user_ = std::make_shared<test::ScriptedUser>();
    ui::Application().SetUserAgent(user_);
    doc_->selection.clear();
    AddSquare(0, 0, 10);
    std::string unit;
    user_->On(kPlot, [&](ui::TCustomForm& f) {
      unit = test::Control<ui::TComboBox>(f, "epUnits").Text();
    });
    CallPlot();
    EXPECT_EQ(unit, expected) << "UnitM_1=" << stored;
  }
}

// The first click fails for want of the folder, and the error message must name the file. The
// second step makes the folder while the same dialog is still open and cuts again. Only one
// completed job may result, so the failed try must not leave one.
TEST_F(PlotExportTest, AMissingPltFolderIsReportedAndPrintCutWorksAgain) {
  WritePrinters(kCommaPrinter);
  AddSquare(0, 0, 10);
  fs::remove_all(run_folder_.Home() / "temp");
  user_->On(kPlot, [](ui::TCustomForm& f) {
    ui::input::Click(test::Control<ui::TButton>(f, "ButtonPLOT"));
  });
  bool open_after_error = false;
  user_->On(kPlot, [&](ui::TCustomForm& f) {
    open_after_error = f.Visible();
    fs::create_directories(run_folder_.Home() / "temp");
    ui::input::Click(test::Control<ui::TButton>(f, "ButtonPLOT"));
  });
  CallPlot();
  EXPECT_TRUE(user_->Done());
  EXPECT_TRUE(open_after_error);
  ASSERT_EQ(user_->Messages().size(), 1u);
  EXPECT_THAT(user_->Messages()[0], ::testing::HasSubstr("temp.plt"));
  EXPECT_THAT(JobBytes(), ElementsAre(kSquareHpgl));
}

TEST_F(PlotExportTest, ThePreviewSheetOfAnExampleRendersToPng) {
  NORV_SKIP_WITHOUT_QT();
  auto document = hostapp::ReadSvgFile(fs::path(NORV_EXAMPLES_DIR) / "parking-arrow.svg");
  // The tool works on the selection, so everything in the example is selected before the document
  // is opened in the host.
  document->selection = document->TopLevelItems();
  app_->Open(document);
  const fs::path png = run_folder_.Home() / "preview.png";
  user_->On(kPlot, [&](ui::TCustomForm& f) {
    const graphics::Canvas& canvas =
        *test::Control<ui::TImage>(f, "PreviewSheet").Picture()->Bitmap()->Canvas();
    // Rendered inside the step, while the form that owns the canvas still exists.
    ASSERT_TRUE(graphics::SavePng(graphics::RenderCanvas(canvas), png));
  });
  CallPlot();
  const std::optional<graphics::Image> image = graphics::LoadImageFile(png);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, 300);
  ASSERT_EQ(image->height, 408);
  // A 1000 x 1000 mm sheet: 0.275 pixels per mm, 275 pixels square from (12, 66).
  EXPECT_EQ(image->PixelColor(2, 2), graphics::Rgb(240, 240, 240));      // dialog face
  EXPECT_EQ(image->PixelColor(150, 100), graphics::kWhite);              // sheet
  // The sheet covers x 12 to 287 and y 66 to 341, so this point lies just right of its edge.
  EXPECT_EQ(image->PixelColor(291, 340), graphics::Rgb(128, 128, 128));  // shadow
  int blue = 0;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x)
      blue += image->PixelColor(x, y) == graphics::Rgb(0, 87, 168);
  }
  // Only pixels of exactly this colour are counted, so a lower bound is used instead of an exact
  // number.
  EXPECT_GT(blue, 20);  // the arrow and the P in their fill colour
}

}  // namespace
}  // namespace norv
