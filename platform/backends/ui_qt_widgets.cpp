// The widget of every control class of the ui model, and how each turns
// the user's input into the model's input calls. Each kind shows only what
// the model holds; a click, a key or a wheel turn goes to the model, which
// decides, and the widget shows the outcome at the next sync.
//
// The files of the widgets:
//   ui_qt_widgets.cpp             the colours, the native every kind derives
//                                 from (mouse, keys, wheel, context menu), the
//                                 plain area of a class without a widget, and
//                                 the factory that tries the files below in turn
//   ui_qt_widgets_form.cpp        forms: windows, title bar, screenshots
//   ui_qt_widgets_edits.cpp       edits and combo boxes
//   ui_qt_widgets_lists.cpp       list boxes, list views, tree views
//   ui_qt_widgets_containers.cpp  page controls, tab sheets, group boxes,
//                                 panels, scroll boxes
//   ui_qt_widgets_simple.cpp      progress bars, buttons, check and radio
//                                 boxes, tool bars, labels, speed and tool
//                                 buttons
//   ui_qt_widgets_image.cpp       images
//   ui_qt_widgets_p.h             what they share

#include <QtGui/QClipboard>
#include <QtGui/QEnterEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <string>

#include "platform/backends/ui_qt_widgets_p.h"
#include "platform/keyboard/keyboard.h"
#include "platform/ui/application.h"
#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"

namespace norv::ui::qt {

namespace kb = norv::keyboard;

void ApplyColors(QWidget* widget, TColor background, QPalette::ColorRole background_role,
                 TColor text, QPalette::ColorRole text_role, bool fill) {
  QPalette palette = QApplication::palette(widget);
  if (!IsSystemColor(background) && background != clNone) {
    palette.setColor(background_role, ToQColor(background));
  }
  if (!IsSystemColor(text)) {
    palette.setColor(text_role, ToQColor(text));
    palette.setColor(QPalette::ButtonText, ToQColor(text));
  }
  if (palette != widget->palette()) widget->setPalette(palette);
  if (widget->autoFillBackground() != fill) widget->setAutoFillBackground(fill);
}

bool OwnColor(TColor color) {
  return !IsSystemColor(color) && color != clNone;
}

void ApplyWindowColors(QWidget* widget, const TControl& control) {
  ApplyColors(widget, control.Color(), QPalette::Window, control.Font()->Color(),
              QPalette::WindowText, OwnColor(control.Color()));
}

void ApplyFieldColors(QWidget* widget, const TControl& control) {
  ApplyColors(widget, control.Color(), QPalette::Base, control.Font()->Color(), QPalette::Text,
              false);
}

QIcon ImageListIcon(const TImageList* images, int index) {
  if (images == nullptr || index < 0 || index >= images->Count()) return {};
  const QPixmap pixmap = BitmapPixmap(images->Image(index));
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

namespace {

// Is the menu item still part of a live menu of some form?
bool MenuItemAlive(const TMenuItem* item) {
  std::function<bool(const TComponent&)> walk = [&](const TComponent& owner) {
    for (int i = 0; i < owner.ComponentCount(); ++i) {
      const TComponent* c = owner.Components(i);
      if (c == item) return true;
      if (walk(*c)) return true;
    }
    return false;
  };
  for (TCustomForm* form : Application().Forms()) {
    if (walk(*form)) return true;
  }
  return false;
}

void FillMenu(QMenu& menu, const TMenuItem& root) {
  for (int i = 0; i < root.Count(); ++i) {
    TMenuItem* item = root.Items(i);
    if (!item->Visible()) continue;
    if (item->Caption() == "-") {
      menu.addSeparator();
      continue;
    }
    if (item->Count() > 0) {
      QMenu* sub = menu.addMenu(ToQString(item->Caption()));
      sub->setEnabled(item->Enabled());
      FillMenu(*sub, *item);
      continue;
    }
    QAction* action = menu.addAction(ToQString(item->Caption()));
    action->setEnabled(item->Enabled());
    if (item->Checked() || item->AutoCheck() || item->RadioItem()) {
      action->setCheckable(true);
      action->setChecked(item->Checked());
    }
    QObject::connect(action, &QAction::triggered, [item] {
      QtBackend* backend = CurrentBackend();
      if (backend == nullptr || !MenuItemAlive(item)) return;
      backend->Dispatch([item] { item->Click(); }, false);
    });
  }
}

}  // namespace

// ==================================================================== Native

Native::Native(QtBackend& backend, TControl& control, QWidget* widget)
    : QObject(widget), backend_(backend), control_(&control), widget_(widget) {
  widget->setObjectName(ToQString(control.Name()));
  // The model decides where the focus is; Qt's focus follows it.
  widget->setFocusPolicy(Qt::NoFocus);
  Watch(widget);
}

Native::~Native() {
  if (control_ != nullptr) backend_.Forget(this);
}

void Native::Watch(QObject* object) {
  object->installEventFilter(this);
  if (auto* w = qobject_cast<QWidget*>(object)) {
    w->setMouseTracking(true);
    if (w != widget_) w->setFocusPolicy(Qt::NoFocus);
  }
}

void Native::Unbind() {
  // Natives are plain objects to Qt's meta-object system: look at every child.
  for (QObject* child : widget_->findChildren<QObject*>()) {
    auto* inner = dynamic_cast<Native*>(child);
    if (inner != nullptr && inner != this && inner->control_ != nullptr) {
      backend_.Forget(inner);
      inner->control_ = nullptr;
    }
  }
  if (control_ != nullptr) {
    backend_.Forget(this);
    control_ = nullptr;
  }
}

void Native::Sync() {
  if (control_ == nullptr) return;
  syncing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{syncing_};
  SyncCommon();
  SyncOwn();
}

void Native::SyncCommon() {
  TControl& c = *control_;
  if (!widget_->isWindow()) {
    QPoint offset;
    if (Native* parent = backend_.Find(c.Parent())) offset = parent->ClientOffset();
    const QRect r(c.Left() + offset.x(), c.Top() + offset.y(), c.Width(), c.Height());
    if (widget_->geometry() != r) widget_->setGeometry(r);
    if (widget_->isHidden() == c.Visible()) widget_->setVisible(c.Visible());
  }
  if (widget_->testAttribute(Qt::WA_Disabled) == c.Enabled()) widget_->setEnabled(c.Enabled());
  const QFont font = ToQFont(*c.Font());
  if (widget_->font() != font) widget_->setFont(font);
  QString tip;
  if (c.ShowHint() && !c.Hint().empty()) tip = ToQString(c.Hint()).replace(u'\r', u'\n');
  if (widget_->toolTip() != tip) widget_->setToolTip(tip);
}

QPoint Native::ModelPos(QObject* watched, const QPointF& position) const {
  QPoint p = position.toPoint();
  if (watched != widget_) {
    if (auto* w = qobject_cast<QWidget*>(watched)) p = w->mapTo(widget_, p);
  }
  return p - ClientOffset();
}

void Native::RawDown(QObject* watched, QMouseEvent* event, TShiftState extra) {
  const auto button = ButtonOf(event->button());
  if (!button) return;
  const QPoint p = ModelPos(watched, event->position());
  const TShiftState shift = ShiftOf(event->modifiers()) | extra;
  backend_.Dispatch([&] {
    if (control_ != nullptr) input::MouseDown(*control_, *button, p.x(), p.y(), shift);
  });
}

void Native::RawUp(QObject* watched, QMouseEvent* event) {
  const auto button = ButtonOf(event->button());
  if (!button) return;
  const QPoint p = ModelPos(watched, event->position());
  const TShiftState shift = ShiftOf(event->modifiers());
  backend_.Dispatch([&] {
    if (control_ != nullptr) input::MouseUp(*control_, *button, p.x(), p.y(), shift);
  });
}

void Native::RawMove(QObject* watched, QMouseEvent* event) {
  const QPoint p = ModelPos(watched, event->position());
  const TShiftState shift = ShiftOf(event->modifiers());
  backend_.Dispatch([&] {
    if (control_ != nullptr) input::MouseMove(*control_, p.x(), p.y(), shift);
  });
}

bool Native::MousePress(QObject* watched, QMouseEvent* event) {
  RawDown(watched, event);
  return true;
}

bool Native::MouseRelease(QObject* watched, QMouseEvent* event) {
  RawUp(watched, event);
  return true;
}

bool Native::MouseMove(QObject* watched, QMouseEvent* event) {
  RawMove(watched, event);
  return true;
}

bool Native::MouseDoubleClick(QObject* watched, QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    backend_.Dispatch([&] {
      if (control_ != nullptr && input::CanTakeInput(*control_)) control_->DblClick();
    });
  }
  RawDown(watched, event, ssDouble);
  return true;
}

void Native::Enter(QObject*, const QPointF&) {
  backend_.Dispatch([&] {
    if (control_ == nullptr || !input::CanTakeInput(*control_)) return;
    TApplication& app = Application();
    TControl* old = app.HoverControl();
    if (old == control_) return;
    app.SetHoverControl(control_);
    if (old != nullptr) old->MouseLeave();
    control_->MouseEnter();
  });
}

bool Native::Wheel(QObject* watched, QWheelEvent* event) {
  const int delta = backend_.WheelNotches(event->angleDelta().y());
  if (delta == 0) return UnusedWheel(event);
  const QPoint p = ModelPos(watched, event->position());
  const TShiftState shift = ShiftOf(event->modifiers());
  bool handled = false;
  backend_.Dispatch([&] {
    if (control_ == nullptr || !input::CanTakeInput(*control_)) return;
    TApplication& app = Application();
    if (app.HoverControl() != control_) {
      TControl* old = app.HoverControl();
      app.SetHoverControl(control_);
      if (old != nullptr) old->MouseLeave();
      control_->MouseEnter();
    }
    // The wheel goes to the focused control, and up through its parents.
    TCustomForm* form = control_->ParentForm();
    TWinControl* target = form->ActiveControl() != nullptr ? form->ActiveControl() : form;
    const Point origin = input::OriginInForm(*control_);
    handled = target->DoMouseWheel(shift, delta, {origin.x + p.x(), origin.y + p.y()});
  });
  return handled || UnusedWheel(event);
}

bool Native::Key(QKeyEvent* event) {
  if (NativeKey(event)) return true;
  TCustomForm* form = control_->ParentForm();
  if (form == nullptr) return true;
  const std::optional<uint16_t> vk = VirtualKeyOf(*event);
  TShiftState shift = ShiftOf(event->modifiers());
  if (event->key() == Qt::Key_Backtab) shift |= ssShift;
  const std::u32string typed = event->text().toStdU32String();
  const char32_t ch = typed.size() == 1 ? typed[0] : 0;
  const bool command = (shift & (ssCtrl | ssAlt)) != 0;
  TApplication& app = Application();
  const bool paste =
      (shift & ssCtrl) != 0 && (event->key() == Qt::Key_V || event->key() == Qt::Key_Insert);
  if (paste || (event->key() == Qt::Key_Insert && (shift & ssShift) != 0)) {
    // The model keeps its own clipboard; a paste takes the desktop's.
    app.SetClipboardText(FromQString(QGuiApplication::clipboard()->text()));
  }
  const std::string clip_before = app.ClipboardText();
  backend_.Dispatch([&] {
    if (ch >= 32 && ch != 127 && !command) {
      // A character the key types on the US layout goes as that key; any
      // other (another layout, a composed one) as the character itself.
      const auto us = vk ? kb::KeyChar(*vk, (shift & ssShift) != 0) : std::nullopt;
      if (vk && us && *us == ch) {
        input::PressKey(*form, *vk, shift);
      } else {
        input::TypeText(*form, CharToUtf8(ch));
      }
    } else if (vk) {
      input::PressKey(*form, *vk, shift);
    } else if (!typed.empty() && !command) {
      input::TypeText(*form, FromQString(event->text()));
    }
  });
  if (app.ClipboardText() != clip_before) {
    QGuiApplication::clipboard()->setText(ToQString(app.ClipboardText()));
  }
  return true;
}

void Native::ContextMenu(QObject*, const QPoint& global) {
  TControl* owner = control_;
  while (owner != nullptr && owner->PopupMenu() == nullptr) owner = owner->Parent();
  if (owner == nullptr) return;
  TPopupMenu* menu = owner->PopupMenu();
  bool shown = false;
  backend_.Dispatch([&] {
    if (!input::CanTakeInput(*owner)) return;
    menu->SetPopupComponent(control_);
    menu->Popup(global.x(), global.y());
    shown = true;
  });
  if (!shown || !MenuItemAlive(menu->Items())) return;
  auto* popup = new QMenu(widget_);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  FillMenu(*popup, *menu->Items());
  popup->popup(global);
}

bool Native::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (control_ == nullptr) {
    // A widget about to go: it takes no input any more.
    switch (type) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Close:
        event->ignore();
        return true;
      default:
        return false;
    }
  }
  switch (type) {
    case QEvent::MouseButtonPress:
      return MousePress(watched, static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
      return MouseRelease(watched, static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick:
      return MouseDoubleClick(watched, static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
      return MouseMove(watched, static_cast<QMouseEvent*>(event));
    case QEvent::Wheel:
      return Wheel(watched, static_cast<QWheelEvent*>(event));
    case QEvent::Enter:
      Enter(watched, static_cast<QEnterEvent*>(event)->position());
      return false;
    case QEvent::Leave:
      if (watched == widget_) backend_.LeaveLater(control_, widget_->isWindow());
      return false;
    case QEvent::KeyPress:
      return Key(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
      // The model has the whole stroke with the press.
      return true;
    case QEvent::ShortcutOverride:
      // Every key is the model's; Qt's shortcuts must not take it.
      event->accept();
      return true;
    case QEvent::InputMethod: {
      const QString commit = static_cast<QInputMethodEvent*>(event)->commitString();
      if (!commit.isEmpty()) {
        backend_.Dispatch([&] {
          TCustomForm* form = control_ != nullptr ? control_->ParentForm() : nullptr;
          if (form != nullptr) input::TypeText(*form, FromQString(commit));
        });
      }
      return true;
    }
    case QEvent::ContextMenu:
      ContextMenu(watched, static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    default:
      return watched == widget_ ? WindowEvent(event) : false;
  }
}

// ================================================================== kinds

namespace {

// A control of a class the backend has no widget for: a plain area that
// takes the mouse for the model.
class PlainNative : public Native {
 public:
  PlainNative(QtBackend& backend, TControl& control, QWidget* parent)
      : Native(backend, control, new PaintedWidget(parent)) {}

 protected:
  void SyncOwn() override { ApplyWindowColors(widget_, *control_); }
};

}  // namespace

// ========================================================== factory, windows

Native* CreateNative(QtBackend& backend, TControl& control, QWidget* parent) {
  // The files in the order their classes are tried.
  for (auto* create : {CreateFormNative, CreateEditNative, CreateListNative, CreateContainerNative,
                       CreateSimpleNative, CreateImageNative}) {
    if (Native* native = create(backend, control, parent)) return native;
  }
  return new PlainNative(backend, control, parent);
}

}  // namespace norv::ui::qt
