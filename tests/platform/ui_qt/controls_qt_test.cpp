// One scenario on a form holding every control class, run once through the
// headless backend's input layer and once as real Qt input events on the
// Qt backend's windows: the model must see the same events and end in the
// same state.

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backends/ui_qt.h"
#include "platform/backends/ui_qt_native.h"
#include "platform/keyboard/keyboard.h"
#include "tests/platform/ui_qt/controls_form.h"
#include "tests/platform/ui_qt/screenshot_checks.h"
#include "tests/platform/ui_qt/ui_drivers.h"
#include "tests/support/headless_ui.h"

namespace norv::test {
namespace {

using namespace norv::ui;
namespace kb = norv::keyboard;

struct Outcome {
  std::vector<std::string> log;
  std::vector<std::string> state;
};

// Call it after ShowModal has returned and while the form still exists. Each part of the state
// becomes one line of text, so a failed comparison shows which control differs. A tree without a
// selection and a form without an active control both give "none" instead of a null access.
std::vector<std::string> StateOf(TControlsFm& f, TModalResult result) {
  return {
      "result " + std::to_string(result),
      "Edit1 " + f.Edit1->Text(),
      "CheckBox1 " + std::to_string(f.CheckBox1->Checked()),
      "Radio1 " + std::to_string(f.Radio1->Checked()) + " Radio2 " +
          std::to_string(f.Radio2->Checked()),
      "Combo1 " + std::to_string(f.Combo1->ItemIndex()),
      "Pages " + std::to_string(f.Pages->ActivePageIndex()),
      "ListBox1 " + std::to_string(f.ListBox1->ItemIndex()),
      "CheckList1 " + std::to_string(f.CheckList1->Checked(0)) +
          std::to_string(f.CheckList1->Checked(1)),
      "ListColor checks " + std::to_string(f.ListColor->Items()->Item(0)->Checked()) +
          std::to_string(f.ListColor->Items()->Item(1)->Checked()) +
          std::to_string(f.ListColor->Items()->Item(2)->Checked()),
      "ListColor selected " + std::to_string(f.ListColor->ItemIndex()),
      "Tree1 " +
          (f.Tree1->Selected() != nullptr ? f.Tree1->Selected()->Text() : std::string("none")),
      "focus " + (f.ActiveControl() != nullptr ? f.ActiveControl()->Name() : std::string("none")),
  };
}

// What a user does on the form, one step each time the modal loop is idle.
void Scenario(UiDriver& d, StepAgent& agent, TControlsFm& f) {
  // Do only queues the step; it runs later, inside ShowModal, when Scenario has already returned.
  // The lambdas may use d and f because these refer to objects of the caller, but a local variable
  // of Scenario captured by reference would dangle.
  agent.Do([&](TCustomForm&) {
    d.Click(*f.Edit1);
    d.Type(f, "4.5x");
  });
  agent.Do([&](TCustomForm&) { d.Key(f, kb::VK_BACK); });
  // Tab moves the focus away, which produces Edit1.Exit.
  agent.Do([&](TCustomForm&) { d.Key(f, kb::VK_TAB); });
  agent.Do([&](TCustomForm&) { d.Click(*f.CheckBox1); });
  agent.Do([&](TCustomForm&) { d.Click(*f.Radio2); });
  agent.Do([&](TCustomForm&) {
    // The focus is set directly because a click would open the drop-down, and the list would then
    // take the keys. Closed, two Downs move the index from 0 to 2.
    f.Combo1->SetFocus();
    d.Key(f, kb::VK_DOWN);
    d.Key(f, kb::VK_DOWN);
  });
  // ListBox1, CheckList1 and Tree1 sit on page 1, so it must be in front before the next three
  // steps. Page 0 has to come back before ListColor is used.
  agent.Do([&](TCustomForm&) { d.ChooseTab(*f.Pages, 1); });
  agent.Do([&](TCustomForm&) { d.ChooseItem(*f.ListBox1, 2); });
  // Item 0 was ticked by the constructor, so ticking item 1 makes the state "11".
  agent.Do([&](TCustomForm&) { d.TickItem(*f.CheckList1, 1); });
  agent.Do([&](TCustomForm&) { d.ChooseItem(*f.Tree1, 2); });
  agent.Do([&](TCustomForm&) { d.ChooseTab(*f.Pages, 0); });
  agent.Do([&](TCustomForm&) { d.TickItem(*f.ListColor, 1); });
  // The last step that moves the focus, hence "focus ListColor" at the end.
  agent.Do([&](TCustomForm&) { d.ChooseItem(*f.ListColor, 2); });
  // A drag on the image, then the mouse leaves it for the form.
  agent.Do([&](TCustomForm&) {
    // This move comes before the press, so it is logged without "left"; the two after the press
    // carry it.
    d.Move(*f.Image1, {10, 10});
    d.Press(*f.Image1, {10, 10});
    d.Move(*f.Image1, {30, 20});
    d.Move(*f.Image1, {60, 45});
    d.Release(*f.Image1, {60, 45});
  });
  // An empty spot of the form, below Progress1, which ends at 368, and left of the buttons.
  // Reaching it gives Image1.Leave.
  agent.Do([&](TCustomForm&) { d.Move(f, {150, 380}); });
  // Turned over the middle of the image: 290 + 140 / 2 = 360 and 240 + 100 / 2 = 290, the position
  // in the log entry.
  agent.Do([&](TCustomForm&) { d.Wheel(*f.Image1, -120); });
  agent.Do([&](TCustomForm&) { d.Click(*f.SpeedButton1); });
  agent.Do([&](TCustomForm&) { d.Click(*f.ToolSave); });
  // Enter clicks the default button, which closes the form.
  agent.Do([&](TCustomForm&) { d.Key(f, kb::VK_RETURN); });
}

// Each run has its own block, so the headless backend, form and driver are gone before the Qt ones
// are made. The steps must be queued before ShowModal, which does not return until one of them
// closes the form.
TEST(ControlsScenarioTest, QtInputEventsGiveTheModelWhatTheHeadlessInputLayerGives) {
  Outcome headless;
  {
    HeadlessUi ui;
    auto form = CreateForm<TControlsFm>();
    auto driver = MakeHeadlessDriver();
    Scenario(*driver, ui.Agent(), *form);
    const TModalResult result = form->ShowModal();
    // The log and state are copied out here because the form dies with the block.
    headless = {form->log, StateOf(*form, result)};
    // Fails if the form closed while steps were still waiting, which would cut the scenario short.
    EXPECT_TRUE(ui.Agent().Done());
  }
  Outcome qt;
  {
    QtUi ui;
    auto form = CreateForm<TControlsFm>();
    auto driver = MakeQtDriver();
    Scenario(*driver, ui.Agent(), *form);
    const TModalResult result = form->ShowModal();
    qt = {form->log, StateOf(*form, result)};
    EXPECT_TRUE(ui.Agent().Done());
  }
  EXPECT_EQ(qt.log, headless.log);
  EXPECT_EQ(qt.state, headless.state);

  // And the scenario did what it says.
  const std::vector<std::string> expected_state = {
      "result 1",
      "Edit1 4.5",
      "CheckBox1 1",
      "Radio1 0 Radio2 1",
      "Combo1 2",
      "Pages 0",
      "ListBox1 2",
      "CheckList1 11",
      "ListColor checks 111",
      "ListColor selected 2",
      "Tree1 Print",
      "focus ListColor",
  };
  // Equal runs could also be equally wrong, for example if no input arrived at all, so one of them
  // is checked against fixed values too.
  EXPECT_EQ(headless.state, expected_state);
  // Looks for a whole entry anywhere in the log. Order is not tested here; comparing the two full
  // logs covers that between the backends.
  auto has = [&](const std::string& entry) {
    return std::find(headless.log.begin(), headless.log.end(), entry) != headless.log.end();
  };
  for (const char* entry : {"Edit1.Enter",
                            "Form.KeyPress x",
                            "Edit1.Change 4.5x",
                            "Edit1.Change 4.5",
                            "Edit1.Exit",
                            "CheckBox1.Click 1",
                            "Radio2.Click",
                            "Combo1.Change 2",
                            "Pages.Changing 0",
                            "Pages.Change 1",
                            "ListBox1.Click 2",
                            "CheckList1.ClickCheck",
                            "Tree1.Change Print",
                            "ListColor.Change 1 checked 1 selected 0",
                            "ListColor.Select 2 1",
                            "Image1.Enter",
                            "Image1.Down 10,10",
                            "Image1.Move 30,20 left",
                            "Image1.Up 60,45",
                            "Image1.Leave",
                            "Form.Wheel -120 at 360,290",
                            "SpeedButton1.Click",
                            "ToolSave.Click",
                            "ButtonOK.Click"}) {
    EXPECT_TRUE(has(entry)) << "missing from the log: " << entry;
  }
}

TEST(ControlsScreenshotTest, TheFormIsDrawnReadablyWithTheModelsCanvas) {
  QtUi ui;
  auto form = CreateForm<TControlsFm>();
  const std::filesystem::path file = std::filesystem::path(TestOutputDir()) / "TControlsFm.png";
  // Without this, a picture left by an earlier run could pass the checks below.
  std::filesystem::remove(file);
  ui.Then([&](TCustomForm& top) {
    // Brings the widgets up to date with the model before they are drawn and measured.
    QtSyncWidgets();
    ASSERT_TRUE(SaveFormPng(top, file));
    EXPECT_EQ(ClippedTexts(top), std::vector<std::string>{});
    // The image shows what was drawn on its canvas: the red rectangle at 20..60 x 20..50.
    const QImage image = WidgetOf(*form->Image1)->grab().toImage();
    // Coordinates are those of the image itself: 30,30 lies in the red rectangle, and 5,5 below
    // lies outside it on the background.
    EXPECT_EQ(image.pixelColor(30, 30), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(250, 250, 245));
    // Ends the modal loop; the PNG is read back only after ShowModal returns.
    top.Close();
  });
  form->ShowModal();
  const QImage png(QString::fromStdString(file.string()));
  ASSERT_FALSE(png.isNull());
  // The client area in a one-pixel frame under a caption bar.
  EXPECT_EQ(png.width(), 600 + 2);
  EXPECT_EQ(png.height(), 430 + 26 + 2);
  // The same red point seen in the whole picture: frame, caption and the image's position move it
  // from 30,30 to 321,297.
  EXPECT_EQ(png.pixelColor(1 + 290 + 30, 1 + 26 + 240 + 30), QColor(255, 0, 0));
}

// No step is queued and ShowModal is not called; the form is drawn straight after its creation.
// The check on Visible makes sure that drawing did not show it as a side effect.
TEST(ControlsScreenshotTest, AFormThatWasNeverShownCanBeDrawnToo) {
  QtUi ui;
  auto form = CreateForm<TControlsFm>();
  const std::filesystem::path file =
      std::filesystem::path(TestOutputDir()) / "TControlsFm-unshown.png";
  ASSERT_TRUE(SaveFormPng(*form, file));
  EXPECT_FALSE(form->Visible());
  const QImage png(QString::fromStdString(file.string()));
  // The same 600 by 430 client area with frame and caption. A file that could not be read gives an
  // empty image and stops the test here.
  ASSERT_EQ(png.size(), QSize(602, 458));
  // Its children are drawn: the red of the image's canvas and of the first swatch.
  EXPECT_EQ(png.pixelColor(1 + 290 + 30, 1 + 26 + 240 + 30), QColor(255, 0, 0));
}

TEST(ControlsQtTest, ChoosingFromTheDropDownGoesToTheModel) {
  QtUi ui;
  auto form = CreateForm<TControlsFm>();
  auto driver = MakeQtDriver();
  ui.Then([&](TCustomForm&) {
    // Opens the list, which the check on the view confirms before any key is sent.
    driver->Click(*form->Combo1);
    auto* box = qobject_cast<QComboBox*>(WidgetOf(*form->Combo1));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->view()->isVisible());
    // The list of the drop-down takes the keys while it is open.
    QTest::keyClick(box->view(), Qt::Key_Down);
    // Down moves from the starting item 0 to item 1, and Return takes it. Both keys go to the
    // list's view, not to the form, where Return would click the default button.
    QTest::keyClick(box->view(), Qt::Key_Return);
  });
  // A separate step, so the model is looked at in a later turn of the modal loop, after the choice
  // has been handled.
  ui.Then([&](TCustomForm& top) {
    EXPECT_EQ(form->Combo1->ItemIndex(), 1);
    EXPECT_EQ(form->Combo1->Text(), "M");
    top.Close();
  });
  form->ShowModal();
  std::vector<std::string> combo;
  for (const std::string& entry : form->log) {
    // Searching backwards from position 0 can match only at the start, so this keeps the entries
    // that begin with "Combo1.".
    if (entry.rfind("Combo1.", 0) == 0) combo.push_back(entry);
  }
  // Exactly one entry: the choice must reach the model once, neither repeated nor doubled by the
  // Down key in the open list.
  EXPECT_EQ(combo, (std::vector<std::string>{"Combo1.Change 1"}));
}

}  // namespace
}  // namespace norv::test
