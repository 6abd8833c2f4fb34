// The plot dialog and its starter from inside the module: the dialog's own
// state (the preview scale, the auto media length, the re-entry guard) next
// to what the user sees, the spooler receives and the files hold.

#include "module/plot/dialog/plot_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "module/host/host_automation.h"
#include "module/host/shape_data.h"
#include "module/plot/dialog/plot_adv_form.h"
#include "module/plot/dialog/plot_preview_form.h"
#include "module/plot/dialog/plot_tool.h"
#include "module/plot/plot_state.h"
#include "module/plot/preview_sheet.h"
#include "platform/keyboard/keyboard.h"
#include "tests/module/plot/dialog/plot_dialog_support.h"

namespace norv {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The name the scripted user matches the plot dialog by. `On(kPlot, ...)` queues a step for it,
// and `FormsSeen` is searched for the same string.
constexpr const char* kPlot = "TqPlotFm4";
// One printer with a comma divider and no axis rotation, so the byte strings the tests compare
// read as x, then y, at 40 units a millimetre: 10 mm becomes 400.
constexpr const char* kCommaPrinter = "[Plotter A]\nHPGLDEV=,\nRotateAxis=0\n";

// These tests share state that outlives any one dialog: the host application, `ShapeData`,
// `Plot()` and the run guard. The fixture clears it on both sides of a test, so neither an earlier
// test nor a failed one can leak settings or a set guard into the next.
class PlotFormTest : public test::PlotToolFixture {
 protected:
  // Runs after the base fixture's constructor, so whatever that one left in the four globals is
  // wiped here. Setup that must survive belongs in the test body.
  PlotFormTest() { Reset(); }
  ~PlotFormTest() override { Reset(); }
  static void Reset() {
    ReleaseHostApplication();
    ShapeData = TShapeData{};
    Plot() = PlotState{};
    ClearPlotRunGuard();
  }
  // The cast is to a reference: a step that is handed another form throws `std::bad_cast` instead
  // of going on with a null pointer.
  static TqPlotFm4& Dialog(ui::TCustomForm& form) { return dynamic_cast<TqPlotFm4&>(form); }
  // Runs the tool with `action` done on its dialog.
  void WithDialog(std::function<void(TqPlotFm4&)> action) {
    // The step has to be queued before the tool runs, because `RunPlotTool` does not return until
    // the dialog has been dealt with. Code that needs the open form therefore goes into `action`,
    // not after the call.
    user_->On(kPlot, [action = std::move(action)](ui::TCustomForm& f) { action(Dialog(f)); });
    RunPlotTool();
    // If the dialog never opened, the expectations inside `action` would not run and the test
    // would pass without having checked them. This line catches that.
    EXPECT_TRUE(user_->Done());
  }
};

// `FillDialog` is not called here, so these are the values the form is built with, before printers
// or profiles are read.
TEST_F(PlotFormTest, DialogDesign) {
  auto form = ui::CreateForm<TqPlotFm4>();
  EXPECT_EQ(form->ClassParent()->Name(), "TForm");
  EXPECT_EQ(form->WindowExStyle() & ui::kWsExToolWindow, ui::kWsExToolWindow);
  EXPECT_TRUE(form->KeyPreview());
  EXPECT_EQ(form->FormStyle(), ui::TFormStyle::fsStayOnTop);
  EXPECT_EQ(form->ClientHeight(), 421);
  // Comes to 654. Without the preview panel the 300 + 8 falls away and 346 is left, the two widths
  // the preview button switches between.
  EXPECT_EQ(form->ClientWidth(), 2 * 8 + 330 + 300 + 8);
  EXPECT_EQ(form->ButtonPLOT->ModalResult(), ui::mrOk);
  EXPECT_EQ(form->ButtonClose->ModalResult(), ui::mrCancel);
  EXPECT_TRUE(form->CloseAfterPrint->Checked());
  EXPECT_EQ(form->AlignCB->Text(), "Right bottom");
  EXPECT_EQ(form->AlignCB->Items()->Count(), 7);
  EXPECT_EQ(form->PassC->Value(), 1);
  EXPECT_EQ(form->PassC->ValueType(), vtInteger);
  EXPECT_EQ(form->CurveQualityCombo->Items()->Items(),
            (std::vector<std::string>{"high", "good", "normal", "bad", "draft"}));
  // The position in this list is what a profile stores: `CropMarkCB=1` means "Roland GX".
  EXPECT_EQ(form->CropMarkCB->Items()->Items(), (std::vector<std::string>{"no", "Roland GX"}));
  // The profile's settings are the Prepress tab's controls.
  for (const char* name : {"CurveQualityCombo", "SortCombo", "SortBlockHeight", "CloseCurveVal",
                           "CheckMedia", "RollDownVal", "CropMarkCB", "Mirror"}) {
    // The lookup goes by name and yields a component, and the cast to a control is what gives
    // access to `Parent()`. A missing or non-visual component thus fails as well as one on the
    // wrong tab.
    EXPECT_EQ(dynamic_cast<ui::TControl&>(test::Named<ui::TComponent>(*form, name)).Parent(),
              form->TabSheet4)
        << name;
  }
  EXPECT_EQ(form->PreviewSheet->Parent(), form->GBPreview);
}

TEST_F(PlotFormTest, OpeningReadsThePrinterAndPreviewState) {
  // `Selected` counts from 0 over the spooler's printers followed by the extra entry FILE. With a
  // single plotter installed, 1 is FILE.
  WritePrinters("[COMMON]\nSelected=1\nShowPreview=0\n[FILE]\nProfileName=Coarse\n");
  run_folder_.Write("ini/AI/Plot/qPLOTPROFILESR4.ini", "[Coarse]\nCurveQualityCombo=0\n[Fine]\n");
  auto form = ui::CreateForm<TqPlotFm4>();
  form->FillDialog();
  EXPECT_EQ(form->PrinterName->Text(), "FILE");
  EXPECT_TRUE(form->SaveToFile->Checked());
  // Output to FILE leaves no choice, so the box is ticked and locked.
  EXPECT_FALSE(form->SaveToFile->Enabled());
  EXPECT_FALSE(form->GBPreview->Visible());
  EXPECT_EQ(form->ClientWidth(), 2 * 8 + 330);
  EXPECT_EQ(form->ProfileName->Text(), "Coarse");  // the printer's last profile
  EXPECT_EQ(form->CurveQualityCombo->ItemIndex(), 0);
  EXPECT_EQ(form->CanDraw(), 0);
  EXPECT_EQ(form->ListColor->Columns()->Items(3)->Caption(), "Subpath count");

  // Replaces the whole file, so the `ProfileName=Coarse` stored above is gone too. That is why the
  // second dialog falls back to another profile.
  WritePrinters("[COMMON]\nSelected=5\n");
  auto second = ui::CreateForm<TqPlotFm4>();
  second->FillDialog();
  EXPECT_EQ(second->PrinterName->ItemIndex(), 0);  // out of range: the first printer
  EXPECT_EQ(second->ProfileName->Text(), "Fine");  // no profile of its own: the last one
  // [Fine] has no `CurveQualityCombo` key; the missing key reads as 1, "good", and not as 0.
  EXPECT_EQ(second->CurveQualityCombo->ItemIndex(), 1);
}

// Without a stored choice the first printer is selected, however many there are.
TEST_F(PlotFormTest, WithoutAStoredChoiceTheFirstOfManyPrintersIsSelected) {
  std::vector<std::string> names;
  for (int i = 1; i <= 12; ++i) names.push_back("Plotter " + std::to_string(i));
  spooler::SetSpoolerBackend(std::make_unique<spooler::RecordingSpooler>(names));
  // Three ways to have no choice: an empty file, a section without the key, and a key without a
  // value. Each has to end at index 0, not at -1 or at the last entry.
  for (const char* file : {"", "[COMMON]\nShowPreview=1\n", "[COMMON]\nSelected=\n"}) {
    SCOPED_TRACE(file);
    WritePrinters(file);
    auto form = ui::CreateForm<TqPlotFm4>();
    form->FillDialog();
    // The twelve spooler printers plus FILE.
    EXPECT_EQ(form->PrinterName->Items()->Count(), 13);
    EXPECT_EQ(form->PrinterName->ItemIndex(), 0);
    EXPECT_EQ(form->PrinterName->Text(), "Plotter 1");
  }
}

// Ticking Mirror redraws the sheet with the job mirrored: the square's first
// and second corners trade places; unticking draws it as before.
TEST_F(PlotFormTest, TheSheetShowsTheJobMirroredWhileMirrorIsTicked) {
  WritePrinters(kCommaPrinter);
  AddSquare(0, 0, 10);
  // Returns a copy of the points of the last Bezier drawn. The copy matters: ticking Mirror
  // redraws the canvas, and a reference into the old operations could not be compared with the new
  // ones.
  const auto curve = [](TqPlotFm4& f) {
    std::vector<graphics::PointF> points;
    for (const graphics::DrawOp& op : f.PreviewSheet->Picture()->Bitmap()->Canvas()->Operations()) {
      if (op.kind == graphics::OpKind::PolyBezier) points = op.points;
    }
    return points;
  };
  WithDialog([&](TqPlotFm4& f) {
    const std::vector<graphics::PointF> plain = curve(f);
    // A Bezier path lists its start, two control points and an end, so index 0 is the first corner
    // and index 3 the second. Both must exist before they are read below.
    ASSERT_GE(plain.size(), 4u);
    // Were the two corners equal, the swap checked below would hold even if Mirror did nothing.
    ASSERT_NE(plain[0], plain[3]);
    test::ShowPage(f, "Prepress");
    ASSERT_TRUE(ui::input::Check(*f.Mirror, true));
    const std::vector<graphics::PointF> mirrored = curve(f);
    ASSERT_EQ(mirrored.size(), plain.size());
    EXPECT_EQ(mirrored[0], plain[3]);
    EXPECT_EQ(mirrored[3], plain[0]);
    ASSERT_TRUE(ui::input::Check(*f.Mirror, false));
    // Compares the full list of points, so a second mirroring or a leftover offset would show.
    EXPECT_EQ(curve(f), plain);
  });
}

TEST_F(PlotFormTest, MediaLengthFollowsTheJob) {
  WritePrinters("[Plotter A]\nMediaHeightAuto=1\nRotateAxis=0\n");
  AddSquare(0, 0, 300);
  WithDialog([](TqPlotFm4& f) {
    test::ShowPage(f, "Layout");
    test::Type(f, "PositionDY", "20");
    // The 300 mm square moved by 20 ends at 320, and the automatic length comes out 50 beyond
    // that. The offset counts towards the length, not just the size of the job.
    EXPECT_EQ(f.AutoMediaHeight(), 370);
    // The length last used for the preview is kept outside the dialog. It has to agree with the
    // dialog's own value, or the sheet would be drawn for a different length.
    EXPECT_EQ(LastPreviewMediaLength(), 370);
  });
}

TEST_F(PlotFormTest, DraggingDrawsFramesAndUsesThePreviewScale) {
  WritePrinters("[Plotter A]\nMediaWidth=550\nMediaHeight=700\nRotateAxis=0\n");
  AddSquare(0, 0, 10);
  WithDialog([](TqPlotFm4& f) {
    // Half a pixel per millimetre. The drag below depends on it: the mouse moves 90 - 40 = 50
    // pixels, 50 / 0.5 = 100 mm, and the typed offset of 200 becomes 300.
    EXPECT_DOUBLE_EQ(f.KOEFF(), 0.5);
    test::ShowPage(f, "Layout");
    test::Type(f, "PositionDX", "200");
    ui::input::MouseDown(*f.PreviewSheet, ui::TMouseButton::mbLeft, 40, 40);
    ui::input::MouseMove(*f.PreviewSheet, 90, 40, ui::ssLeft);
    // Checked between press and release, since this flag describes a drag in progress.
    EXPECT_TRUE(f.StartM());
    EXPECT_EQ(f.PositionDX->Value(), 300);
    const auto& ops = f.PreviewSheet->Picture()->Bitmap()->Canvas()->Operations();
    EXPECT_EQ(ops.back().kind, graphics::OpKind::Rectangle);  // the path's frame
    ui::input::MouseUp(*f.PreviewSheet, ui::TMouseButton::mbLeft, 90, 40);
    EXPECT_FALSE(f.DrawBound());
    // Fetches the operations again instead of using `ops`, so the check holds even if the redraw
    // after the release replaced the bitmap. The last operation is now the curve itself, no longer
    // its frame.
    EXPECT_EQ(f.PreviewSheet->Picture()->Bitmap()->Canvas()->Operations().back().kind,
              graphics::OpKind::PolyBezier);
  });
}

TEST_F(PlotFormTest, ProfileNoteListsTheProfilesSettings) {
  // The sole profile in the file, so the dialog selects it unasked. Switches and their values are
  // separate keys that the note joins: `SortCombo=1` with `SortBlockHeight=250` gives "Sort 250",
  // and `CloseCurve=1` with 1.255 gives "Close 1.25", at two decimals.
  run_folder_.Write("ini/AI/Plot/qPLOTPROFILESR4.ini",
                    "[Shop]\nChangeFirstPointCombo=2\nSortCombo=1\nSortBlockHeight=250\n"
                    "CheckMedia=1\nRollDown=1\nRollDownVal=30\nMarkPlot=1\nCloseCurve=1\n"
                    "CloseCurveVal=1.255\n");
  AddSquare(0, 0, 10);
  WithDialog([](TqPlotFm4& f) {
    EXPECT_EQ(f.profD->Caption(),
              "First Point by Distance; Sort 250; Roll before start; Poll down 30;  Mark "
              "plottedClose 1.25");
  });
}

TEST_F(PlotFormTest, AddedProfileIsStoredAndSelected) {
  AddSquare(0, 0, 10);
  // The three steps are used in order: the click on Add opens the name prompt from within this
  // first step, the prompt is answered by the second, and the third sees the plot dialog
  // afterwards.
  user_->On(kPlot, [](ui::TCustomForm& f) {
    test::ShowPage(f, "Prepress");
    // Changed before Add is clicked, because the new profile takes over the current state of the
    // controls. The 2 is looked for in the file at the end.
    ui::input::Select(*Dialog(f).SortCombo, 2);
    test::ShowPage(f, "Main");
    ui::input::Click(*Dialog(f).ButtonProfileAdd);
  });
  user_->On("TDialogFm", [](ui::TCustomForm& f) {
    f.ApplyAnswer({ui::UserAnswer::Kind::Text, "Sand"});
  });
  std::vector<std::string> profiles;
  user_->On(kPlot, [&](ui::TCustomForm& f) {
    // Copied out because the dialog no longer exists when the list is checked after the run.
    profiles = Dialog(f).ProfileName->Items()->Items();
    EXPECT_EQ(Dialog(f).ProfileName->Text(), "Sand");
  });
  RunPlotTool();
  EXPECT_TRUE(user_->Done());
  EXPECT_THAT(user_->Messages(), ElementsAre("Enter profile name"));
  EXPECT_THAT(profiles, ElementsAre("Sand"));
  EXPECT_THAT(run_folder_.Read("ini/AI/Plot/qPLOTPROFILESR4.ini"), HasSubstr("SortCombo=2"));
}

TEST_F(PlotFormTest, UnitsChangeTheShownDecimals) {
  AddSquare(0, 0, 10);
  WithDialog([](TqPlotFm4& f) {
    EXPECT_EQ(f.SizeW->Text(), "10");
    EXPECT_EQ(f.CloseCurveVal->Decimal(), 2);
    test::ShowPage(f, "Advanced");
    ui::input::SelectText(*f.epUnits, "inch");
    // 10 mm / 25.4 = 0.3937, shown with the two decimals used for inches; metres get three.
    EXPECT_EQ(f.SizeW->Text(), "0.39");
    EXPECT_EQ(f.SizeWScale->Text(), "100.00");  // a percentage has no unit
    EXPECT_EQ(f.CloseCurveVal->Decimal(), 2);
    ui::input::SelectText(*f.epUnits, "M");
    EXPECT_EQ(f.SizeW->Text(), "0.010");
    // The closing distance is small, so it has a count of decimals of its own: 2 for mm and inch,
    // 5 for metres, where two would show 0.00.
    EXPECT_EQ(f.CloseCurveVal->Decimal(), 5);
    // The list does not pad: the same width reads 0.01 here and 0.010 in the field.
    EXPECT_EQ(f.ListColor->Items()->Item(0)->SubItems()->Strings(0), "0.01");
  });
}

TEST_F(PlotFormTest, PreviewButtonTogglesThePanelAndTheWidth) {
  AddSquare(0, 0, 10);
  WithDialog([](TqPlotFm4& f) {
    ui::input::Click(*f.ButtonPrintPreview);
    EXPECT_FALSE(f.GBPreview->Visible());
    // 2 * 8 + 330, the width without the preview panel.
    EXPECT_EQ(f.ClientWidth(), 346);
    // While the panel is hidden drawing is switched off; showing it again must restore `kCanDraw`,
    // or the sheet would stay stale.
    EXPECT_EQ(f.CanDraw(), 0);
    ui::input::Click(*f.ButtonPrintPreview);
    EXPECT_EQ(f.ClientWidth(), 654);
    EXPECT_EQ(f.CanDraw(), kCanDraw);
  });
  // The second click stored the state again, so the file holds the last choice and not the hidden
  // one in between.
  EXPECT_THAT(run_folder_.Read("ini/AI/Plot/qPLOTR4.ini"), HasSubstr("ShowPreview=1"));
}

TEST_F(PlotFormTest, ShortcutKeysRollDownAndGoToOrigin) {
  WritePrinters(kCommaPrinter);
  AddSquare(0, 0, 10);
  WithDialog([](TqPlotFm4& f) {
    // R rolls by the selection's height, 10 mm * 40 = 400 along y, and Z returns to the origin. Q
    // adds no job, which is why two are expected from three keys.
    ui::input::PressKey(f, 'R');
    ui::input::PressKey(f, 'Z');
    ui::input::PressKey(f, 'Q');
  });
  // The roll distance starts as the selection's height.
  EXPECT_THAT(JobBytes(), ElementsAre("IN;;PU0,400;", "IN;;PU0,0;"));
}

TEST_F(PlotFormTest, CheckBeforeCutTracesTheOutlineAndAsks) {
  WritePrinters(kCommaPrinter);
  run_folder_.Write("ini/AI/Plot/qPLOTPROFILESR4.ini", "[New Profile]\nCheckMedia=1\n");
  AddSquare(0, 0, 10);
  // Both answers run in one test, so the spooler and the scripted user are renewed each time.
  // Otherwise the second pass would still hold the jobs and messages of the first.
  for (const bool yes : {false, true}) {
    spooler_->Clear();
    user_ = std::make_shared<test::ScriptedUser>();
    ui::Application().SetUserAgent(user_);
    user_->On(kPlot, [](ui::TCustomForm& f) { ui::input::Click(*Dialog(f).ButtonPLOT); });
    user_->On("TDialogFm", [yes](ui::TCustomForm& f) {
      f.ApplyAnswer({yes ? ui::UserAnswer::Kind::Yes : ui::UserAnswer::Kind::No, ""});
    });
    RunPlotTool();
    EXPECT_TRUE(user_->Done());
    EXPECT_THAT(user_->Messages(), ElementsAre("Continue?"));
    // The outline travels round the 10 mm square with the knife up and is sent before the question
    // is asked, so it is there for both answers.
    std::vector<std::string> expected{"IN;;PU0,0;PU400,0;PU400,400;PU0,400;PU0,0;"};
    // After Yes the cut follows as a second job. Its corners lie 4 units, 0.1 mm, from the origin,
    // hence 404 where the outline has 400.
    if (yes)
      expected.push_back(
          "IN;;\r\nPU4,4;\r\nPD404,4;\r\nPD404,404;\r\nPD4,404;\r\nPD4,4;\r\nPU0,0;\r\nPU;\r\n");
    EXPECT_EQ(JobBytes(), expected) << "yes " << yes;
    // The guard must be clear after No as well, or the next start would be taken for a re-entry.
    EXPECT_FALSE(PlotRunGuardSet());
  }
}

TEST_F(PlotFormTest, CropMarkJobOverridesTheDialect) {
  // Divider, rotation and start command all differ from what the crop mark job uses, so a value
  // that slipped through from the printer would show in the bytes.
  WritePrinters("[Plotter A]\nHPGLDEV=|\nRotateAxis=1\nHPGLIN=XX;\n");
  run_folder_.Write("ini/AI/Plot/qPLOTPROFILESR4.ini", "[New Profile]\nCropMarkCB=1\n");
  AddSquare(0, 0, 40);  // its centre lies outside the corners' marks
  WithDialog([](TqPlotFm4& f) { ui::input::Click(*f.ButtonPLOT); });
  // Asserted rather than expected, because the lines below index the first job.
  ASSERT_EQ(JobBytes().size(), 1u);
  // The literal is split after the escape character because a hex escape takes in as many hex
  // digits as follow, and the E would become part of it.
  EXPECT_THAT(JobBytes()[0], StartsWith("\x1b"
                                        "E\x1b%-12345X@PJL RESET\n@PJL DO CROPMARK "));
  EXPECT_THAT(JobBytes()[0], HasSubstr("IN;EC0;;\r\n"));
  // 40 mm * 40 + 4 = 1604, with a comma where the printer's own setting has a bar.
  EXPECT_THAT(JobBytes()[0], HasSubstr("PD1604,4;"));
  // Only for that run: the next load reads the printer's own dialect again.
  EXPECT_EQ(Plot().Parameters.HPGL.DEV, ",");
}

TEST_F(PlotFormTest, ALogLineIsWrittenOnlyWhenAsked) {
  WritePrinters(kCommaPrinter);
  run_folder_.Write("ini/AI/Plot/confR4.ini", "[Logs]\nWriteLOGS=1\n");
  AddSquare(0, 0, 10);
  WithDialog([](TqPlotFm4& f) {
    EXPECT_TRUE(f.WriteLOGS->Checked());
    ui::input::Click(*f.ButtonPLOT);
  });
  // The file name carries year, month and printer section, so jobs of one month on one printer go
  // to the same log.
  const std::string log = run_folder_.Read("logs/2026_12_[Plotter A].csv");
  EXPECT_THAT(log, StartsWith("Date and Time; File name; Length (mm);Area(m2);\r\n"));
  // The square's outline is 4 * 10 = 40 mm long and its area 10 * 10 = 100 mm², or 0.0001 m². The
  // match starts at the semicolon to leave out the time stamp before it.
  EXPECT_THAT(log, HasSubstr(";sign.svg;40;0.0001;\r\n"));
}

TEST_F(PlotFormTest, KnifeWayDrawsTheTravelOnThePreviewAndTheLargePreview) {
  WritePrinters(kCommaPrinter);
  AddSquare(0, 0, 10);
  AddSquare(20, 20, 10);
  std::vector<graphics::DrawOp> lines;
  bool scrolled_to_bottom = false;
  int image_height = 0;
  user_->On(kPlot, [&](ui::TCustomForm& f) {
    ui::input::Click(*Dialog(f).DrawHH);
    for (const graphics::DrawOp& op :
         Dialog(f).PreviewSheet->Picture()->Bitmap()->Canvas()->Operations()) {
      if (op.kind == graphics::OpKind::Line) lines.push_back(op);
    }
    // Drawing the knife way sets off a run of its own, which must have released the guard before
    // the next button is clicked.
    EXPECT_FALSE(PlotRunGuardSet());
    ui::input::Click(*Dialog(f).SpeedButton1);
  });
  std::vector<graphics::DrawOp> large_lines;
  user_->On("TPlotPreviewFm", [&](ui::TCustomForm& f) {
    auto& preview = dynamic_cast<TPlotPreviewFm&>(f);
    image_height = preview.Image1->Height();
    auto& bar = preview.ScrollBox1->VertScrollBar();
    // At the bottom the position equals the range less the visible height. The test for more than
    // 0 rules out an image that fits, where there would be nothing to scroll.
    scrolled_to_bottom =
        bar.Position() > 0 && bar.Position() == bar.Range() - preview.ScrollBox1->ClientHeight();
    for (const graphics::DrawOp& op : preview.Image1->Picture()->Bitmap()->Canvas()->Operations()) {
      if (op.kind == graphics::OpKind::Line) large_lines.push_back(op);
    }
    // Closes the large preview; until then the plot dialog behind it cannot go on.
    ui::input::Click(*preview.ButtonOK);
  });
  RunPlotTool();
  EXPECT_TRUE(user_->Done());
  ASSERT_EQ(lines.size(), 2u);  // from the origin to each path
  EXPECT_EQ(lines[0].pen.color, graphics::Rgb(0, 0, 255));
  // The same two travel lines as on the small sheet: the knife way stays switched on when the
  // large preview is opened.
  EXPECT_EQ(large_lines.size(), 2u);
  EXPECT_EQ(image_height, 980);  // 980 pixels wide and long for 1000 x 1000 mm
  EXPECT_TRUE(scrolled_to_bottom);
}

TEST_F(PlotFormTest, ErrorInsideTheRunLeavesTheGuardClear) {
  WritePrinters(kCommaPrinter);
  AddSquare(0, 0, 10);
  // Without the temp folder the plot file cannot be created, which makes the run fail midway,
  // after the guard was set.
  fs::remove_all(run_folder_.Home() / "temp");
  WithDialog([](TqPlotFm4& f) {
    // With the box ticked, as it is by default, the dialog would be meant to close after plotting.
    // Unticked, it can be checked for staying open.
    ui::input::Check(*f.CloseAfterPrint, false);
    ui::input::Click(*f.ButtonPLOT);
    EXPECT_FALSE(PlotRunGuardSet());
    EXPECT_TRUE(f.Visible());
  });
  ASSERT_EQ(user_->Messages().size(), 1u);
  EXPECT_THAT(user_->Messages()[0], HasSubstr("cannot create the PLT file"));
}

TEST_F(PlotFormTest, ARefusedJobIsNotSentAndTheDialogStillCloses) {
  WritePrinters(kCommaPrinter);
  AddSquare(0, 0, 10);
  WithDialog([](TqPlotFm4& f) {
    // Done while the dialog is open, because the selection has been measured by then. Changing it
    // earlier would be overwritten when the tool starts.
    Plot().SelectionRect.Right -= 50001;  // the job now exceeds the selection by that much
    ui::input::Click(*f.ButtonPLOT);
  });
  EXPECT_THAT(user_->Messages(), ElementsAre("Objects shifted!\rUnable to output"));
  EXPECT_THAT(JobBytes(), IsEmpty());
  // The failure flag outlives the dialog, so it can still be read once the tool has returned.
  EXPECT_TRUE(Plot().JobFailed);
}

TEST_F(PlotFormTest, OptionsWithAPresetWithoutDividerStoreItEmpty) {
  run_folder_.Write("ini/AI/Plot/qPLOT_manuf.ini", "[Bare]\nIN=IN;\nROTATE_AXIS=0\n");
  AddSquare(0, 0, 10);
  user_->On(kPlot, [](ui::TCustomForm& f) {
    test::ShowPage(f, "Layout");
    // A choice that differs from both the initial "Right bottom" and the expected "Left bottom",
    // so the check below shows that OK in the options sets the alignment anew.
    ui::input::SelectText(*Dialog(f).AlignCB, "Center");
    test::ShowPage(f, "Main");
    ui::input::Click(*Dialog(f).ButtonPrinterParameters);
  });
  user_->On("TPlotAdvFm", [](ui::TCustomForm& f) {
    auto& options = dynamic_cast<TPlotAdvFm&>(f);
    test::ShowPage(f, "Manufacturers");
    ui::input::Select(*options.HPGLMANUFLIST, 0);
    EXPECT_EQ(options.HPGLDEV->Text(), "");
    ui::input::Click(*options.ButtonOK);
  });
  // Runs when the options have been closed. The divider has two forms: empty in the field and in
  // the file, a single space in the loaded parameters.
  user_->On(kPlot, [](ui::TCustomForm& f) {
    EXPECT_EQ(Dialog(f).AlignCB->Text(), "Left bottom");  // after OK, without rotation
    EXPECT_EQ(Plot().Parameters.HPGL.DEV, " ");
    EXPECT_FALSE(Plot().Parameters.RotateAxis);
  });
  RunPlotTool();
  EXPECT_TRUE(user_->Done());
  EXPECT_THAT(run_folder_.Read("ini/AI/Plot/qPLOTR4.ini"), HasSubstr("HPGLDEV=\n"));
}

TEST_F(PlotFormTest, SelectedItemsThatFailWhileCollectedSaySelectObjects) {
  AddSquare(0, 0, 10);
  doc_->active_artboard = 5;  // the page cannot be read: the collector empties the store
  RunPlotTool();
  EXPECT_THAT(user_->Messages(), ElementsAre("Select objects!"));
  // The message comes in place of the dialog, not on top of it.
  EXPECT_THAT(user_->FormsSeen(), ::testing::Not(::testing::Contains(kPlot)));
}

TEST_F(PlotFormTest, ASecondCallStartsAfresh) {
  AddSquare(0, 0, 10);
  // One row for the whole job and one for each colour: 2 rows for one colour, 3 for the two
  // colours below.
  WithDialog([](TqPlotFm4& f) { EXPECT_EQ(f.ListColor->Items()->Count(), 2); });
  doc_->selection.clear();
  AddSquare(0, 0, 10, 255, 0, 0);
  AddSquare(20, 0, 10, 0, 255, 0);
  WithDialog([](TqPlotFm4& f) { EXPECT_EQ(f.ListColor->Items()->Count(), 3); });
  // Two paths, not three: the path collected by the first call is gone.
  EXPECT_EQ(Plot().JobRecords.SbpCount(), 2);
}

TEST_F(PlotFormTest, WithoutAProfileOrAPrinterNothingIsCutAndTheDialogStaysOpen) {
  WritePrinters(kCommaPrinter);
  AddSquare(0, 0, 10);
  struct Case {
    const char* button;
    bool profile;
    bool printer;
    std::vector<std::string> messages;
  };
  // Each message stands twice because the button is clicked twice. The third case fixes the order
  // of the checks: with both missing, the profile is asked for first.
  const std::vector<Case> cases = {
      {"ButtonPLOT", false, true, {"Create Profile!", "Create Profile!"}},
      {"ButtonPLOT", true, false, {"Select Printer!", "Select Printer!"}},
      {"ButtonPLOT", false, false, {"Create Profile!", "Create Profile!"}},
      {"DrawHH", false, true, {"Create Profile!", "Create Profile!"}},
      {"DrawHH", true, false, {}},  // the knife way needs no printer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.profile ? " profile" : "") +
                 (c.printer ? " printer" : ""));
    spooler_->Clear();
    user_ = std::make_shared<test::ScriptedUser>();
    ui::Application().SetUserAgent(user_);
    const auto click = [&c](ui::TCustomForm& form) {
      TqPlotFm4& f = Dialog(form);
      // Index -1 clears the choice the dialog made on opening, since a profile and a printer would
      // otherwise be preselected.
      if (!c.profile) f.ProfileName->SetItemIndex(-1);
      if (!c.printer) f.PrinterName->SetItemIndex(-1);
      ui::input::Click(test::Control<ui::TControl>(f, c.button));
      // A refusal must not leave the guard set, or the second click would be ignored instead of
      // refused with a message.
      EXPECT_FALSE(PlotRunGuardSet());
    };
    // The second click finds the dialog still open and is refused again.
    user_->On(kPlot, click).On(kPlot, click);
    RunPlotTool();
    EXPECT_TRUE(user_->Done());
    EXPECT_EQ(user_->Messages(), c.messages);
    EXPECT_THAT(JobBytes(), IsEmpty());
  }
  // "<missing>" is what `Read` gives for a file that does not exist: none of the cases left a plot
  // file behind.
  EXPECT_EQ(run_folder_.Read("temp/temp.plt"), "<missing>");
}

TEST_F(PlotFormTest, OutlineAndRollDownOfAWideJobKeepWidthAndHeightApart) {
  // 30 × 10 mm placed 5 mm across and 2 mm along; compensation 150 % in x, 50 % in y.
  // The roll: the selection's height, 10 mm, times the feed's factor (y, or x when
  // rotated), 40 a millimetre. The outline: W = Trunc(35 mm × 1.5) div 250 = 2100
  // and H = Trunc(12 mm × 0.5) div 250 = 240, W along y when rotated.
  AddPolygon({{0, 0}, {30, 0}, {30, 10}, {0, 10}}, 0, 0, 0);
  struct Case {
    bool rotate;
    bool dots;
    const char* roll;
    const char* outline;
  };
  // The roll is 10 * 0.5 * 40 = 200, or 10 * 1.5 * 40 = 600 on the first axis when rotated. With
  // dots, each corner gets a knife-down and a knife-up at the same point, while the travel between
  // corners stays up.
  const Case cases[] = {
      {false, false, "IN;;PU0,200;", "IN;;PU0,0;PU2100,0;PU2100,240;PU0,240;PU0,0;"},
      {true, false, "IN;;PU600,0;", "IN;;PU0,0;PU0,2100;PU240,2100;PU240,0;PU0,0;"},
      {false, true, "IN;;PU0,200;",
       "IN;;PU0,0;PD0,0;PU0,0;PU2100,0;PD2100,0;PU2100,0;PU2100,240;PD2100,240;PU2100,240;"
       "PU0,240;PD0,240;PU0,240;PU0,0;PD0,0;PU0,0;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("rotate ") + (c.rotate ? "1" : "0") + " dots " + (c.dots ? "1" : "0"));
    // The lock has to be off for x and y to keep different factors, and they must differ here so
    // that a swap of width and height shows in the numbers.
    WritePrinters(std::string("[Plotter A]\nHPGLDEV=,\nScaleFactorLock=0\nScaleFactorX=150\n"
                              "ScaleFactorY=50\nRotateAxis=") +
                  (c.rotate ? "1" : "0") + "\n");
    run_folder_.Write(
        "ini/AI/Plot/qPLOTPROFILESR4.ini",
        std::string("[New Profile]\nCheckMedia=1\nDrawDots=") + (c.dots ? "1" : "0") + "\n");
    spooler_->Clear();
    user_ = std::make_shared<test::ScriptedUser>();
    ui::Application().SetUserAgent(user_);
    user_->On(kPlot, [](ui::TCustomForm& form) {
      TqPlotFm4& f = Dialog(form);
      // The field shows the plain height; the factor enters when the job is written. The 2 mm
      // offset typed below does not count either: 12 mm would roll 240, not 200.
      EXPECT_EQ(f.RollDownValue->Value(), 10);
      test::ShowPage(f, "Layout");
      test::Type(f, "PositionDX", "5");
      test::Type(f, "PositionDY", "2");
      test::ShowPage(f, "Main");
      ui::input::Click(*f.ButtonRollDown);
      ui::input::Click(*f.ButtonPLOT);
    });
    user_->On("TDialogFm", [](ui::TCustomForm& f) {
      // No stops the run after the outline, so the jobs are exactly the roll and the outline.
      f.ApplyAnswer({ui::UserAnswer::Kind::No, ""});
    });
    RunPlotTool();
    EXPECT_TRUE(user_->Done());
    EXPECT_THAT(JobBytes(), ElementsAre(c.roll, c.outline));
  }
}

TEST_F(PlotFormTest, InchesDivideBy25Point4AndShowTheirOwnDecimals) {
  // A red 20 × 10 mm and a blue 30 × 20 mm; the selection is 60 × 20 mm.
  run_folder_.Write("ini/AI/Plot/qPLOTPROFILESR4.ini", "[New Profile]\nCloseCurveVal=1.5\n");
  AddPolygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 255, 0, 0);
  AddPolygon({{30, 0}, {60, 0}, {60, 20}, {30, 20}}, 0, 0, 255);
  struct Case {
    const char* unit;
    // Width and height of rows 0 (all), 1 (red) and 2 (blue): cut to 0.001 of the unit.
    std::vector<std::string> rows;
    // SizeW, SizeH, RollDownValue and CloseCurveVal (1.5 mm), rounded to the unit's decimals.
    std::vector<std::string> fields;
    // SizeW written again by the dialog: 30 mm at a scale of 50 %.
    const char* half_width;
  };
  // The order of units matters, because one dialog goes through them all. The closing distance
  // shows as 0.06 inch, which read back would be 1.524 mm; the 0.00150 expected next in metres
  // proves that the exact value is kept, not the rounded text.
  const Case cases[] = {
      // 10 mm = 0.3937 inch: cut to 0.393 in the list; 20 mm = 0.7874: 0.79 in the fields.
      {"inch",
       {"2.362", "0.787", "0.787", "0.393", "1.181", "0.787"},
       {"2.36", "0.79", "0.79", "0.06"},
       "1.18"},
      {"M",
       {"0.06", "0.02", "0.02", "0.01", "0.03", "0.02"},
       {"0.060", "0.020", "0.020", "0.00150"},
       "0.030"},
      {"mm", {"60", "20", "20", "10", "30", "20"}, {"60", "20", "20", "1.50"}, "30"},
  };
  WithDialog([&cases](TqPlotFm4& f) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.unit);
      test::ShowPage(f, "Advanced");
      ui::input::SelectText(*f.epUnits, c.unit);
      std::vector<std::string> rows;
      for (int i = 0; i < f.ListColor->Items()->Count(); ++i) {
        ui::TStrings& texts = *f.ListColor->Items()->Item(i)->SubItems();
        rows.push_back(texts.Strings(0));
        rows.push_back(texts.Strings(1));
      }
      EXPECT_EQ(rows, c.rows);
      EXPECT_EQ((std::vector<std::string>{f.SizeW->Text(), f.SizeH->Text(), f.RollDownValue->Text(),
                                          f.CloseCurveVal->Text()}),
                c.fields);
      test::ShowPage(f, "Layout");
      test::Type(f, "SizeWScale", "50");
      EXPECT_EQ(f.SizeW->Text(), c.half_width);
      // Back to full size, or the next unit would start from the halved width and miss its
      // expected fields.
      test::Type(f, "SizeWScale", "100");
    }
  });
}

}  // namespace
}  // namespace norv
