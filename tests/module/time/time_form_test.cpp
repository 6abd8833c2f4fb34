// The time tool's dialogs driven through the headless ui: the parameters
// dialog, the progress windows and the result dialog that outlives the run.
#include "module/time/time_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "hostapp/document.h"
#include "module/controls/norv_dialogs.h"
#include "module/host/collector.h"
#include "module/host/host_automation.h"
#include "module/host/shape_data.h"
#include "module/time/time_config_form.h"
#include "module/time/time_estimation.h"
#include "module/time/time_parameters.h"
#include "module/time/time_report.h"
#include "module/time/time_run.h"
#include "module/translate/message_table.h"
#include "platform/format/format_settings.h"
#include "platform/format/numbers.h"
#include "platform/keyboard/keyboard.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv::timing {
namespace {

using test::Named;

// Checks the time estimate from the user's side: a test selects paths in a fresh document, calls
// RunTimeEstimation or opens the parameters dialog, and compares captions, prices and the stored
// configuration. The fixture's OnFormShown hook logs each shown form in shown_ and then passes it
// to on_shown_, where a test can post work that runs in the middle of the measurement. Steps for a
// modal dialog are queued with ui_.Then before the call that opens it, because that call returns
// after the dialog has closed. The shape store, format settings and host application are
// process-wide, so they are reset around each test.
constexpr const char* kConfig = "ini/AI/Time/Config.ini";

// Starts from a copy of the current settings so that nothing but the separator changes. The pin is
// global and lasts until TearDown resets the format settings.
void PinDecimalSeparator(char separator) {
  format::FormatSettings settings = format::CurrentFormatSettings();
  settings.decimal_separator = separator;
  format::PinFormatSettings(settings);
}

// Every time dialog that exists, in creation order.
std::vector<TqTimeFm*> TimeDialogs() {
  // The pointers are borrowed from the application's form list. They go stale once a dialog is
  // closed and its messages are processed, so callers fetch the list again after a close.
  std::vector<TqTimeFm*> dialogs;
  for (ui::TCustomForm* form : ui::Application().Forms()) {
    if (auto* d = dynamic_cast<TqTimeFm*>(form)) dialogs.push_back(d);
  }
  return dialogs;
}

// Fixture for both dialogs. Tests set on_shown_ to react to a form as it appears, and read shown_
// afterwards for the order in which forms came up.
class TimeFormTest : public test::UiRunFolderTest {
 protected:
  void SetUp() override {
    // Anything a previous test left in the host connection or the shape store is dropped before
    // the new document is opened and registered.
    ReleaseHostApplication();
    ShapeData = TShapeData{};
    doc_->AddArtboard("A1", {0, 842, 595, 0, false});
    app_->Open(doc_);
    registration_ = hostapp::RegisterApplication(app_);
    // The form is logged before the test's callback runs, so shown_ already ends with this form
    // when on_shown_ is entered.
    ui::Application().OnFormShown = [this](ui::TCustomForm& form) {
      std::string entry(form.ClassName());
      // The progress windows share one class, so the label text is added to tell the phases apart,
      // as in "TTimeProgressFm Loading data".
      if (auto* progress = dynamic_cast<TTimeProgressFm*>(&form)) {
        entry += " " + progress->Label1->Caption();
      }
      shown_.push_back(entry);
      if (on_shown_) on_shown_(form);
    };
  }
  void TearDown() override {
    // Must come first: the hook captures this, and on_shown_ may still hold references to locals
    // of a test body that has ended. A form shown during the cleanup below would otherwise reach
    // them.
    ui::Application().OnFormShown = nullptr;
    FreeOpenTimeForms();
    // Pumps what freeing the forms may have left queued while the fixture and its document still
    // exist.
    ui::Application().ProcessMessages();
    format::ResetFormatSettings();
    ShapeData = TShapeData{};
    ReleaseHostApplication();
  }

  // A selected path through points given in millimetres, handles on the anchors.
  void SelectPathMm(const std::vector<std::pair<double, double>>& points_mm, bool closed) {
    std::vector<hostapp::BezierNode> nodes;
    for (const auto& [x, y] : points_mm) {
      // The document works in points, so millimetres are divided by the millimetres per point.
      const hostapp::HostPoint p{x / PointsToMm, y / PointsToMm};
      // Anchor and both handles coincide, which makes the segments straight and their lengths easy
      // to predict.
      nodes.push_back({p, p, p});
    }
    auto path = doc_->CurrentLayer()->AddPath();
    path->SetNodes(nodes);
    path->closed = closed;
    // Selections add up: a second call extends the selection instead of replacing it.
    doc_->selection.push_back(path);
  }
  void SelectRectangles(int count) {
    for (int i = 0; i < count; ++i) {
      // Each rectangle is 20 mm wide and starts 30 mm after the last, so they never touch: the
      // first spans x 10 to 30, the second 40 to 60.
      const double x = 10 + 30 * i;
      SelectPathMm({{x, 10}, {x + 20, 10}, {x + 20, 40}, {x, 40}}, true);
    }
  }

  // The estimate of the store as the run leaves it, computed again.
  TTimeEstimate EstimateOfStore() const {
    // Reads the global store and the configuration as they are at the time of the call. Call it
    // after the run and before either one changes, or it no longer matches what the dialog shows.
    TChainList chains;
    // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and need
    // a void function.
    EXPECT_TRUE(ConvertStoreToChains(ShapeData, chains));
    return MeasureChains(chains, ReadTimeParameters());
  }

  // The one time dialog the run left, or a failure.
  TqTimeFm& OnlyDialog() {
    const std::vector<TqTimeFm*> dialogs = TimeDialogs();
    // There is no dialog to return a reference to in this case, so the failure is recorded and the
    // exception ends the test body. Two dialogs are as wrong here as none.
    if (dialogs.size() != 1) {
      ADD_FAILURE() << dialogs.size() << " time dialogs";
      throw std::runtime_error("not one time dialog");
    }
    return *dialogs.front();
  }

  std::shared_ptr<hostapp::Application> app_ = std::make_shared<hostapp::Application>();
  std::shared_ptr<hostapp::Document> doc_ = std::make_shared<hostapp::Document>("sign.svg");
  // Declared after app_ and therefore destroyed before the fixture lets go of its application.
  std::unique_ptr<automation::ClassRegistration> registration_;
  std::vector<std::string> shown_;
  // Callbacks stored here usually capture test locals by reference, so they may run only while the
  // test body is active.
  std::function<void(ui::TCustomForm&)> on_shown_;
};

// --------------------------------------------------------- parameters dialog

std::vector<std::string> EditTexts(const ui::TCustomForm& form) {
  std::vector<std::string> texts;
  // The expected lists in the tests rely on this order: up, down, offset, lift time, hour price.
  for (const char* name : {"etUSK", "etDSK", "etOFF", "etUD", "etCost"}) {
    texts.push_back(Named<TNorvNumericEdit>(form, name).Text());
  }
  return texts;
}

TEST_F(TimeFormTest, ParametersDialogDesign) {
  auto form = ui::CreateForm<TTimeConfigFm>();
  EXPECT_EQ(form->Caption(), "Norv");
  EXPECT_EQ(form->ClientWidth(), 400);
  EXPECT_EQ(form->ClientHeight(), 211);  // one pixel grown on creation
  EXPECT_EQ(form->BorderStyle(), ui::TFormBorderStyle::bsSingle);
  EXPECT_EQ(form->BorderIcons(), ui::biSystemMenu);
  EXPECT_EQ(form->FormStyle(), ui::TFormStyle::fsStayOnTop);
  EXPECT_TRUE(form->KeyPreview());
  // Masked, so other extended style bits may be set without failing the test.
  EXPECT_EQ(form->WindowExStyle() & ui::kWsExToolWindow, ui::kWsExToolWindow);
  EXPECT_EQ(form->GroupBox1->Caption(), "Options");
  // koef turns the stored number into the displayed one: a stored offset of 350 times 0.001, with
  // three decimals, reads 0.350.
  const struct {
    TNorvNumericEdit* edit;
    ui::TLabel* label;
    const char* caption;
    double koef;
    int decimals;
  } rows[] = {{form->etUSK, form->LetUSK, "UP koefficient", 1.0, 4},
              {form->etDSK, form->LetDSK, "DOWN  koefficient", 1.0, 4},
              {form->etOFF, form->LetOFF, "Knife offset, mm", 0.001, 3},
              {form->etUD, form->LetUD, "UP/DOWN speed", 0.001, 2},
              {form->etCost, form->LetCost, "Hour price", 1.0, 2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edit->Name());
    EXPECT_EQ(row.label->Caption(), row.caption);
    EXPECT_EQ(row.label->Parent(), form->GroupBox1);
    EXPECT_EQ(row.edit->Parent(), form->GroupBox1);
    EXPECT_EQ(row.edit->ValueType(), vtFloat);
    EXPECT_FALSE(row.edit->EnableConvert());
    EXPECT_EQ(row.edit->Koef(), row.koef);
    EXPECT_EQ(row.edit->Decimal(), row.decimals);
    // The edits may differ in width, but their right edges must line up with the first row's.
    EXPECT_EQ(row.edit->Left() + row.edit->Width(), rows[0].edit->Left() + rows[0].edit->Width());
    // Together with the next check this keeps the top of a label within the vertical span of its
    // own edit, so the two read as one row.
    EXPECT_LE(row.label->Top(), row.edit->Top() + row.edit->Height());
    EXPECT_GE(row.label->Top(), row.edit->Top());
  }
  EXPECT_EQ(form->Button1->Caption(), "OK");
  EXPECT_EQ(form->Button1->ModalResult(), ui::mrOk);
  EXPECT_EQ(form->Button2->Caption(), "Cancel");
  EXPECT_EQ(form->Button2->ModalResult(), ui::mrCancel);
}

// With no configuration file the two dialogs disagree on the hour price: the result uses 200 while
// the parameters dialog offers its design value of 100. The test pins both numbers, so unifying
// the defaults breaks it.
TEST_F(TimeFormTest, AFreshInstallationShowsTheDesignValuesWhileTheEstimatePricesTheHourAt200) {
  PinDecimalSeparator(',');
  SelectRectangles(1);
  RunTimeEstimation();
  TqTimeFm& dialog = OnlyDialog();
  ASSERT_TRUE(dialog.Visible());
  EXPECT_EQ(dialog.etCost->Value(), 200);
  EXPECT_EQ(dialog.etCost->Text(), "200");

  std::vector<std::string> shown_in_dialog;
  // Queued before the click below, since the click does not return until the parameters dialog has
  // been dismissed. The texts are read while that dialog is still open.
  ui_.Then([&](ui::TCustomForm& top) {
    ASSERT_EQ(top.ClassName(), "TTimeConfigFm");
    shown_in_dialog = EditTexts(top);
    ui::input::Click(Named<ui::TButton>(top, "Button2"));
  });
  ASSERT_TRUE(ui::input::Click(*dialog.ConfButton));
  EXPECT_EQ(shown_in_dialog,
            (std::vector<std::string>{"1,0000", "1,0000", "0,350", "0,15", "100,00"}));
  // "<missing>" is what Read gives for a file that does not exist: neither the run nor the
  // cancelled dialog created one.
  EXPECT_EQ(run_folder_.Read(kConfig), "<missing>");
}

TEST_F(TimeFormTest, StoredValuesAreLoadedInDisplayUnits) {
  // etDSK is left out on purpose and keeps its design value, whereas the explicit etUD=0 must show
  // as 0.00 and not fall back to a default.
  run_folder_.Write(kConfig, "[qTIME]\netUSK=1.5\netOFF=500\netUD=0\netCost=80\n");
  auto form = ui::CreateForm<TTimeConfigFm>();
  EXPECT_EQ(EditTexts(*form),
            (std::vector<std::string>{"1.5000", "1.0000", "0.500", "0.00", "80.00"}));
  // Value stays in stored units although the text shows 0.500.
  EXPECT_EQ(form->etOFF->Value(), 500);
}

TEST_F(TimeFormTest, OkShowsTheNextRunMessageBeforeTheFileIsWritten) {
  std::string message;
  std::string file_while_asking;
  // The first step answers the parameters dialog, the second the message box that its OK button
  // raises. They are consumed in the order queued.
  ui_.Then([](ui::TCustomForm& top) {
    // Typed in millimetres and stored divided by the factor 0.001, so 0.25 becomes the 250
    // expected below.
    ui::input::SetEditText(Named<TNorvNumericEdit>(top, "etOFF"), "0.25");
    ui::input::Click(Named<ui::TButton>(top, "Button1"));
  });
  ui_.Then([&](ui::TCustomForm& top) {
    ASSERT_EQ(top.ClassName(), "TDialogFm");
    for (int i = 0; i < top.ComponentCount(); ++i) {
      if (auto* label = dynamic_cast<ui::TLabel*>(top.Components(i))) message = label->Caption();
    }
    // Reading the file while the message is still open is what proves the order: the write happens
    // after the message is answered.
    file_while_asking = run_folder_.Read(kConfig);
    ASSERT_TRUE(top.ApplyAnswer({ui::UserAnswer::Kind::Ok, ""}));
  });
  ShowTimeConfigDialog();
  EXPECT_EQ(message, "Changes will be done after next function launch.");
  EXPECT_EQ(file_while_asking, "<missing>");
  EXPECT_EQ(ReadTimeParameters().etOFF, 250);
  // Every edit is saved, the untouched ones with their design values.
  const TTimeParameters p = ReadTimeParameters();
  EXPECT_EQ(p.etUSK, 1.0);
  EXPECT_EQ(p.etUD, 150);
  EXPECT_EQ(p.etCost, 100);
}

TEST_F(TimeFormTest, CancelTheCloseBoxAndEscapeWriteNothing) {
  // The comparison is of the raw text including its CR LF line ends, so even rewriting the same
  // values in another layout would count as a write.
  const std::string before = "[qTIME]\r\netCost=80\r\n";
  run_folder_.Write(kConfig, before);
  const std::vector<std::pair<const char*, std::function<void(ui::TCustomForm&)>>> ways = {
      {"Cancel",
       [](ui::TCustomForm& top) { ui::input::Click(Named<ui::TButton>(top, "Button2")); }},
      {"close box", [](ui::TCustomForm& top) { ui::input::CloseBox(top); }},
      {"Escape", [](ui::TCustomForm& top) {
         ui::input::PressKey(Named<TNorvNumericEdit>(top, "etCost"), keyboard::VK_ESCAPE);
       }}};
  for (const auto& [way, close] : ways) {
    SCOPED_TRACE(way);
    ui::TModalResult result = ui::mrNone;
    // Two steps act on the same dialog: this one changes a value so that there is something to
    // lose, the next closes the form in the way under test.
    ui_.Then([](ui::TCustomForm& top) {
      ui::input::SetEditText(Named<TNorvNumericEdit>(top, "etCost"), "123");
    });
    ui_.Then(close);
    auto form = ui::CreateForm<TTimeConfigFm>();
    result = form->ShowModal();
    EXPECT_EQ(result, ui::mrCancel);
    // Confirms that both queued steps were used up, so a leftover step cannot leak into the next
    // way of closing.
    EXPECT_TRUE(ui_.Agent().Done());
    EXPECT_EQ(run_folder_.Read(kConfig), before);
  }
}

// ------------------------------------------------------------- result dialog

TEST_F(TimeFormTest, ResultDialogDesign) {
  auto form = ui::CreateForm<TqTimeFm>();
  EXPECT_EQ(form->Name(), "qTimeFm");
  EXPECT_EQ(form->Caption(), "qTime");
  EXPECT_EQ(form->ClientWidth(), 204);
  EXPECT_EQ(form->ClientHeight(), 202);
  EXPECT_EQ(form->BorderStyle(), ui::TFormBorderStyle::bsToolWindow);
  EXPECT_EQ(form->BorderIcons(), ui::biSystemMenu);
  EXPECT_EQ(form->FormStyle(), ui::TFormStyle::fsStayOnTop);
  EXPECT_TRUE(form->KeyPreview());
  EXPECT_EQ(form->etCommon->Align(), ui::TAlign::alTop);
  EXPECT_EQ(form->etCommon->Alignment(), ui::TAlignment::taCenter);
  EXPECT_EQ(form->LetUSK->Caption(), "Hour price");
  EXPECT_EQ(form->LetDSK->Caption(), "Cut cost");
  for (TNorvNumericEdit* edit : {form->etCost, form->etPrice}) {
    EXPECT_EQ(edit->ValueType(), vtInteger);
    EXPECT_FALSE(edit->EnableConvert());
    EXPECT_EQ(edit->Koef(), 1.0);
  }
  EXPECT_EQ(form->ConfButton->Width(), 25);
  EXPECT_EQ(form->ConfButton->Glyph()->Width(), 16);
  EXPECT_FALSE(form->Timer1->Enabled());
  EXPECT_EQ(form->Timer1->Interval(), 1u);
  // A new dialog refuses to close. The flag is true by the time the run has put the result on
  // screen.
  EXPECT_FALSE(form->CanClose);
}

TEST_F(TimeFormTest, TheRunLeavesTheResultOnScreenWithoutModalityAndItFreesItselfOnClose) {
  SelectRectangles(3);
  RunTimeEstimation();
  // The result dialog comes last because it stays hidden until the measurement is complete,
  // although it already exists while the data is loading.
  EXPECT_EQ(shown_, (std::vector<std::string>{"TCollectorFm", "TTimeProgressFm Checking...",
                                              "TTimeProgressFm Loading data",
                                              "TTimeProgressFm Processing Data", "TqTimeFm"}));
  TqTimeFm& dialog = OnlyDialog();
  EXPECT_EQ(ui::Application().Forms().size(), 1u);  // the progress windows are gone
  EXPECT_TRUE(dialog.Visible());
  EXPECT_FALSE(dialog.IsModal());
  EXPECT_EQ(ui::Application().ModalLevel(), 0);
  EXPECT_TRUE(dialog.CanClose);
  EXPECT_EQ(dialog.Button1->Caption(), "OK");

  const TTimeEstimate estimate = EstimateOfStore();
  EXPECT_EQ(dialog.CommonTime, format::RoundInt32(estimate.T));
  EXPECT_EQ(dialog.etCommon->Caption(), TimeReportText(estimate));
  EXPECT_EQ(dialog.etPrice->Text(), PriceText(200, dialog.CommonTime));

  ASSERT_TRUE(ui::input::Click(*dialog.Button1));
  // The list is checked after pumping messages, when the close has been fully processed. The
  // dialog reference must not be used from here on.
  ui::Application().ProcessMessages();
  EXPECT_TRUE(TimeDialogs().empty());
}

TEST_F(TimeFormTest, ThePriceFollowsTheHourPriceAndTheTimeTextStays) {
  SelectRectangles(1);
  RunTimeEstimation();
  TqTimeFm& dialog = OnlyDialog();
  const std::string report = dialog.etCommon->Caption();

  ASSERT_TRUE(ui::input::SetEditText(*dialog.etCost, "0"));
  EXPECT_EQ(dialog.etPrice->Text(), "0");
  EXPECT_EQ(dialog.etCommon->Caption(), report);

  // 3725 s at 200 an hour is 3725 * 200 / 3600 = 206.944, shown as 206.94. Setting the edit's text
  // triggers the recalculation.
  dialog.CommonTime = 3725;
  ASSERT_TRUE(ui::input::SetEditText(*dialog.etCost, "200"));
  EXPECT_EQ(dialog.etPrice->Text(), "206.94");
  PinDecimalSeparator(',');
  // Changing the separator does not touch the edit, so the change handler is called by hand to
  // format the price anew.
  dialog.etCostChange();
  EXPECT_EQ(dialog.etPrice->Text(), "206,94");
}

// The time text cuts the seconds down to 0, while the price is based on CommonTime, here 1. That
// gives 200 / 3600 = 0.0555, cut to 0.05 rather than rounded to 0.06.
TEST_F(TimeFormTest, AResultUnderOneSecondShowsZeroesAndThePriceOfOneSecond) {
  SelectPathMm({{10, 10}, {10.5, 10}}, false);
  RunTimeEstimation();
  TqTimeFm& dialog = OnlyDialog();
  EXPECT_EQ(dialog.CommonTime, 1);
  EXPECT_NE(dialog.etCommon->Caption().find("0h. 0m. 0s. "), std::string::npos)
      << dialog.etCommon->Caption();
  EXPECT_EQ(dialog.etPrice->Text(), "0.05");
}

TEST_F(TimeFormTest, EscapeAndTheCloseBoxDoNothingWhileMeasuring) {
  SelectRectangles(8);
  bool acted = false;
  // Starts at -1 so that a message that never ran cannot pass the range check on the position.
  int position_then = -1;
  bool refused = false;
  on_shown_ = [&](ui::TCustomForm& form) {
    auto* progress = dynamic_cast<TTimeProgressFm*>(&form);
    if (progress == nullptr || progress->Label1->Caption() != "Processing Data") return;
    // Runs at the first progress step of the measurement.
    ui::Application().PostMessage([&, progress] {
      acted = true;
      position_then = progress->ProgressBar1->Position();
      TqTimeFm& dialog = OnlyDialog();
      ui::Char escape = 27;
      dialog.OnKeyPress(&dialog, escape);
      dialog.Close();
      // Gives a close that was wrongly accepted the chance to finish, so that the next line would
      // see the dialog missing.
      ui::Application().ProcessMessages();
      refused = TimeDialogs().size() == 1 && !dialog.CanClose;
    });
  };
  RunTimeEstimation();
  ASSERT_TRUE(acted);
  // A position strictly between 0 and 100 shows that the attempt to close fell in the middle of
  // the walk and not before or after it.
  EXPECT_GT(position_then, 0);
  EXPECT_LT(position_then, 100);
  EXPECT_TRUE(refused);
  TqTimeFm& dialog = OnlyDialog();
  EXPECT_TRUE(dialog.Visible());
  EXPECT_EQ(dialog.etCommon->Caption(), TimeReportText(EstimateOfStore()));

  // With the result shown, Escape closes it.
  ASSERT_TRUE(ui::input::PressKey(dialog, keyboard::VK_ESCAPE));
  ui::Application().ProcessMessages();
  EXPECT_TRUE(TimeDialogs().empty());
}

// Escape in this window is not a cancel: the form is merely hidden, and the final text equals an
// estimate over the whole store.
TEST_F(TimeFormTest, EscapeInTheProgressWindowHidesItAndTheMeasurementGoesOn) {
  SelectRectangles(8);
  bool hidden = false;
  on_shown_ = [&](ui::TCustomForm& form) {
    auto* progress = dynamic_cast<TTimeProgressFm*>(&form);
    if (progress == nullptr || progress->Label1->Caption() != "Processing Data") return;
    ui::Application().PostMessage([&, progress] {
      ui::input::PressKey(*progress, keyboard::VK_ESCAPE);
      hidden = !progress->Visible();
    });
  };
  RunTimeEstimation();
  EXPECT_TRUE(hidden);
  TqTimeFm& dialog = OnlyDialog();
  EXPECT_TRUE(dialog.Visible());
  EXPECT_EQ(dialog.etCommon->Caption(), TimeReportText(EstimateOfStore()));
}

// Unlike Escape, the button ends the run. A cancel is not a failure, so the export error must not
// appear on stderr, and no form of any kind may be shown after the progress window.
TEST_F(TimeFormTest, TheProgressWindowsCancelButtonStopsTheMeasurement) {
  SelectRectangles(8);
  on_shown_ = [&](ui::TCustomForm& form) {
    auto* progress = dynamic_cast<TTimeProgressFm*>(&form);
    if (progress == nullptr || progress->Label1->Caption() != "Processing Data") return;
    EXPECT_EQ(progress->Button1->Caption(), "Отмена");
    ui::Application().PostMessage([progress] { ui::input::Click(*progress->Button1); });
  };
  testing::internal::CaptureStderr();
  RunTimeEstimation();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("Error CMX Export!!!"), std::string::npos) << err;
  EXPECT_EQ(shown_.back(), "TTimeProgressFm Processing Data");  // no result shown
  ui::Application().ProcessMessages();
  EXPECT_TRUE(ui::Application().Forms().empty());
}

// The stop of the result dialog's button, pressed while the first chain is
// reported: the walk ends after that chain, the progress goes no further, the
// dialog holds the estimate of that chain alone when it closes, and no message
// is shown.
TEST_F(TimeFormTest, AStopWhileMeasuringEndsTheWalkAfterTheChainInHand) {
  SelectRectangles(8);
  std::vector<int> positions;
  std::string report_at_close;
  // The fixture does not reset this hook, and it captures locals, so the test clears it itself
  // right after the run.
  ui::Application().OnProgress = [&](const ui::TProgressBar& bar) {
    const auto* progress = dynamic_cast<const TTimeProgressFm*>(bar.Owner());
    if (progress == nullptr || progress->Label1->Caption() != "Processing Data") return;
    positions.push_back(bar.Position());
    const std::vector<TqTimeFm*> dialogs = TimeDialogs();
    // Acts on the first report alone. Later reports would still be recorded, which is how a walk
    // that failed to stop shows up in positions.
    if (positions.size() != 1 || dialogs.size() != 1) return;
    TqTimeFm* dialog = dialogs.front();
    // Wraps the existing close handler, which is copied into the capture before being replaced.
    // The caption has to be read first and the old handler still called, because the dialog does
    // not outlive the run.
    dialog->OnClose = [&report_at_close, dialog, close = dialog->OnClose](
                          ui::TObject* sender, ui::TCloseAction& action) {
      report_at_close = dialog->etCommon->Caption();
      close(sender, action);
    };
    dialog->Button1->OnClick(dialog->Button1);
  };
  testing::internal::CaptureStderr();
  RunTimeEstimation();
  const std::string err = testing::internal::GetCapturedStderr();
  ui::Application().OnProgress = nullptr;

  // One chain of eight is 12.5 percent, reported as the whole number 12. A single entry means that
  // no second chain was reported.
  EXPECT_EQ(positions, std::vector<int>{12});  // 1 of 8 chains
  TChainList chains;
  ASSERT_TRUE(ConvertStoreToChains(ShapeData, chains));
  TMeasureHooks stop_after_one;
  // Asks to stop from the start, yet one chain is still measured: the request takes effect after
  // the chain in hand.
  stop_after_one.StopRequested = [] { return true; };
  const TTimeEstimate partial = MeasureChains(chains, ReadTimeParameters(), stop_after_one);
  ASSERT_EQ(partial.ChainsDone, 1);
  // Guards the comparison below: if one chain and all eight gave the same text, a match would
  // prove nothing.
  ASSERT_NE(TimeReportText(partial), TimeReportText(EstimateOfStore()));
  EXPECT_EQ(report_at_close, TimeReportText(partial));
  EXPECT_TRUE(err.empty()) << err;
  EXPECT_EQ(std::count(shown_.begin(), shown_.end(), "TqTimeFm"), 0);  // no result shown
  ui::Application().ProcessMessages();
  EXPECT_TRUE(ui::Application().Forms().empty());
}

// An empty selection ends the run before any progress window appears, and the hidden result dialog
// is disposed of as well.
TEST_F(TimeFormTest, NothingSelectedClosesTheDialogWithoutAnEstimate) {
  testing::internal::CaptureStderr();
  RunTimeEstimation();
  testing::internal::GetCapturedStderr();
  ui::Application().ProcessMessages();
  EXPECT_TRUE(ui::Application().Forms().empty());
  for (const std::string& entry : shown_) {
    EXPECT_EQ(entry.find("TTimeProgressFm"), std::string::npos) << entry;
    EXPECT_NE(entry, "TqTimeFm");
  }
}

TEST_F(TimeFormTest, AFailedConversionSaysErrorCmxExportAndWhereAndShowsNoResult) {
  // Ten kilometres do not fit the 32-bit chain units of 0.0001 mm.
  SelectPathMm({{10, 10}, {1e7, 10}}, false);
  std::string message;
  on_shown_ = [&](ui::TCustomForm& form) {
    if (form.ClassName() != "TDialogFm") return;
    for (int i = 0; i < form.ComponentCount(); ++i) {
      if (auto* label = dynamic_cast<ui::TLabel*>(form.Components(i))) message = label->Caption();
    }
  };
  testing::internal::CaptureStderr();
  RunTimeEstimation();
  testing::internal::GetCapturedStderr();
  // The message table's text, then what failed and where.
  EXPECT_EQ(message.rfind("Error CMX Export!!!", 0), 0u) << message;
  EXPECT_NE(message.find("shape 1: the point (10000000, 10) mm lies beyond"), std::string::npos)
      << message;
  EXPECT_EQ(std::count(shown_.begin(), shown_.end(), "TqTimeFm"), 0);
  ui::Application().ProcessMessages();
  EXPECT_TRUE(ui::Application().Forms().empty());
}

TEST_F(TimeFormTest, ChangingTheParametersFromTheResultLeavesTheResultAsItWas) {
  SelectRectangles(2);
  RunTimeEstimation();
  TqTimeFm& dialog = OnlyDialog();
  const std::string report = dialog.etCommon->Caption();
  const std::string price = dialog.etPrice->Text();
  // Queues the parameters dialog's step; the answer below is for the message box that follows its
  // OK button.
  ui_.Then([](ui::TCustomForm& top) {
    ui::input::SetEditText(Named<TNorvNumericEdit>(top, "etCost"), "999");
    ui::input::SetEditText(Named<TNorvNumericEdit>(top, "etUSK"), "3");
    ui::input::Click(Named<ui::TButton>(top, "Button1"));
  });
  ui_.Agent().Answer({ui::UserAnswer::Kind::Ok, ""});
  ASSERT_TRUE(ui::input::Click(*dialog.ConfButton));
  EXPECT_EQ(ReadTimeParameters().etCost, 999);
  EXPECT_EQ(dialog.etCommon->Caption(), report);
  EXPECT_EQ(dialog.etPrice->Text(), price);
  // The stored price is 999 by now, but the open result keeps the 200 it was created with.
  EXPECT_EQ(dialog.etCost->Value(), 200);
}

// A second run neither reuses nor closes the first result. The list is in creation order, so index
// 0 is the older dialog, and after it is closed the newer one must remain visible.
TEST_F(TimeFormTest, EachRunMakesItsOwnDialogAndAnEarlierOneStaysIndependent) {
  SelectRectangles(1);
  RunTimeEstimation();
  RunTimeEstimation();
  std::vector<TqTimeFm*> dialogs = TimeDialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  dialogs[0]->Show();  // the user brings the first one to the front
  ASSERT_TRUE(ui::input::Click(*dialogs[0]->Button1));
  ui::Application().ProcessMessages();
  dialogs = TimeDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_TRUE(dialogs[0]->Visible());

  // No messages are pumped before the check, so the forms have to be gone when this call returns.
  FreeOpenTimeForms();
  EXPECT_TRUE(ui::Application().Forms().empty());
}

TEST_F(TimeFormTest, AFractionalEstimateIsPricedFromItsSecondsRoundedHalvesToEven) {
  // Only the lift of the one path is counted, so T = etUD / 1000 s exactly.
  // The report truncates the seconds; the price takes them rounded.
  struct Case {
    const char* etUD;
    int32_t common_time;
    const char* split;
    // The price is cut after two decimals, not rounded: 12 * 200 / 3600 = 0.6667 gives 0.66.
    const char* price;  // at 200 an hour: 12 s 0.66, 13 s 0.72, 14 s 0.77
  };
  const Case cases[] = {
      {"12400", 12, "0h. 0m. 12s. ", "0.66"},
      {"12500", 12, "0h. 0m. 12s. ", "0.66"},  // a half goes to the even 12
      {"12600", 13, "0h. 0m. 12s. ", "0.72"},
      {"13500", 14, "0h. 0m. 13s. ", "0.77"},  // a half goes to the even 14
  };
  SelectPathMm({{10, 10}, {40, 10}}, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.etUD);
    // Written before each run, because the run takes its parameters from this file. The zeroes
    // remove cutting time and offset from the estimate.
    run_folder_.Write(kConfig, std::string("[qTIME]\netUSK=0\netDSK=0\netOFF=0\netUD=") + c.etUD +
                                   "\netCost=200\n");
    RunTimeEstimation();
    TqTimeFm& dialog = OnlyDialog();
    EXPECT_EQ(dialog.CommonTime, c.common_time);
    EXPECT_NE(dialog.etCommon->Caption().find(c.split), std::string::npos)
        << dialog.etCommon->Caption();
    EXPECT_EQ(dialog.etPrice->Text(), c.price);
    // Without this the next round would find two dialogs and OnlyDialog would throw.
    FreeOpenTimeForms();
  }
}

TEST_F(TimeFormTest, ButtonOneSaysStopWhileMeasuringAndItsClickEndsTheRunWithoutAResult) {
  SelectRectangles(8);
  // The caption is the message table's, so a language file changes it.
  for (const char* stop : {"Stop", "Anhalten"}) {
    SCOPED_TRACE(stop);
    if (std::string(stop) != "Stop") {
      run_folder_.Write("ini/LangAI.ini", std::string("[ButtonCapAItions]\n006=") + stop + "\n");
      LoadMessageTable();
    }
    // The log grows over the whole test, so it is emptied for the second round.
    shown_.clear();
    std::string while_loading;
    std::string while_measuring;
    on_shown_ = [&](ui::TCustomForm& form) {
      auto* progress = dynamic_cast<TTimeProgressFm*>(&form);
      if (progress == nullptr) return;
      const std::vector<TqTimeFm*> dialogs = TimeDialogs();
      // If the dialog is absent the strings stay empty and the caption checks after the run fail.
      if (dialogs.size() != 1) return;
      TqTimeFm* dialog = dialogs.front();
      if (progress->Label1->Caption() == "Loading data") {
        while_loading = dialog->Button1->Caption();
      } else if (progress->Label1->Caption() == "Processing Data") {
        // The dialog is hidden while measuring: its button is clicked by code.
        ui::Application().PostMessage([&while_measuring, dialog] {
          while_measuring = dialog->Button1->Caption();
          dialog->Button1->OnClick(dialog->Button1);
        });
      }
    };
    RunTimeEstimation();
    // Drops the loaded captions so that a translated table does not carry over into later tests.
    FreeMessageTable();
    EXPECT_EQ(while_loading, stop);
    EXPECT_EQ(while_measuring, stop);
    EXPECT_EQ(std::count(shown_.begin(), shown_.end(), "TqTimeFm"), 0);  // no result shown
    ui::Application().ProcessMessages();
    EXPECT_TRUE(ui::Application().Forms().empty());
  }
}

}  // namespace
}  // namespace norv::timing
