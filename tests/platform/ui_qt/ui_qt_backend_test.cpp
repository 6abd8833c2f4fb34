// The Qt backend's own behaviour: how it is chosen, its clock and loops,
// widgets that follow the model, window styles, the close box, the
// screenshot setting and the offscreen closer.

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/backends/ui_headless.h"
#include "platform/backends/ui_qt.h"
#include "platform/backends/ui_qt_native.h"
#include "platform/base/errors.h"
#include "platform/keyboard/keyboard.h"
#include "tests/platform/ui_qt/controls_form.h"
#include "tests/platform/ui_qt/ui_drivers.h"

namespace norv::test {
namespace {

using namespace norv::ui;
namespace kb = norv::keyboard;
namespace fs = std::filesystem;

// A small dialog: an edit, OK (default) and Cancel.
class TSmallFm : public TForm {
  NORV_UI_CLASS(TSmallFm)

 public:
  explicit TSmallFm(TComponent* owner) : TForm(owner) {
    SetCaption("Small");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetBorderIcons(biSystemMenu);
    // The edit fills the client width between margins of 12 (12 + 216 + 12 = 240), and Cancel ends
    // on the same right edge, 153 + 75 = 228.
    SetClientWidth(240);
    SetClientHeight(90);
    Edit = new TEdit(this);
    Edit->SetName("Edit");
    Edit->SetParent(this);
    Edit->SetBounds(12, 12, 216, 21);
    Ok = new TButton(this);
    Ok->SetName("Ok");
    Ok->SetParent(this);
    Ok->SetBounds(72, 52, 75, 25);
    Ok->SetCaption("OK");
    Ok->SetDefault(true);
    // A click on a button with a modal result ends ShowModal with that result. Tests that want the
    // click to run only a handler set it to mrNone.
    Ok->SetModalResult(mrOk);
    Cancel = new TButton(this);
    Cancel->SetName("Cancel");
    Cancel->SetParent(this);
    Cancel->SetBounds(153, 52, 75, 25);
    Cancel->SetCaption("Cancel");
    // Ties Escape to this button, so the key ends ShowModal with mrCancel.
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
  }
  TEdit* Edit;
  TButton* Ok;
  TButton* Cancel;
};
// Pairs with NORV_UI_CLASS in the class body. The stderr and screenshot tests below look for the
// name TSmallFm.
NORV_UI_DEFINE_CLASS(TSmallFm, TForm)

class QtBackendTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each has its own agent and backend start.
  // The forms are locals of the test body and are gone before this member is destroyed.
  QtUi ui_;
};

// Does without the QtUi fixture, because that sets a backend outright and here the choice itself
// is tested.
TEST(QtBackendChoiceTest, NorvUiBackendQtSelectsTheQtBackend) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const auto names = RegisteredUiBackends();
  EXPECT_NE(std::find(names.begin(), names.end(), "qt"), names.end());
  setenv("NORV_UI_BACKEND", "qt", 1);
  // A null backend makes the application choose anew from the variable; without this call the
  // backend set earlier would stay.
  Application().SetBackend(nullptr);
  EXPECT_EQ(Application().Backend().Name(), "qt");
  // The second half shows that the variable decides, and it leaves the process on the headless
  // backend, as ~QtUi does.
  setenv("NORV_UI_BACKEND", "headless", 1);
  Application().SetBackend(nullptr);
  EXPECT_EQ(Application().Backend().Name(), "headless");
}

TEST_F(QtBackendTest, TheClockIsRealTime) {
  TApplication& app = Application();
  EXPECT_FALSE(app.ClockIsVirtual());
  EXPECT_THROW(app.AdvanceClock(10), PlatformError);
  const int64_t before = app.NowMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // sleep_for does not return early but may return late on a busy machine, so only a lower bound
  // is checked.
  EXPECT_GE(app.NowMs() - before, 30);
}

TEST_F(QtBackendTest, TimersTickInRealTimeWhileAModalFormWaits) {
  auto form = CreateForm<TSmallFm>();
  TTimer timer(form.get());
  timer.SetInterval(50);
  int ticks = 0;
  timer.SetOnTimer([&](TObject*) { ++ticks; });
  int64_t start = 0;
  int64_t end = 0;
  // The step is asked again for as long as it answers Waiting, while the modal loop runs on. The
  // first call fixes the start; once 320 ms have passed it notes the end and stops the timer, so
  // that no later tick is counted.
  ui_.Agent().Then([&](TCustomForm&) {
    if (start == 0) start = Application().NowMs();
    if (Application().NowMs() - start < 320) return AgentStep::Waiting;
    end = Application().NowMs();
    timer.SetEnabled(false);
    return AgentStep::Acted;
  });
  ui_.Then([](TCustomForm& top) { top.Close(); });
  form->ShowModal();
  // Every tick came after its 50 ms; the loop kept them coming.
  EXPECT_GE(ticks, 3);
  // For 320 ms this allows 320 / 50 + 1 = 7 ticks, the extra one for an interval already under way
  // when the first step ran. The lower bound of 3 leaves room for a slow machine.
  EXPECT_LE(ticks, (end - start) / 50 + 1);
}

TEST_F(QtBackendTest, ProcessMessagesHandlesQtEvents) {
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  bool posted = false;
  // The single shot waits in Qt's event loop and this call in the model's own queue; one
  // ProcessMessages has to serve both.
  Application().PostMessage([&] { posted = true; });
  Application().ProcessMessages();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(posted);
}

TEST_F(QtBackendTest, TextMetricsComeFromTheRealFont) {
  TFont font;  // the dialogs' font: Tahoma 8 pt, what fontconfig has for it
  QFont qfont(QStringLiteral("Tahoma"));
  qfont.setStyleHint(QFont::SansSerif);
  // 8 pt at 96 dpi is 8 * 96 / 72 = 10.67, rounded to 11 pixels.
  qfont.setPixelSize(11);
  const QFontMetrics real(qfont);
  const int width = Metrics().TextWidth(font, "Weeding lines");
  EXPECT_GE(width, real.horizontalAdvance(QStringLiteral("Weeding lines")));
  // The model may reckon up to 3 pixels more than Qt's advance but not less, since a label that
  // takes its width from the model would then cut its text.
  EXPECT_LE(width, real.horizontalAdvance(QStringLiteral("Weeding lines")) + 3);
  EXPECT_GE(Metrics().LineHeight(font), real.height());
  // Not the fixed metrics of the headless backend.
  EXPECT_NE(width, HeadlessTextMetrics().TextWidth(font, "Weeding lines"));

  auto form = CreateForm<TSmallFm>();
  auto* label = new TLabel(form.get());
  label->SetParent(form.get());
  label->SetCaption("Weeding lines");
  // The label was given no width: it sizes itself to its caption with the same metrics.
  EXPECT_EQ(label->Width(), width);
}

TEST_F(QtBackendTest, WidgetsFollowWhatCodeChangesInTheModel) {
  auto form = CreateForm<TControlsFm>();
  form->Show();
  // Widgets are looked at only after a sync, here and after each batch of model changes below.
  QtSyncWidgets();
  auto* edit = qobject_cast<QLineEdit*>(WidgetOf(*form->Edit1));
  auto* check = qobject_cast<QCheckBox*>(WidgetOf(*form->CheckBox1));
  auto* label = qobject_cast<QLabel*>(WidgetOf(*form->Title));
  auto* combo = qobject_cast<QComboBox*>(WidgetOf(*form->Combo1));
  auto* progress = qobject_cast<QProgressBar*>(WidgetOf(*form->Progress1));
  auto* list = qobject_cast<QTreeWidget*>(WidgetOf(*form->ListColor));
  auto* tabs = WidgetOf(*form->Pages)->findChild<QTabBar*>();
  // qobject_cast gives null for another class, so this also checks which Qt widget stands for each
  // control, and it stops the test before a null pointer is used.
  ASSERT_TRUE(edit && check && label && combo && progress && list && tabs);
  EXPECT_EQ(WidgetOf(*form)->windowTitle(), QStringLiteral("Every control"));
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("120 mm"));
  EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);

  form->SetCaption("Renamed");
  form->Edit1->SetText("12.5");
  form->Edit1->SetSelStart(1);
  form->Edit1->SetSelLength(2);
  form->CheckBox1->SetChecked(true);
  form->Title->SetCaption("A longer title than before");
  form->Combo1->Items()->Add("yard");
  // Index 3 exists only because "yard" has just been added to the three entries, so the order of
  // these two lines matters.
  form->Combo1->SetItemIndex(3);
  form->Progress1->SetPosition(75);
  form->ListColor->Items()->Item(1)->SetChecked(true);
  form->ListColor->Items()->Add()->SetCaption("Black");
  form->Pages->SetActivePageIndex(1);
  form->Panel1->Hide();
  form->Group1->SetEnabled(false);
  form->Edit1->SetBounds(12, 100, 120, 21);
  QtSyncWidgets();

  EXPECT_EQ(WidgetOf(*form)->windowTitle(), QStringLiteral("Renamed"));
  EXPECT_EQ(edit->text(), QStringLiteral("12.5"));
  EXPECT_EQ(edit->selectionStart(), 1);
  // Two characters from offset 1 of "12.5".
  EXPECT_EQ(edit->selectedText(), QStringLiteral("2."));
  EXPECT_EQ(edit->geometry(), QRect(12, 100, 120, 21));
  EXPECT_TRUE(check->isChecked());
  EXPECT_EQ(label->text(), QStringLiteral("A longer title than before"));
  EXPECT_EQ(label->width(), form->Title->Width());
  EXPECT_EQ(combo->count(), 4);
  EXPECT_EQ(combo->currentText(), QStringLiteral("yard"));
  EXPECT_EQ(progress->value(), 75);
  EXPECT_EQ(list->topLevelItemCount(), 4);
  EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_FALSE(WidgetOf(*form->PageColors)->isVisible());
  EXPECT_TRUE(WidgetOf(*form->PageList)->isVisible());
  // isHidden tells of the widget's own state, whereas isVisible is also false when only a parent
  // is hidden.
  EXPECT_TRUE(WidgetOf(*form->Panel1)->isHidden());
  // Nothing above disabled CheckBox1 itself; the state comes to it from Group1.
  EXPECT_FALSE(WidgetOf(*form->CheckBox1)->isEnabled());

  // The image shows what is drawn on its canvas now.
  graphics::Canvas& canvas = *form->Image1->Canvas();
  canvas.FillRectangle(graphics::ArgbOf(graphics::Rgb(0, 160, 0)), {100, 60, 20, 20});
  QtSyncWidgets();
  // (110, 70) is the middle of the 20 by 20 square filled at (100, 60), well clear of its edges.
  EXPECT_EQ(WidgetOf(*form->Image1)->grab().toImage().pixelColor(110, 70), QColor(0, 160, 0));

  // A freed control takes its widget with it.
  QPointer<QWidget> gone = WidgetOf(*form->SpeedButton1);
  // A QPointer goes null when its object is destroyed, so it can be asked afterwards. Messages are
  // processed first, as the widget need not go at the very moment of the delete.
  delete form->SpeedButton1;
  Application().ProcessMessages();
  EXPECT_TRUE(gone.isNull());
  form->Hide();
}

TEST_F(QtBackendTest, WindowStylesFollowTheForm) {
  auto form = CreateForm<TSmallFm>();
  form->SetFormStyle(TFormStyle::fsStayOnTop);
  // Adds the bit to the styles the form already has instead of replacing them.
  form->SetWindowExStyle(form->WindowExStyle() | kWsExToolWindow);
  ui_.Then([&](TCustomForm& top) {
    QWidget* window = WidgetOf(top);
    const Qt::WindowFlags flags = window->windowFlags();
    // The mask strips the hint bits and leaves the window type, which is Tool because of the
    // extended style set above.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    // A single border: the client area keeps the model's size.
    EXPECT_EQ(window->minimumSize(), QSize(240, 90));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(window->maximumSize(), QSize(240, 90));
    top.Close();
  });
  form->ShowModal();
  // Modality lasts only as long as ShowModal; the widget itself is still there afterwards.
  EXPECT_EQ(WidgetOf(*form)->windowModality(), Qt::NonModal);
}

TEST_F(QtBackendTest, ASizeableWindowResizedByTheUserResizesTheForm) {
  auto form = CreateForm<TSmallFm>();
  form->SetBorderStyle(TFormBorderStyle::bsSizeable);
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  panel->SetAlign(TAlign::alBottom);
  panel->SetHeight(20);
  ui_.Then([&](TCustomForm& top) {
    // Resizes the native window, as a user dragging the border would, and leaves the model to hear
    // of it through Qt's events. The checks wait for the next step.
    WindowOf(top)->resize(400, 300);
    QApplication::processEvents();
  });
  ui_.Then([&](TCustomForm& top) {
    EXPECT_EQ(top.ClientWidth(), 400);
    EXPECT_EQ(top.ClientHeight(), 300);
    // The model laid its children out again, and the widgets show it.
    EXPECT_EQ(panel->Top(), 280);
    // The bottom panel keeps its height of 20 and takes the full width, so its top is 300 - 20 =
    // 280.
    EXPECT_EQ(WidgetOf(*panel)->geometry(), QRect(0, 280, 400, 20));
    top.Close();
  });
  form->ShowModal();
}

TEST_F(QtBackendTest, TheCloseBoxAsksTheModel) {
  auto form = CreateForm<TSmallFm>();
  bool may_close = false;
  int asked = 0;
  form->OnCloseQuery = [&](TObject*, bool& can_close) {
    ++asked;
    can_close = may_close;
  };
  auto driver = MakeQtDriver();
  // may_close is still false here, so this close is refused and the modal loop lives on to run the
  // second step.
  ui_.Then([&](TCustomForm& top) { driver->CloseBox(top); });
  ui_.Then([&](TCustomForm& top) {
    EXPECT_TRUE(WidgetOf(top)->isVisible());
    may_close = true;
    driver->CloseBox(top);
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  // One refused and one granted request; closing the form does not ask a third time.
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(WidgetOf(*form)->isVisible());
}

TEST_F(QtBackendTest, ModalLoopsNestAsTheModelsDo) {
  auto outer = CreateForm<TSmallFm>();
  std::unique_ptr<TSmallFm> inner;
  std::vector<std::string> seen;
  // With mrCancel's counterpart gone from OK, a click runs the handler and leaves the outer loop
  // open.
  outer->Ok->SetModalResult(mrNone);
  outer->Ok->OnClick = [&](TObject*) {
    inner = CreateForm<TSmallFm>();
    inner->SetCaption("Inner");
    // ShowModal blocks inside the click handler, so the entry is added only after the inner form
    // has closed. The form is held by the test, not the handler, so that its edit can still be
    // read at the end.
    seen.push_back("inner " + std::to_string(inner->ShowModal()));
  };
  auto driver = MakeQtDriver();
  // This click returns only when the inner form is closed; the next step runs while this one is
  // still on the stack.
  ui_.Then([&](TCustomForm& top) { driver->Click(*static_cast<TSmallFm&>(top).Ok); });
  ui_.Then([&](TCustomForm& top) {
    // The inner loop runs inside the outer form's click.
    EXPECT_EQ(&top, inner.get());
    EXPECT_EQ(Application().ModalLevel(), 2);
    EXPECT_EQ(QApplication::activeModalWidget(), WidgetOf(top));
    // The outer window takes no clicks while the inner one is open.
    driver->Click(*outer->Cancel);
    EXPECT_TRUE(outer->Visible());
    driver->Type(top, "inside");
    driver->Key(top, kb::VK_ESCAPE);
  });
  ui_.Then([&](TCustomForm& top) {
    EXPECT_EQ(&top, outer.get());
    EXPECT_EQ(Application().ModalLevel(), 1);
    driver->Key(top, kb::VK_ESCAPE);
  });
  EXPECT_EQ(outer->ShowModal(), mrCancel);
  // The 2 is the number of mrCancel, the result of the Escape sent to the inner form.
  EXPECT_EQ(seen, std::vector<std::string>{"inner 2"});
  EXPECT_EQ(inner->Edit->Text(), "inside");
  // The typed text went to the inner form alone.
  EXPECT_EQ(outer->Edit->Text(), "");
}

TEST_F(QtBackendTest, AnErrorInAHandlerIsShownAndTheModalLoopGoesOn) {
  auto form = CreateForm<TSmallFm>();
  // The button closes the form from its handler, once that works.
  form->Ok->SetModalResult(mrNone);
  int clicks = 0;
  form->Ok->OnClick = [&](TObject*) {
    // The first click throws before it reaches SetModalResult; the second gets past this line and
    // ends the loop.
    if (++clicks == 1) ThrowDataError("the handler failed");
    form->SetModalResult(mrOk);
  };
  auto driver = MakeQtDriver();
  ui_.Then([&](TCustomForm& top) {
    driver->Click(*static_cast<TSmallFm&>(top).Ok);
    Application().ProcessMessages();
    // The click that failed set no result: the window is still up.
    EXPECT_TRUE(WidgetOf(*form)->isVisible());
  });
  ui_.Then([&](TCustomForm& top) { driver->Click(*static_cast<TSmallFm&>(top).Ok); });
  // The error is reported on stderr while the modal loop runs, so the capture spans the whole of
  // ShowModal. It is ended before the checks that follow.
  testing::internal::CaptureStderr();
  EXPECT_EQ(form->ShowModal(), mrOk);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(clicks, 2);
  EXPECT_NE(said.find("the handler failed"), std::string::npos) << said;
  EXPECT_FALSE(WidgetOf(*form)->isVisible());
}

TEST_F(QtBackendTest, OffscreenFormsNobodyActsOnCloseAsEscapeWould) {
  auto form = CreateForm<TSmallFm>();
  testing::internal::CaptureStderr();
  // No step was queued for the agent, so nothing in the test closes the form: ShowModal returns
  // only because the backend gives up waiting for a user.
  EXPECT_EQ(form->ShowModal(), mrCancel);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("nobody can act on the offscreen window TSmallFm"), std::string::npos)
      << said;
}

TEST_F(QtBackendTest, AScrollBoxScrollsItsChildrenThroughTheModel) {
  auto form = CreateForm<TControlsFm>();
  auto driver = MakeQtDriver();
  ui_.Then([&](TCustomForm& top) {
    QScrollBar* bar = nullptr;
    // The search can turn up a horizontal bar as well, so the orientation decides.
    for (QScrollBar* b : WidgetOf(*form->Scroll1)->findChildren<QScrollBar*>()) {
      if (b->orientation() == Qt::Vertical) bar = b;
    }
    // In a step, ASSERT returns from the lambda only, so top.Close() would not be reached either.
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    // The content reaches to 160 + a line; the box shows 100 of it.
    EXPECT_EQ(bar->maximum(), form->Scroll1->VertScrollBar().Range() - 100);
    bar->setValue(40);  // as dragging the thumb does
    Application().ProcessMessages();
    EXPECT_EQ(form->Scroll1->VertScrollBar().Position(), 40);
    // The label sits at 8 in the content, so at position 40 its top is 8 - 40 = -32, above the
    // visible part, in the model and in the widget alike.
    EXPECT_EQ(form->ScrollLabel->Top(), 8 - 40);
    EXPECT_EQ(WidgetOf(*form->ScrollLabel)->y(), 8 - 40);
    // The wheel the model leaves alone scrolls the box.
    form->OnMouseWheel = nullptr;
    driver->Wheel(*form->Scroll1, 120);
    Application().ProcessMessages();
    // A positive delta turns the wheel away from the user and scrolls up, so the position has to
    // fall below 40.
    EXPECT_LT(form->Scroll1->VertScrollBar().Position(), 40);
    top.Close();
  });
  form->ShowModal();
}

TEST_F(QtBackendTest, ARightClickOpensTheControlsPopupMenu) {
  auto form = CreateForm<TControlsFm>();
  auto* menu = new TPopupMenu(form.get());
  menu->SetName("ImageMenu");
  std::vector<std::string> seen;
  menu->OnPopup = [&](TObject*) { seen.push_back("popup"); };
  for (const char* caption : {"Zoom in", "Zoom out"}) {
    auto* item = new TMenuItem(form.get());
    item->SetCaption(caption);
    // The caption is captured by value because the loop variable is gone when the handler runs;
    // seen is shared by reference with the test.
    item->OnClick = [&seen, caption](TObject*) { seen.push_back(caption); };
    menu->Items()->Add(item);
  }
  form->Image1->SetPopupMenu(menu);
  auto driver = MakeQtDriver();
  ui_.Then([&](TCustomForm&) {
    driver->Move(*form->Image1, {40, 40});
    driver->Press(*form->Image1, {40, 40}, TMouseButton::mbRight);
    driver->Release(*form->Image1, {40, 40}, TMouseButton::mbRight);
    // Lets Qt handle what the right click left pending; the next step then looks for the open
    // menu.
    QApplication::processEvents();
  });
  ui_.Then([&](TCustomForm& top) {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->actions().size(), 2);
    EXPECT_EQ(popup->actions()[1]->text(), QStringLiteral("Zoom out"));
    // Stands for the user's choice of the second entry. The menu is then closed by hand, since
    // trigger() does not do that.
    popup->actions()[1]->trigger();
    popup->close();
    Application().ProcessMessages();
    EXPECT_EQ(menu->PopupComponent(), form->Image1);
    top.Close();
  });
  form->ShowModal();
  // OnPopup has to come before the choice, and "Zoom in" must not appear at all.
  EXPECT_EQ(seen, (std::vector<std::string>{"popup", "Zoom out"}));
}

TEST_F(QtBackendTest, FileDialogsTakeTheAgentsAnswerAndAreCancelledWhenNobodyCanChoose) {
  TSaveDialog dialog(nullptr);
  dialog.SetTitle("Print to file");
  // One answer is queued and the first Execute uses it up, so the second finds nobody to choose
  // and returns false.
  ui_.Agent().Answer({UserAnswer::Kind::Text, "/tmp/sign.plt"});
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), "/tmp/sign.plt");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(dialog.Execute());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("\"Print to file\"; it was cancelled"),
            std::string::npos);
}

TEST(QtScreenshotSettingTest, EveryFormClassIsSavedTheFirstTimeItIsShown) {
  const fs::path dir = fs::path(TestOutputDir()) / "setting";
  // Pictures left by an earlier run would satisfy the exists check below without anything having
  // been saved.
  fs::remove_all(dir);
  setenv(kScreenshotDirVariable, dir.c_str(), 1);
  {
    QtUi ui;  // reads the setting when it starts
    // The running backend already has the setting, so clearing the variable here changes nothing
    // for it and keeps later tests from saving pictures.
    unsetenv(kScreenshotDirVariable);
    auto first = CreateForm<TSmallFm>();
    ui.Then([](TCustomForm& top) { top.Close(); });
    first->ShowModal();
    ASSERT_TRUE(fs::exists(dir / "TSmallFm.png"));
    // Removed so that its absence after the second showing proves that nothing was written again.
    fs::remove(dir / "TSmallFm.png");
    auto second = CreateForm<TSmallFm>();
    ui.Then([](TCustomForm& top) { top.Close(); });
    second->ShowModal();
    EXPECT_FALSE(fs::exists(dir / "TSmallFm.png"));  // only its first showing
    // A class not shown before is still saved, which shows that the record is kept per class and
    // not for the whole run.
    auto other = CreateForm<TControlsFm>();
    ui.Then([](TCustomForm& top) { top.Close(); });
    other->ShowModal();
  }
  const QImage png(QString::fromStdString((dir / "TControlsFm.png").string()));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), QSize(602, 458));
}

}  // namespace
}  // namespace norv::test
