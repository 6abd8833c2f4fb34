/*
 * Carries out the same user actions by two routes and sets up the Qt backend for a test. The
 * headless driver hands each action to the model's input functions, while the Qt driver turns
 * controls and points of the model into windows and window positions and sends Qt events there.
 * WidgetOf and WindowOf do that translation and throw when there is nothing to translate to, so
 * their callers use the result without a null check. QtUi changes the backend and user agent of
 * the one shared Application, and its destructor puts a headless backend back.
 */
#include "tests/platform/ui_qt/ui_drivers.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QWheelEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/backends/ui_headless.h"
#include "platform/backends/ui_qt.h"
#include "platform/backends/ui_qt_native.h"
#include "platform/keyboard/keyboard.h"

namespace norv::test {

using namespace norv::ui;
namespace kb = norv::keyboard;

// ------------------------------------------------------------------ headless

namespace {

class HeadlessDriver : public UiDriver {
 public:
  std::string Name() const override { return "headless"; }
  void Move(TControl& c, Point at) override { input::MouseMove(c, at.x, at.y); }
  void Press(TControl& c, Point at, TMouseButton b) override { input::MouseDown(c, b, at.x, at.y); }
  void Release(TControl& c, Point at, TMouseButton b) override { input::MouseUp(c, b, at.x, at.y); }
  void Wheel(TControl& c, int delta) override { input::Wheel(c, delta); }
  void Key(TCustomForm& f, uint16_t vk, TShiftState shift) override {
    input::PressKey(f, vk, shift);
  }
  void Type(TCustomForm& f, std::string_view text) override { input::TypeText(f, text); }
  void ChooseTab(TPageControl& pages, int index) override { input::Select(pages, index); }
  void ChooseItem(TControl& list, int index) override { input::Select(list, index); }
  void TickItem(TControl& list, int index) override {
    bool checked = false;
    if (auto* view = dynamic_cast<TListView*>(&list))
      checked = view->Items()->Item(index)->Checked();
    if (auto* box = dynamic_cast<TCheckListBox*>(&list)) checked = box->Checked(index);
    // CheckItem is given the wanted state, not a toggle, so the present state is read first and
    // inverted, as a click on the box would do.
    input::CheckItem(list, index, !checked);
  }
  void CloseBox(TCustomForm& f) override { input::CloseBox(f); }
};

// ------------------------------------------------------------------------ Qt

Qt::MouseButton QtButton(TMouseButton b) {
  switch (b) {
    case TMouseButton::mbLeft:
      return Qt::LeftButton;
    case TMouseButton::mbRight:
      return Qt::RightButton;
    case TMouseButton::mbMiddle:
      return Qt::MiddleButton;
  }
  // A value that none of the cases names counts as the left button.
  return Qt::LeftButton;
}

Qt::Key QtKey(uint16_t vk) {
  // Qt numbers digits and capital letters by their ASCII codes, as the virtual keys do, so the
  // value carries over: 'A' is 0x41 in both.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return static_cast<Qt::Key>(vk);
  // The twelve function keys are consecutive in both numberings: VK_F1 + 4 becomes Qt::Key_F5.
  if (vk >= kb::VK_F1 && vk <= kb::VK_F1 + 11)
    return static_cast<Qt::Key>(Qt::Key_F1 + (vk - kb::VK_F1));
  switch (vk) {
    case kb::VK_TAB:
      return Qt::Key_Tab;
    case kb::VK_RETURN:
      return Qt::Key_Return;
    case kb::VK_ESCAPE:
      return Qt::Key_Escape;
    case kb::VK_SPACE:
      return Qt::Key_Space;
    case kb::VK_BACK:
      return Qt::Key_Backspace;
    case kb::VK_DELETE:
      return Qt::Key_Delete;
    case kb::VK_HOME:
      return Qt::Key_Home;
    case kb::VK_END:
      return Qt::Key_End;
    case kb::VK_LEFT:
      return Qt::Key_Left;
    case kb::VK_RIGHT:
      return Qt::Key_Right;
    case kb::VK_UP:
      return Qt::Key_Up;
    case kb::VK_DOWN:
      return Qt::Key_Down;
    default:
      // A scenario that needs a key outside this table has to add it here first.
      throw std::invalid_argument("no Qt key for virtual key " + std::to_string(vk));
  }
}

Qt::KeyboardModifiers QtModifiers(TShiftState shift) {
  Qt::KeyboardModifiers m;
  if ((shift & ssShift) != 0) m |= Qt::ShiftModifier;
  if ((shift & ssCtrl) != 0) m |= Qt::ControlModifier;
  if ((shift & ssAlt) != 0) m |= Qt::AltModifier;
  return m;
}

// The check box of an item view's row, as the style lays it out.
QRect CheckRect(QAbstractItemView& view, const QRect& row, const QString& text) {
  QStyleOptionViewItem option;
  option.initFrom(view.viewport());
  // initFrom also sets rect, to the whole viewport, so the row has to be assigned after it.
  option.rect = row;
  // The style gives the indicator a place only when the option says that there is one.
  option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.text = text;
  return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
}

class QtDriver : public UiDriver {
 public:
  std::string Name() const override { return "qt"; }

  // Events go to the form's window and not straight to the control's widget, so Qt itself picks
  // the widget under the point and holds back input that a modal window blocks.
  void Move(TControl& c, Point at) override { QTest::mouseMove(Window(c), WindowPoint(c, at)); }
  void Press(TControl& c, Point at, TMouseButton b) override {
    QTest::mousePress(Window(c), QtButton(b), Qt::NoModifier, WindowPoint(c, at));
  }
  void Release(TControl& c, Point at, TMouseButton b) override {
    QTest::mouseRelease(Window(c), QtButton(b), Qt::NoModifier, WindowPoint(c, at));
  }
  void Wheel(TControl& c, int delta) override {
    const Point centre{c.Width() / 2, c.Height() / 2};
    Move(c, centre);
    QWidget* window = WidgetOf(*c.ParentForm());
    const QPoint at = WindowPoint(c, centre);
    // childAt gives the innermost visible child at the point, or null where the window's own
    // surface shows; then the window takes the event.
    QWidget* target = window->childAt(at);
    if (target == nullptr) target = window;
    QWheelEvent wheel(QPointF(target->mapFrom(window, at)), QPointF(window->mapToGlobal(at)),
                      QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    // The event is delivered before this returns. If the target ignores it, QApplication offers it
    // to the parent widgets in turn.
    QCoreApplication::sendEvent(target, &wheel);
  }
  void Key(TCustomForm& f, uint16_t vk, TShiftState shift) override {
    QTest::keyClick(WindowOf(f), QtKey(vk), QtModifiers(shift));
  }
  void Type(TCustomForm& f, std::string_view text) override {
    // One key click per byte, so the text has to be ASCII.
    for (char c : text) QTest::keyClick(WindowOf(f), c);
  }
  void ChooseTab(TPageControl& pages, int index) override {
    auto* bar = WidgetOf(pages)->findChild<QTabBar*>();
    // A failed ASSERT leaves only this method: the failure is recorded and the scenario goes on.
    ASSERT_NE(bar, nullptr);
    ClickWidgetPoint(*bar, bar->tabRect(index).center());
  }
  void ChooseItem(TControl& list, int index) override {
    QWidget* w = WidgetOf(list);
    if (auto* nodes = dynamic_cast<TTreeView*>(&list)) {
      // A node by its place in the flat order of all nodes.
      auto* tree = qobject_cast<QTreeWidget*>(w);
      ASSERT_NE(tree, nullptr);
      const TTreeNode* node = nodes->Items()->Item(index);
      QTreeWidgetItem* item = nullptr;
      for (QTreeWidgetItem* i :
           tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive)) {
        // Nodes are matched by their text, so texts have to be unique within the tree; among equal
        // ones the last match is taken.
        if (i->text(0).toStdString() == node->Text()) item = i;
      }
      ASSERT_NE(item, nullptr);
      const QRect row = tree->visualItemRect(item);
      // The item's rectangle starts after its indentation, so eight pixels in lies on the node and
      // not on its branch arrow.
      ClickWidgetPoint(*tree->viewport(), QPoint(row.left() + 8, row.center().y()));
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
      const QRect row = tree->visualItemRect(tree->topLevelItem(index));
      // The rectangle spans the columns, so the point is reckoned from the first column's width:
      // with left 0 and width 100 it is x = 92, away from a check box at the left end.
      ClickWidgetPoint(*tree->viewport(),
                       QPoint(row.left() + tree->columnWidth(0) - 8, row.center().y()));
    } else if (auto* view = qobject_cast<QListWidget*>(w)) {
      const QRect row = view->visualItemRect(view->item(index));
      ClickWidgetPoint(*view->viewport(), QPoint(row.right() - 8, row.center().y()));
    } else {
      FAIL() << "no item view for " << list.Name();
    }
  }
  void TickItem(TControl& list, int index) override {
    QWidget* w = WidgetOf(list);
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
      QTreeWidgetItem* item = tree->topLevelItem(index);
      QRect row = tree->visualItemRect(item);
      // The check box belongs to the first column, so the row is cut to that cell before the style
      // lays it out.
      row.setWidth(tree->columnWidth(0));
      ClickWidgetPoint(*tree->viewport(), CheckRect(*tree, row, item->text(0)).center());
    } else if (auto* view = qobject_cast<QListWidget*>(w)) {
      QListWidgetItem* item = view->item(index);
      ClickWidgetPoint(*view->viewport(),
                       CheckRect(*view, view->visualItemRect(item), item->text()).center());
    } else {
      FAIL() << "no item view for " << list.Name();
    }
  }
  void CloseBox(TCustomForm& f) override { WindowOf(f)->close(); }

 private:
  static QWindow* Window(TControl& c) { return WindowOf(*c.ParentForm()); }

  // A point of the control's client area in its window.
  static QPoint WindowPoint(TControl& c, Point at) {
    QWidget* w = WidgetOf(c);
    QPoint local(at.x, at.y);
    // An edit's client area is taken to begin two pixels inside its widget: (10, 5) becomes (12,
    // 7).
    if (dynamic_cast<TCustomEdit*>(&c) != nullptr) local += QPoint(2, 2);
    return w->isWindow() ? local : w->mapTo(w->window(), local);
  }

  static void ClickWidgetPoint(QWidget& widget, QPoint local) {
    // A child widget usually has no native window of its own, so the top-level one is used and the
    // point is mapped to it. That handle is null until the window has been created.
    QWindow* window = widget.window()->windowHandle();
    const QPoint at = widget.mapTo(widget.window(), local);
    QTest::mouseMove(window, at);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
  }
};

}  // namespace

std::unique_ptr<UiDriver> MakeHeadlessDriver() {
  return std::make_unique<HeadlessDriver>();
}
std::unique_ptr<UiDriver> MakeQtDriver() {
  return std::make_unique<QtDriver>();
}

// ------------------------------------------------------------------ fixture

QtUi::QtUi() {
  // The tests run on Qt's offscreen platform whatever display there is.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt reads the platform variable when the QApplication is constructed, so it has to be set
  // before the backend starts.
  Application().SetBackend(MakeQtBackend());
  if (Application().Backend().Name() != "qt")
    throw std::runtime_error("the qt backend did not start");
  agent_ = std::make_shared<StepAgent>();
  Application().SetUserAgent(agent_);
  ClearSoundLog();
}

// Undoes the constructor, so that a later test in the same process does not inherit this agent or
// the Qt backend.
QtUi::~QtUi() {
  Application().SetUserAgent(nullptr);
  Application().SetBackend(MakeHeadlessBackend());
  ClearSoundLog();
}

QWindow* WindowOf(const TCustomForm& form) {
  QWidget* w = WidgetOf(form);
  QWindow* window = w != nullptr ? w->windowHandle() : nullptr;
  if (window == nullptr) {
    ADD_FAILURE() << "the form " << form.ClassName() << " has no window";
    throw std::runtime_error("no window");
  }
  return window;
}

QWidget* WidgetOf(const TControl& control) {
  QWidget* w = QtWidgetOf(control);
  if (w == nullptr) {
    // The failure is recorded before the throw, so the test fails even where the exception is
    // caught on its way up, as in a modal loop.
    ADD_FAILURE() << "no widget for " << control.ClassName() << " " << control.Name();
    throw std::runtime_error("no widget");
  }
  return w;
}

std::string TestOutputDir() {
  const std::filesystem::path dir(NORV_TEST_OUTPUT_DIR);
  // Makes missing parents too and does nothing when the directory is there, so repeated calls are
  // fine.
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace norv::test
