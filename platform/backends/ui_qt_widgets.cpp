// The widget of every control class of the ui model, and how each turns
// the user's input into the model's input calls. Each kind shows only what
// the model holds; a click, a key or a wheel turn goes to the model, which
// decides, and the widget shows the outcome at the next sync.

#include <QtWidgets/qdrawutil.h>

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QEnterEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeWidget>
#include <algorithm>

#include "platform/backends/ui_qt_p.h"
#include "platform/keyboard/keyboard.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/menus.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tree_view.h"
#include "platform/ui/user_input.h"

namespace norv::ui::qt {

namespace kb = norv::keyboard;

namespace {

// A widget that draws itself through its native.
class PaintedWidget : public QWidget {
 public:
  explicit PaintedWidget(QWidget* parent) : QWidget(parent) {}
  std::function<void(QPainter&)> painter;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!painter) return;
    QPainter p(this);
    painter(p);
  }
};

// The style's palette for the widget with the model's colours on top;
// system colours keep the style's.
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

QString Lines(const std::vector<std::string>& lines) {
  QStringList out;
  for (const std::string& line : lines) out << WithoutAccelerators(ToQString(line));
  return out.join(u'\n');
}

QIcon ImageListIcon(const TImageList* images, int index) {
  if (images == nullptr || index < 0 || index >= images->Count()) return {};
  const QPixmap pixmap = BitmapPixmap(images->Image(index));
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QIcon ColorSwatch(TColor color) {
  QPixmap swatch(16, 12);
  swatch.fill(ToQColor(color));
  QPainter p(&swatch);
  p.setPen(QColor(96, 96, 96));
  p.drawRect(0, 0, 15, 11);
  return QIcon(swatch);
}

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

// ------------------------------------------------------------------- form

class FormNative : public Native {
 public:
  FormNative(QtBackend& backend, TCustomForm& form) : Native(backend, form, new QWidget(nullptr)) {
    widget_->setAttribute(Qt::WA_DeleteOnClose, false);
    widget_->setWindowFlags(Flags());
  }

  TCustomForm& Form() const { return *static_cast<TCustomForm*>(control_); }

  void Show() {
    Sync();
    TCustomForm& f = Form();
    const Qt::WindowModality modality = f.IsModal() ? Qt::ApplicationModal : Qt::NonModal;
    if (widget_->windowModality() != modality) widget_->setWindowModality(modality);
    switch (f.Position()) {
      case TPosition::poScreenCenter:
      case TPosition::poDesktopCenter:
      case TPosition::poMainFormCenter:
      case TPosition::poOwnerFormCenter: {
        // The model centres on its own idea of the screen; here is the real one.
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen != nullptr) {
          const QRect area = screen->availableGeometry();
          const int x = area.x() + (area.width() - f.Width()) / 2;
          const int y = area.y() + (area.height() - f.Height()) / 2;
          if (x != f.Left() || y != f.Top()) f.SetBounds(x, y, f.Width(), f.Height());
        }
        break;
      }
      case TPosition::poDesigned:
      case TPosition::poDefault:
        break;
    }
    widget_->move(f.Left(), f.Top());
    widget_->show();
    // The offscreen platform has no stacking of windows to change.
    if (!backend_.Offscreen()) widget_->raise();
    widget_->activateWindow();
    shown_ = true;
  }

  void HideNow() {
    shown_ = false;
    widget_->hide();
    if (widget_->windowModality() != Qt::NonModal) widget_->setWindowModality(Qt::NonModal);
  }

  QImage Render() const {
    const QPixmap client = widget_->grab();
    const TCustomForm& f = Form();
    const bool frameless = f.BorderStyle() == TFormBorderStyle::bsNone;
    const bool tool = (f.WindowExStyle() & kWsExToolWindow) != 0 ||
                      f.BorderStyle() == TFormBorderStyle::bsToolWindow ||
                      f.BorderStyle() == TFormBorderStyle::bsSizeToolWin;
    const int border = frameless ? 0 : 1;
    const int bar = frameless ? 0 : (tool ? 22 : 26);
    QImage out(client.width() + 2 * border, client.height() + bar + 2 * border,
               QImage::Format_ARGB32);
    out.fill(QColor(122, 122, 122));
    QPainter p(&out);
    if (bar > 0) {
      const QRect title(border, border, client.width(), bar);
      p.fillRect(title, QColor(222, 225, 230));
      p.setPen(QColor(190, 193, 198));
      p.drawLine(title.bottomLeft(), title.bottomRight());
      QFont font = QApplication::font();
      font.setPixelSize(tool ? 12 : 13);
      p.setFont(font);
      p.setPen(QColor(30, 30, 30));
      int right = title.right();
      if ((f.BorderIcons() & biSystemMenu) != 0) {
        // The close box.
        const int s = bar / 3;
        const QPoint c(title.right() - bar / 2, title.center().y());
        QPen pen(QColor(60, 60, 60));
        pen.setWidthF(1.5);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(pen);
        p.drawLine(c + QPoint(-s / 2, -s / 2), c + QPoint(s / 2, s / 2));
        p.drawLine(c + QPoint(-s / 2, s / 2), c + QPoint(s / 2, -s / 2));
        p.restore();
        right -= bar;
      }
      const QRect text_area(title.left() + 8, title.top(), right - title.left() - 8, bar);
      p.drawText(
          text_area, Qt::AlignVCenter | Qt::AlignLeft,
          p.fontMetrics().elidedText(widget_->windowTitle(), Qt::ElideRight, text_area.width()));
    }
    p.drawPixmap(border, border + bar, client);
    return out;
  }

 protected:
  void SyncOwn() override {
    TCustomForm& f = Form();
    const QString title = ToQString(f.Caption());
    if (widget_->windowTitle() != title) widget_->setWindowTitle(title);
    const Qt::WindowFlags flags = Flags();
    if (widget_->windowFlags() != flags) {
      const bool visible = widget_->isVisible();
      widget_->setWindowFlags(flags);
      if (visible) widget_->show();
    }
    const QSize client(f.ClientWidth(), f.ClientHeight());
    if (Sizeable()) {
      if (widget_->minimumSize() != QSize(0, 0)) widget_->setMinimumSize(0, 0);
      if (widget_->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
        widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      }
      if (widget_->size() != client) widget_->resize(client);
    } else if (widget_->minimumSize() != client || widget_->maximumSize() != client ||
               widget_->size() != client) {
      widget_->setFixedSize(client);
    }
    if (shown_ && widget_->isVisible() && widget_->pos() != QPoint(f.Left(), f.Top())) {
      widget_->move(f.Left(), f.Top());
    }
    ApplyColors(widget_, f.Color(), QPalette::Window, f.Font()->Color(), QPalette::WindowText,
                OwnColor(f.Color()));
  }

  bool WindowEvent(QEvent* event) override {
    switch (event->type()) {
      case QEvent::Close:
        // The close box: the model decides whether the form closes.
        event->ignore();
        backend_.Dispatch([&] {
          if (control_ != nullptr) input::CloseBox(Form());
        });
        return true;
      case QEvent::WindowActivate:
        backend_.Dispatch([&] {
          if (control_ == nullptr) return;
          TCustomForm& f = Form();
          TApplication& app = Application();
          TCustomForm* modal = app.TopModalForm();
          if (f.Visible() && app.ActiveForm() != &f && (modal == nullptr || modal == &f))
            f.SetFocus();
        });
        return false;
      case QEvent::Move:
        if (event->spontaneous() && shown_ && widget_->isVisible()) {
          const QPoint p = widget_->pos();
          backend_.Dispatch([&] {
            TCustomForm& f = Form();
            if (control_ != nullptr && p != QPoint(f.Left(), f.Top())) {
              f.SetBounds(p.x(), p.y(), f.Width(), f.Height());
            }
          });
        }
        return false;
      case QEvent::Resize:
        if (event->spontaneous() && Sizeable() && widget_->isVisible()) {
          const QSize s = widget_->size();
          backend_.Dispatch([&] {
            TCustomForm& f = Form();
            if (control_ == nullptr || s == QSize(f.ClientWidth(), f.ClientHeight())) return;
            const FormFrame frame = FrameOf(f.BorderStyle());
            f.SetBounds(f.Left(), f.Top(), s.width() + frame.left + frame.right,
                        s.height() + frame.top + frame.bottom);
          });
        }
        return false;
      default:
        return false;
    }
  }

 private:
  bool Sizeable() const {
    const TFormBorderStyle s = Form().BorderStyle();
    return s == TFormBorderStyle::bsSizeable || s == TFormBorderStyle::bsSizeToolWin;
  }

  Qt::WindowFlags Flags() const {
    const TCustomForm& f = Form();
    const TFormBorderStyle style = f.BorderStyle();
    const bool tool = (f.WindowExStyle() & kWsExToolWindow) != 0 ||
                      style == TFormBorderStyle::bsToolWindow ||
                      style == TFormBorderStyle::bsSizeToolWin;
    Qt::WindowFlags flags =
        tool ? Qt::Tool : (style == TFormBorderStyle::bsDialog ? Qt::Dialog : Qt::Window);
    if (style == TFormBorderStyle::bsNone) {
      flags |= Qt::FramelessWindowHint;
    } else {
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      const TBorderIcons icons = f.BorderIcons();
      if ((icons & biSystemMenu) != 0)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      const bool plain = !tool && style != TFormBorderStyle::bsDialog;
      if (plain && (icons & biMinimize) != 0) flags |= Qt::WindowMinimizeButtonHint;
      if (plain && (icons & biMaximize) != 0 && Sizeable()) flags |= Qt::WindowMaximizeButtonHint;
    }
    if (f.FormStyle() == TFormStyle::fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
    return flags;
  }

  bool shown_ = false;
};

// ------------------------------------------------------------------- edit

class EditNative : public Native {
 public:
  EditNative(QtBackend& backend, TCustomEdit& edit, QWidget* parent)
      : Native(backend, edit, new QLineEdit(parent)) {
    QLineEdit* line = Line();
    // Text enters only through the model: no drops (the native menu never
    // opens, the filter takes the context-menu event for the model's menu).
    line->setAcceptDrops(false);
    line->setDragEnabled(false);
    connect(line, &QLineEdit::selectionChanged, this, [this] { ReadSelection(); });
    connect(line, &QLineEdit::cursorPositionChanged, this, [this] { ReadSelection(); });
  }

  // The edit's 3-D border.
  QPoint ClientOffset() const override { return {2, 2}; }

 protected:
  void SyncOwn() override {
    TCustomEdit& e = Edit();
    QLineEdit* line = Line();
    const QString text = ToQString(e.Text());
    if (line->text() != text) line->setText(text);
    if (line->isReadOnly() != e.ReadOnly()) line->setReadOnly(e.ReadOnly());
    const int start = Utf16Position(text, e.SelStart());
    const int end = Utf16Position(text, e.SelStart() + e.SelLength());
    if (end > start) {
      if (line->selectionStart() != start || line->selectionLength() != end - start) {
        line->setSelection(start, end - start);
      }
    } else {
      if (line->hasSelectedText()) line->deselect();
      if (line->cursorPosition() != start) line->setCursorPosition(start);
    }
    // The text rectangle a class narrowed (a spin edit's buttons).
    const Rect r = e.EditRect();
    const int right = r.right > r.left ? std::max(0, e.ClientWidth() - r.right) : 0;
    if (line->textMargins().right() != right) line->setTextMargins(0, 0, right, 0);
    ApplyColors(line, e.Color(), QPalette::Base, e.Font()->Color(), QPalette::Text, false);
  }

  bool MousePress(QObject* watched, QMouseEvent* event) override {
    RawDown(watched, event);
    // A middle click would paste the desktop's selection past the model.
    return event->button() == Qt::MiddleButton;
  }
  bool MouseRelease(QObject* watched, QMouseEvent* event) override {
    RawUp(watched, event);
    return event->button() == Qt::MiddleButton;
  }
  bool MouseMove(QObject* watched, QMouseEvent* event) override {
    RawMove(watched, event);
    return false;
  }
  bool MouseDoubleClick(QObject* watched, QMouseEvent* event) override {
    Native::MouseDoubleClick(watched, event);
    return event->button() == Qt::MiddleButton;
  }

 private:
  TCustomEdit& Edit() const { return *static_cast<TCustomEdit*>(control_); }
  QLineEdit* Line() const { return static_cast<QLineEdit*>(widget_); }

  // Where a click or a drag put the caret and the selection.
  void ReadSelection() {
    if (syncing_ || control_ == nullptr) return;
    QLineEdit* line = Line();
    const QString text = line->text();
    if (FromQString(text) != Edit().Text()) return;
    int start = line->cursorPosition();
    int length = 0;
    if (line->hasSelectedText()) {
      start = line->selectionStart();
      length = line->selectionLength();
    }
    const int cp_start = CodePointPosition(text, start);
    const int cp_end = CodePointPosition(text, start + length);
    Edit().SetSelStart(cp_start);
    Edit().SetSelLength(cp_end - cp_start);
  }
};

// -------------------------------------------------------------- combo box

class ComboNative : public Native {
 public:
  ComboNative(QtBackend& backend, TCustomComboBox& combo, QWidget* parent)
      : Native(backend, combo, new QComboBox(parent)) {
    QComboBox* box = Box();
    box->setInsertPolicy(QComboBox::NoInsert);
    connect(box, &QComboBox::activated, this, [this](int index) {
      if (syncing_ || control_ == nullptr) return;
      backend_.Dispatch(
          [&] {
            if (control_ != nullptr) input::Select(*control_, index);
          },
          false);
    });
  }

 protected:
  void SyncOwn() override {
    TCustomComboBox& c = Combo();
    QComboBox* box = Box();
    const bool editable =
        c.Style() == TComboBoxStyle::csDropDown || c.Style() == TComboBoxStyle::csSimple;
    if (box->isEditable() != editable) {
      box->setEditable(editable);
      if (QLineEdit* line = box->lineEdit()) {
        line->setAcceptDrops(false);
        Watch(line);
      }
    }
    const TStrings& items = *c.Items();
    bool same = box->count() == items.Count();
    for (int i = 0; same && i < items.Count(); ++i) same = box->itemText(i) == ToQString(items[i]);
    auto* colors = dynamic_cast<TColorBox*>(&c);
    auto* ex = dynamic_cast<TComboBoxEx*>(&c);
    if (!same || colors != nullptr || ex != nullptr) {
      if (!same) {
        box->clear();
        for (int i = 0; i < items.Count(); ++i) box->addItem(ToQString(items[i]));
      }
      for (int i = 0; i < items.Count(); ++i) {
        if (colors != nullptr) box->setItemIcon(i, ColorSwatch(colors->Colors(i)));
        if (ex != nullptr)
          box->setItemIcon(i, ImageListIcon(ex->Images(), static_cast<int>(items.Data(i))));
      }
    }
    if (box->currentIndex() != c.ItemIndex()) box->setCurrentIndex(c.ItemIndex());
    if (editable && box->lineEdit() != nullptr) {
      const QString text = ToQString(c.Text());
      if (box->lineEdit()->text() != text) box->lineEdit()->setText(text);
    }
    ApplyColors(box, c.Color(), QPalette::Base, c.Font()->Color(), QPalette::Text, false);
  }

  // The drop-down takes the mouse once it opens: the model gets the whole
  // click at the press.
  bool MousePress(QObject* watched, QMouseEvent* event) override {
    RawDown(watched, event);
    RawUp(watched, event);
    return event->button() != Qt::LeftButton;
  }
  bool MouseRelease(QObject*, QMouseEvent*) override { return false; }
  bool MouseMove(QObject* watched, QMouseEvent* event) override {
    RawMove(watched, event);
    return false;
  }
  bool MouseDoubleClick(QObject* watched, QMouseEvent* event) override {
    Native::MouseDoubleClick(watched, event);
    return false;
  }
  bool NativeKey(QKeyEvent* event) override {
    const bool alt = (event->modifiers() & Qt::AltModifier) != 0;
    if (event->key() == Qt::Key_F4 ||
        (alt && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up))) {
      if (control_ != nullptr && input::CanTakeInput(*control_)) Box()->showPopup();
      return true;
    }
    return false;
  }

 private:
  TCustomComboBox& Combo() const { return *static_cast<TCustomComboBox*>(control_); }
  QComboBox* Box() const { return static_cast<QComboBox*>(widget_); }
};

// ---------------------------------------------- list box, check list box

// Where the style draws the check box of a row of an item view.
QRect CheckIndicatorRect(const QAbstractItemView& view, const QRect& row, const QString& text,
                         bool icon) {
  QStyleOptionViewItem option;
  option.initFrom(view.viewport());
  option.rect = row;
  option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  if (icon) option.features |= QStyleOptionViewItem::HasDecoration;
  option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(16, 16);
  option.text = text;
  option.font = view.font();
  option.fontMetrics = QFontMetrics(view.font());
  return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
}

class ListBoxNative : public Native {
 public:
  ListBoxNative(QtBackend& backend, TCustomListBox& list, QWidget* parent)
      : Native(backend, list, new QListWidget(parent)) {
    QListWidget* view = View();
    view->setUniformItemSizes(true);
    Watch(view->viewport());
    connect(view, &QListWidget::itemSelectionChanged, this, [this] {
      if (syncing_ || control_ == nullptr || !List().MultiSelect()) return;
      for (int i = 0; i < View()->count() && i < List().Items()->Count(); ++i) {
        List().SetSelected(i, View()->item(i)->isSelected());
      }
    });
  }

 protected:
  void SyncOwn() override {
    TCustomListBox& l = List();
    QListWidget* view = View();
    auto* checks = dynamic_cast<TCheckListBox*>(&l);
    const auto mode =
        l.MultiSelect() ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    if (view->selectionMode() != mode) view->setSelectionMode(mode);
    const TStrings& items = *l.Items();
    if (view->count() != items.Count()) {
      view->clear();
      for (int i = 0; i < items.Count(); ++i) {
        auto* item = new QListWidgetItem(view);
        // The model ticks the boxes; the view only shows them.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      }
    }
    for (int i = 0; i < items.Count(); ++i) {
      QListWidgetItem* item = view->item(i);
      const QString text = ToQString(items[i]);
      if (item->text() != text) item->setText(text);
      if (checks != nullptr) {
        const Qt::CheckState state = checks->Checked(i) ? Qt::Checked : Qt::Unchecked;
        if (item->data(Qt::CheckStateRole).isNull() || item->checkState() != state)
          item->setCheckState(state);
      }
      if (item->isSelected() != l.Selected(i)) item->setSelected(l.Selected(i));
    }
    if (view->currentRow() != l.ItemIndex()) {
      view->setCurrentRow(l.ItemIndex(), QItemSelectionModel::NoUpdate);
    }
    ApplyColors(view, l.Color(), QPalette::Base, l.Font()->Color(), QPalette::Text, false);
  }

  // A press on an entry's check box ticks it; on an entry, chooses it (the
  // model's click). The native list only shows the press.
  bool MousePress(QObject* watched, QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || watched != View()->viewport()) return false;
    const QPoint p = event->position().toPoint();
    const int row = View()->indexAt(p).row();
    if (row < 0) return false;
    auto* checks = dynamic_cast<TCheckListBox*>(control_);
    const bool on_check = checks != nullptr && OnCheck(row, p);
    backend_.Dispatch([&] {
      if (control_ == nullptr || row >= List().Items()->Count()) return;
      if (on_check) input::CheckItem(*control_, row, !checks->Checked(row));
      if (control_ != nullptr) input::Select(*control_, row);
    });
    return false;
  }
  bool MouseRelease(QObject*, QMouseEvent*) override { return false; }
  bool MouseMove(QObject*, QMouseEvent*) override { return false; }
  bool MouseDoubleClick(QObject* watched, QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) {
      backend_.Dispatch([&] {
        if (control_ != nullptr && input::CanTakeInput(*control_)) control_->DblClick();
      });
    }
    // A second press on a check box ticks it again.
    return MousePress(watched, event);
  }
  bool UnusedWheel(QWheelEvent*) override { return false; }

 private:
  TCustomListBox& List() const { return *static_cast<TCustomListBox*>(control_); }
  QListWidget* View() const { return static_cast<QListWidget*>(widget_); }
  bool OnCheck(int row, QPoint p) const {
    QListWidgetItem* item = View()->item(row);
    return CheckIndicatorRect(*View(), View()->visualItemRect(item), item->text(), false)
        .contains(p);
  }
};

// ---------------------------------------------------- list view, tree view

class ListViewNative : public Native {
 public:
  ListViewNative(QtBackend& backend, TListView& list, QWidget* parent)
      : Native(backend, list, new QTreeWidget(parent)) {
    QTreeWidget* view = View();
    view->setRootIsDecorated(false);
    view->setIndentation(0);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->header()->setSectionsMovable(false);
    view->header()->setStretchLastSection(false);
    view->setIconSize(QSize(16, 16));
    Watch(view->viewport());
  }

 protected:
  void SyncOwn() override {
    TListView& m = Model();
    QTreeWidget* view = View();
    const bool report = m.ViewStyle() == TViewStyle::vsReport;
    // What the rows show, to know when they must be built again.
    std::vector<std::string> shape;
    shape.push_back(report ? "report" : "list");
    shape.push_back(m.Checkboxes() ? "checks" : "");
    for (int i = 0; i < m.Columns()->Count(); ++i) {
      shape.push_back(m.Columns()->Items(i)->Caption());
      shape.push_back(std::to_string(m.Columns()->Items(i)->Width()));
    }
    for (int i = 0; i < m.Items()->Count(); ++i) {
      const TListItem* item = m.Items()->Item(i);
      shape.push_back(item->Caption());
      shape.push_back(item->SubItems()->Text());
      shape.push_back(std::to_string(item->ImageIndex()) + (item->Checked() ? "+" : "-"));
    }
    const TImageList* images = m.SmallImages();
    if (shape != shape_ || images != images_) {
      shape_ = shape;
      images_ = images;
      view->clear();
      const int columns = report ? std::max(1, m.Columns()->Count()) : 1;
      view->setColumnCount(columns);
      QStringList headers;
      for (int i = 0; i < columns; ++i) {
        headers << (i < m.Columns()->Count() ? ToQString(m.Columns()->Items(i)->Caption())
                                             : QString());
      }
      view->setHeaderLabels(headers);
      view->setHeaderHidden(!report);
      for (int i = 0; i < m.Items()->Count(); ++i) {
        const TListItem* model_item = m.Items()->Item(i);
        auto* item = new QTreeWidgetItem(view);
        item->setText(0, ToQString(model_item->Caption()));
        for (int s = 0; s < model_item->SubItems()->Count() && s + 1 < columns; ++s) {
          item->setText(s + 1, ToQString((*model_item->SubItems())[s]));
        }
        // The model ticks the boxes; the view only shows them.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (m.Checkboxes())
          item->setCheckState(0, model_item->Checked() ? Qt::Checked : Qt::Unchecked);
        const QIcon icon = ImageListIcon(images, model_item->ImageIndex());
        if (!icon.isNull()) item->setIcon(0, icon);
      }
    }
    if (report) {
      for (int i = 0; i < m.Columns()->Count(); ++i) {
        if (view->columnWidth(i) != m.Columns()->Items(i)->Width()) {
          view->setColumnWidth(i, m.Columns()->Items(i)->Width());
        }
      }
    } else if (view->columnWidth(0) != view->viewport()->width()) {
      view->setColumnWidth(0, view->viewport()->width());
    }
    for (int i = 0; i < m.Items()->Count() && i < view->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = view->topLevelItem(i);
      const bool selected = m.Items()->Item(i)->Selected();
      if (item->isSelected() != selected) item->setSelected(selected);
    }
    const int index = m.ItemIndex();
    if (index >= 0 && index < view->topLevelItemCount() &&
        view->currentItem() != view->topLevelItem(index)) {
      view->setCurrentItem(view->topLevelItem(index), 0, QItemSelectionModel::NoUpdate);
    }
    ApplyColors(view, m.Color(), QPalette::Base, m.Font()->Color(), QPalette::Text, false);
  }

  // A press on a row chooses it; a press on its check box ticks it and
  // leaves the choice alone.
  bool MousePress(QObject* watched, QMouseEvent* event) override {
    RawDown(watched, event);
    if (event->button() != Qt::LeftButton || watched != View()->viewport()) return false;
    const QPoint p = event->position().toPoint();
    QTreeWidgetItem* item = View()->itemAt(p);
    if (item == nullptr) return false;
    const int row = View()->indexOfTopLevelItem(item);
    if (OnCheck(item, p)) {
      backend_.Dispatch([&] {
        if (control_ != nullptr && row >= 0 && row < Model().Items()->Count()) {
          input::CheckItem(*control_, row, !Model().Items()->Item(row)->Checked());
        }
      });
      return true;
    }
    backend_.Dispatch([&] {
      if (control_ != nullptr && row >= 0) input::Select(*control_, row);
    });
    return false;
  }
  bool MouseRelease(QObject* watched, QMouseEvent* event) override {
    RawUp(watched, event);
    return false;
  }
  bool MouseMove(QObject* watched, QMouseEvent* event) override {
    RawMove(watched, event);
    return false;
  }
  bool MouseDoubleClick(QObject* watched, QMouseEvent* event) override {
    if (watched == View()->viewport() && event->button() == Qt::LeftButton) {
      QTreeWidgetItem* item = View()->itemAt(event->position().toPoint());
      // A second press on a check box ticks it again.
      if (item != nullptr && OnCheck(item, event->position().toPoint()))
        return MousePress(watched, event);
    }
    Native::MouseDoubleClick(watched, event);
    return false;
  }
  bool UnusedWheel(QWheelEvent*) override { return false; }

 private:
  TListView& Model() const { return *static_cast<TListView*>(control_); }
  QTreeWidget* View() const { return static_cast<QTreeWidget*>(widget_); }
  bool OnCheck(QTreeWidgetItem* item, QPoint p) const {
    if (!Model().Checkboxes()) return false;
    QRect row = View()->visualItemRect(item);
    row.setWidth(View()->columnWidth(0));
    return CheckIndicatorRect(*View(), row, item->text(0), !item->icon(0).isNull()).contains(p);
  }

  std::vector<std::string> shape_;
  const TImageList* images_ = nullptr;
};

class TreeNative : public Native {
 public:
  TreeNative(QtBackend& backend, TTreeView& tree, QWidget* parent)
      : Native(backend, tree, new QTreeWidget(parent)) {
    QTreeWidget* view = View();
    view->setHeaderHidden(true);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    Watch(view->viewport());
    connect(view, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { Expanded(item, true); });
    connect(view, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { Expanded(item, false); });
  }

 protected:
  void SyncOwn() override {
    TTreeView& t = Tree();
    QTreeWidget* view = View();
    const std::vector<TTreeNode*> nodes = t.Items()->Flat();
    std::vector<std::string> shape;
    for (const TTreeNode* node : nodes) {
      int depth = 0;
      for (const TTreeNode* p = node->Parent(); p != nullptr; p = p->Parent()) ++depth;
      shape.push_back(std::to_string(depth) + ":" + std::to_string(node->ImageIndex()) + ":" +
                      node->Text());
    }
    if (shape != shape_ || t.Images() != images_) {
      shape_ = shape;
      images_ = t.Images();
      view->clear();
      items_.clear();
      std::map<const TTreeNode*, QTreeWidgetItem*> made;
      for (size_t i = 0; i < nodes.size(); ++i) {
        const TTreeNode* node = nodes[i];
        QTreeWidgetItem* item = node->Parent() == nullptr
                                    ? new QTreeWidgetItem(view)
                                    : new QTreeWidgetItem(made[node->Parent()]);
        item->setText(0, ToQString(node->Text()));
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        const QIcon icon = ImageListIcon(images_, node->ImageIndex());
        if (!icon.isNull()) item->setIcon(0, icon);
        made[node] = item;
        items_.push_back(item);
      }
    }
    for (size_t i = 0; i < nodes.size() && i < items_.size(); ++i) {
      if (items_[i]->isExpanded() != nodes[i]->Expanded())
        items_[i]->setExpanded(nodes[i]->Expanded());
      const bool selected = nodes[i] == t.Selected();
      if (items_[i]->isSelected() != selected) items_[i]->setSelected(selected);
    }
    ApplyColors(view, t.Color(), QPalette::Base, t.Font()->Color(), QPalette::Text, false);
  }

  bool MousePress(QObject* watched, QMouseEvent* event) override {
    RawDown(watched, event);
    if (event->button() != Qt::LeftButton || watched != View()->viewport()) return false;
    const QPoint p = event->position().toPoint();
    QTreeWidgetItem* item = View()->itemAt(p);
    // A press left of the text is on the branch mark, which opens the node.
    if (item == nullptr || p.x() < View()->visualItemRect(item).left()) return false;
    const int index = item->data(0, Qt::UserRole).toInt();
    backend_.Dispatch([&] {
      if (control_ != nullptr) input::Select(*control_, index);
    });
    return false;
  }
  bool MouseRelease(QObject* watched, QMouseEvent* event) override {
    RawUp(watched, event);
    return false;
  }
  bool MouseMove(QObject* watched, QMouseEvent* event) override {
    RawMove(watched, event);
    return false;
  }
  bool MouseDoubleClick(QObject* watched, QMouseEvent* event) override {
    Native::MouseDoubleClick(watched, event);
    return false;
  }
  bool UnusedWheel(QWheelEvent*) override { return false; }

 private:
  TTreeView& Tree() const { return *static_cast<TTreeView*>(control_); }
  QTreeWidget* View() const { return static_cast<QTreeWidget*>(widget_); }

  void Expanded(QTreeWidgetItem* item, bool expanded) {
    if (syncing_ || control_ == nullptr) return;
    const int index = item->data(0, Qt::UserRole).toInt();
    const std::vector<TTreeNode*> nodes = Tree().Items()->Flat();
    if (index >= 0 && index < static_cast<int>(nodes.size()))
      nodes[static_cast<size_t>(index)]->SetExpanded(expanded);
  }

  std::vector<std::string> shape_;
  const TImageList* images_ = nullptr;
  std::vector<QTreeWidgetItem*> items_;
};

// ------------------------------------------------- page control, tab sheet

class PageControlNative : public Native {
 public:
  PageControlNative(QtBackend& backend, TPageControl& pages, QWidget* parent)
      : Native(backend, pages, new PaintedWidget(parent)), tabs_(new QTabBar(widget_)) {
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setFocusPolicy(Qt::NoFocus);
    Watch(tabs_);
    static_cast<PaintedWidget*>(widget_)->painter = [this](QPainter& p) { Paint(p); };
  }

  void Restacked() override { tabs_->raise(); }

 protected:
  void SyncOwn() override {
    TPageControl& pc = Pages();
    while (tabs_->count() > pc.PageCount()) tabs_->removeTab(tabs_->count() - 1);
    while (tabs_->count() < pc.PageCount()) tabs_->addTab(QString());
    for (int i = 0; i < pc.PageCount(); ++i) {
      const TTabSheet* page = pc.Pages(i);
      const QString caption = ToQString(page->Caption());
      if (tabs_->tabText(i) != caption) tabs_->setTabText(i, caption);
      if (tabs_->isTabVisible(i) != page->TabVisible()) tabs_->setTabVisible(i, page->TabVisible());
    }
    const int active = pc.ActivePageIndex();
    if (active >= 0 && tabs_->currentIndex() != active) tabs_->setCurrentIndex(active);
    if (tabs_->font() != widget_->font()) tabs_->setFont(widget_->font());
    const Rect display = pc.DisplayRect();
    const int height = std::min(tabs_->sizeHint().height(), display.top);
    const int width = std::min(tabs_->sizeHint().width(), std::max(0, pc.Width() - 4));
    const QRect bar(2, std::max(0, display.top - 1 - height), width, height);
    if (tabs_->geometry() != bar) tabs_->setGeometry(bar);
    widget_->update();
  }

  bool MousePress(QObject* watched, QMouseEvent* event) override {
    if (watched != tabs_) return Native::MousePress(watched, event);
    const int index = tabs_->tabAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0) {
      backend_.Dispatch([&] {
        if (control_ != nullptr) input::Select(*control_, index);
      });
    }
    return true;
  }
  bool MouseRelease(QObject* watched, QMouseEvent* event) override {
    return watched != tabs_ ? Native::MouseRelease(watched, event) : true;
  }
  bool MouseMove(QObject* watched, QMouseEvent* event) override {
    return watched != tabs_ ? Native::MouseMove(watched, event) : true;
  }
  bool MouseDoubleClick(QObject* watched, QMouseEvent* event) override {
    return watched != tabs_ ? Native::MouseDoubleClick(watched, event) : true;
  }

 private:
  TPageControl& Pages() const { return *static_cast<TPageControl*>(control_); }

  void Paint(QPainter& p) {
    if (control_ == nullptr) return;
    const Rect display = Pages().DisplayRect();
    QStyleOptionTabWidgetFrame option;
    option.initFrom(widget_);
    option.shape = QTabBar::RoundedNorth;
    option.rect = QRect(0, display.top - 2, widget_->width(), widget_->height() - display.top + 2);
    option.tabBarSize = tabs_->size();
    option.tabBarRect = tabs_->geometry();
    if (tabs_->currentIndex() >= 0) {
      option.selectedTabRect = tabs_->tabRect(tabs_->currentIndex()).translated(tabs_->pos());
    }
    widget_->style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &p, widget_);
  }

  QTabBar* tabs_;
};

class TabSheetNative : public Native {
 public:
  TabSheetNative(QtBackend& backend, TTabSheet& sheet, QWidget* parent)
      : Native(backend, sheet, new PaintedWidget(parent)) {}

 protected:
  void SyncOwn() override {
    ApplyColors(widget_, control_->Color(), QPalette::Window, control_->Font()->Color(),
                QPalette::WindowText, OwnColor(control_->Color()));
  }
};

// ----------------------------------------------------- group box and panel

class GroupBoxNative : public Native {
 public:
  GroupBoxNative(QtBackend& backend, TGroupBox& box, QWidget* parent)
      : Native(backend, box, new QGroupBox(parent)) {}

 protected:
  void SyncOwn() override {
    auto* box = static_cast<QGroupBox*>(widget_);
    const QString title = ToQString(control_->Caption());
    if (box->title() != title) box->setTitle(title);
    ApplyColors(box, control_->Color(), QPalette::Window, control_->Font()->Color(),
                QPalette::WindowText, OwnColor(control_->Color()));
  }
};

class PanelNative : public Native {
 public:
  PanelNative(QtBackend& backend, TPanel& panel, QWidget* parent)
      : Native(backend, panel, new PaintedWidget(parent)) {
    static_cast<PaintedWidget*>(widget_)->painter = [this](QPainter& p) { Paint(p); };
  }

 protected:
  void SyncOwn() override {
    ApplyColors(widget_, control_->Color(), QPalette::Window, control_->Font()->Color(),
                QPalette::WindowText, OwnColor(control_->Color()));
    widget_->update();
  }

 private:
  void Paint(QPainter& p) {
    if (control_ == nullptr) return;
    const auto& panel = *static_cast<TPanel*>(control_);
    QRect r = widget_->rect();
    const QPalette& palette = widget_->palette();
    for (TPanelBevel bevel : {panel.BevelOuter(), panel.BevelInner()}) {
      if (bevel == TPanelBevel::bvNone) continue;
      if (bevel != TPanelBevel::bvSpace) {
        qDrawShadePanel(&p, r, palette, bevel == TPanelBevel::bvLowered, 1);
      }
      r.adjust(1, 1, -1, -1);
    }
    const QString caption = WithoutAccelerators(ToQString(panel.Caption()));
    if (!caption.isEmpty()) {
      p.setPen(palette.color(widget_->isEnabled() ? QPalette::Active : QPalette::Disabled,
                             QPalette::WindowText));
      p.drawText(r, Qt::AlignCenter,
                 p.fontMetrics().elidedText(caption, Qt::ElideRight, r.width()));
    }
  }
};

// --------------------------------------------------------------- scroll box

class ScrollBoxNative : public Native {
 public:
  ScrollBoxNative(QtBackend& backend, TScrollBox& box, QWidget* parent)
      : Native(backend, box, new PaintedWidget(parent)),
        horz_(new QScrollBar(Qt::Horizontal, widget_)),
        vert_(new QScrollBar(Qt::Vertical, widget_)) {
    horz_->hide();
    vert_->hide();
    static_cast<PaintedWidget*>(widget_)->painter = [this](QPainter& p) {
      qDrawShadePanel(&p, widget_->rect(), widget_->palette(), true, 1);
    };
    connect(horz_, &QScrollBar::valueChanged, this, [this](int v) { Scrolled(false, v); });
    connect(vert_, &QScrollBar::valueChanged, this, [this](int v) { Scrolled(true, v); });
  }

  void Restacked() override {
    horz_->raise();
    vert_->raise();
  }

 protected:
  void SyncOwn() override {
    TScrollBox& box = Box();
    const int extent = widget_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget_);
    const int h_range = std::max(0, box.HorzScrollBar().Range() - box.ClientWidth());
    const int v_range = std::max(0, box.VertScrollBar().Range() - box.ClientHeight());
    const bool h_shown = h_range > 0 && box.HorzScrollBar().Visible();
    const bool v_shown = v_range > 0 && box.VertScrollBar().Visible();
    const int w = widget_->width();
    const int h = widget_->height();
    horz_->setGeometry(0, h - extent, w - (v_shown ? extent : 0), extent);
    vert_->setGeometry(w - extent, 0, extent, h - (h_shown ? extent : 0));
    horz_->setRange(0, h_range);
    horz_->setPageStep(std::max(1, box.ClientWidth()));
    horz_->setValue(box.HorzScrollBar().Position());
    vert_->setRange(0, v_range);
    vert_->setPageStep(std::max(1, box.ClientHeight()));
    vert_->setValue(box.VertScrollBar().Position());
    horz_->setVisible(h_shown);
    vert_->setVisible(v_shown);
    ApplyColors(widget_, box.Color(), QPalette::Window, box.Font()->Color(), QPalette::WindowText,
                OwnColor(box.Color()));
  }

  bool UnusedWheel(QWheelEvent* event) override {
    if (vert_->isVisible()) QCoreApplication::sendEvent(vert_, event);
    return true;
  }

 private:
  TScrollBox& Box() const { return *static_cast<TScrollBox*>(control_); }

  void Scrolled(bool vertical, int value) {
    if (syncing_ || control_ == nullptr) return;
    backend_.Dispatch(
        [&] {
          if (control_ == nullptr) return;
          (vertical ? Box().VertScrollBar() : Box().HorzScrollBar()).SetPosition(value);
        },
        false);
  }

  QScrollBar* horz_;
  QScrollBar* vert_;
};

// ------------------------------------------------------------ progress bar

class ProgressNative : public Native {
 public:
  ProgressNative(QtBackend& backend, TProgressBar& bar, QWidget* parent)
      : Native(backend, bar, new QProgressBar(parent)) {
    static_cast<QProgressBar*>(widget_)->setTextVisible(false);
  }

 protected:
  void SyncOwn() override {
    auto& bar = *static_cast<TProgressBar*>(control_);
    auto* native = static_cast<QProgressBar*>(widget_);
    if (native->minimum() != bar.Min() || native->maximum() != bar.Max()) {
      native->setRange(bar.Min(), bar.Max());
    }
    if (native->value() != bar.Position()) native->setValue(bar.Position());
  }
};

// --------------------------------------------- buttons, check and radio boxes

// Push, check and radio buttons: the model clicks them on the release;
// the native button only shows the press.
class ButtonLikeNative : public Native {
 public:
  using Native::Native;

 protected:
  QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget_); }

  bool MousePress(QObject* watched, QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) Button()->setDown(true);
    RawDown(watched, event);
    return true;
  }
  bool MouseRelease(QObject* watched, QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) Button()->setDown(false);
    RawUp(watched, event);
    return true;
  }
};

class ButtonNative : public ButtonLikeNative {
 public:
  ButtonNative(QtBackend& backend, TButton& button, QWidget* parent)
      : ButtonLikeNative(backend, button, new QPushButton(parent)) {
    static_cast<QPushButton*>(widget_)->setAutoDefault(false);
  }

 protected:
  void SyncOwn() override {
    auto& b = *static_cast<TButton*>(control_);
    auto* native = static_cast<QPushButton*>(widget_);
    const QString caption = ToQString(b.Caption());
    if (native->text() != caption) native->setText(caption);
    if (native->isDefault() != b.Default()) native->setDefault(b.Default());
    if (auto* bit = dynamic_cast<TBitBtn*>(&b); bit != nullptr && !bit->Glyph()->Empty()) {
      const QPixmap glyph = GlyphPixmap(*bit->Glyph(), bit->NumGlyphs(), b.EnabledChain());
      native->setIcon(QIcon(glyph));
      native->setIconSize(glyph.size());
    } else if (!native->icon().isNull()) {
      native->setIcon(QIcon());
    }
  }
};

class CheckNative : public ButtonLikeNative {
 public:
  CheckNative(QtBackend& backend, TCheckBox& box, QWidget* parent)
      : ButtonLikeNative(backend, box, new QCheckBox(parent)) {}

 protected:
  void SyncOwn() override {
    auto& b = *static_cast<TCheckBox*>(control_);
    auto* native = static_cast<QCheckBox*>(widget_);
    const QString caption = ToQString(b.Caption());
    if (native->text() != caption) native->setText(caption);
    if (native->isTristate() != b.AllowGrayed()) native->setTristate(b.AllowGrayed());
    Qt::CheckState state = Qt::Unchecked;
    if (b.State() == TCheckBoxState::cbChecked) state = Qt::Checked;
    if (b.State() == TCheckBoxState::cbGrayed) state = Qt::PartiallyChecked;
    if (native->checkState() != state) native->setCheckState(state);
    // Left-justified: the caption stands left of the box.
    const auto direction =
        b.Alignment() == TAlignment::taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight;
    if (native->layoutDirection() != direction) native->setLayoutDirection(direction);
    ApplyColors(native, b.Color(), QPalette::Window, b.Font()->Color(), QPalette::WindowText,
                OwnColor(b.Color()));
  }
};

class RadioNative : public ButtonLikeNative {
 public:
  RadioNative(QtBackend& backend, TRadioButton& radio, QWidget* parent)
      : ButtonLikeNative(backend, radio, new QRadioButton(parent)) {
    static_cast<QRadioButton*>(widget_)->setAutoExclusive(false);
  }

 protected:
  void SyncOwn() override {
    auto& r = *static_cast<TRadioButton*>(control_);
    auto* native = static_cast<QRadioButton*>(widget_);
    const QString caption = ToQString(r.Caption());
    if (native->text() != caption) native->setText(caption);
    if (native->isChecked() != r.Checked()) native->setChecked(r.Checked());
    ApplyColors(native, r.Color(), QPalette::Window, r.Font()->Color(), QPalette::WindowText,
                OwnColor(r.Color()));
  }
};

// -------------------------------------------------------------------- label

class LabelNative : public Native {
 public:
  LabelNative(QtBackend& backend, TLabel& label, QWidget* parent)
      : Native(backend, label, new QLabel(parent)) {
    auto* native = static_cast<QLabel*>(widget_);
    native->setTextFormat(Qt::PlainText);
    native->setWordWrap(false);
    native->setMargin(0);
    native->setIndent(0);
  }

 protected:
  void SyncOwn() override {
    auto& l = *static_cast<TLabel*>(control_);
    auto* native = static_cast<QLabel*>(widget_);
    // The model broke the lines with the real font's widths; they stand as made.
    const QString text = Lines(l.Lines());
    if (native->text() != text) native->setText(text);
    Qt::Alignment align = Qt::AlignTop;
    switch (l.Alignment()) {
      case TAlignment::taLeftJustify:
        align |= Qt::AlignLeft;
        break;
      case TAlignment::taRightJustify:
        align |= Qt::AlignRight;
        break;
      case TAlignment::taCenter:
        align |= Qt::AlignHCenter;
        break;
    }
    if (native->alignment() != align) native->setAlignment(align);
    ApplyColors(native, l.Color(), QPalette::Window, l.Font()->Color(), QPalette::WindowText,
                !l.Transparent() && OwnColor(l.Color()));
  }
};

// ------------------------------------------------ speed and tool buttons

class SpeedNative : public Native {
 public:
  SpeedNative(QtBackend& backend, TControl& button, QWidget* parent)
      : Native(backend, button, new PaintedWidget(parent)) {
    static_cast<PaintedWidget*>(widget_)->painter = [this](QPainter& p) { Paint(p); };
  }

 protected:
  void SyncOwn() override { widget_->update(); }

 private:
  void Paint(QPainter& p) {
    if (control_ == nullptr) return;
    bool down = false;
    bool flat = true;
    bool separator = false;
    QPixmap glyph;
    QString caption = WithoutAccelerators(ToQString(control_->Caption()));
    const bool enabled = control_->EnabledChain();
    if (auto* speed = dynamic_cast<TSpeedButton*>(control_)) {
      down = speed->State() == TButtonState::bsDown || speed->State() == TButtonState::bsExclusive;
      flat = speed->Flat();
      if (!speed->Glyph()->Empty())
        glyph = GlyphPixmap(*speed->Glyph(), speed->NumGlyphs(), enabled);
    } else if (auto* tool = dynamic_cast<TToolButton*>(control_)) {
      down = tool->Down();
      separator = tool->Style() == TToolButtonStyle::tbsSeparator ||
                  tool->Style() == TToolButtonStyle::tbsDivider;
      auto* bar = dynamic_cast<TToolBar*>(tool->Parent());
      if (bar != nullptr) {
        const QIcon icon = ImageListIcon(bar->Images(), tool->ImageIndex());
        if (!icon.isNull()) glyph = icon.pixmap(16, 16);
        if (!bar->ShowCaptions()) caption.clear();
      }
    }
    const QRect r = widget_->rect();
    if (separator) {
      p.setPen(widget_->palette().color(QPalette::Mid));
      p.drawLine(r.center().x(), r.top() + 2, r.center().x(), r.bottom() - 2);
      return;
    }
    QStyleOptionButton option;
    option.initFrom(widget_);
    option.rect = r;
    option.state |= down ? (QStyle::State_Sunken | QStyle::State_On) : QStyle::State_Raised;
    if (!flat || down) {
      widget_->style()->drawPrimitive(
          flat ? QStyle::PE_PanelButtonTool : QStyle::PE_PanelButtonCommand, &option, &p, widget_);
    }
    const QPoint shift = down ? QPoint(1, 1) : QPoint();
    const int gap = !glyph.isNull() && !caption.isEmpty() ? 4 : 0;
    const int text_width = caption.isEmpty() ? 0 : p.fontMetrics().horizontalAdvance(caption);
    const int total = glyph.width() + gap + text_width;
    int x = r.left() + (r.width() - total) / 2;
    if (!glyph.isNull()) {
      p.drawPixmap(QPoint(x, r.top() + (r.height() - glyph.height()) / 2) + shift, glyph);
      x += glyph.width() + gap;
    }
    if (!caption.isEmpty()) {
      p.setPen(widget_->palette().color(enabled ? QPalette::Active : QPalette::Disabled,
                                        QPalette::ButtonText));
      p.drawText(QRect(x, r.top(), text_width + 1, r.height()).translated(shift),
                 Qt::AlignVCenter | Qt::AlignLeft, caption);
    }
  }
};

// -------------------------------------------------------------------- image

}  // namespace

class ImageNative : public Native {
 public:
  ImageNative(QtBackend& backend, TImage& image, QWidget* parent)
      : Native(backend, image, new PaintedWidget(parent)) {
    static_cast<PaintedWidget*>(widget_)->painter = [this](QPainter& p) { Paint(p); };
    backend_.AddImage(this);
  }
  ~ImageNative() override { backend_.RemoveImage(this); }

  // The canvas changed since it was last drawn: draw it again.
  void Poll() {
    if (control_ == nullptr) return;
    const graphics::Canvas& canvas = *Image().Picture()->Bitmap()->Canvas();
    if (&canvas != drawn_canvas_ || canvas.Revision() != drawn_revision_) widget_->update();
  }

 protected:
  void SyncOwn() override { widget_->update(); }

 private:
  TImage& Image() const { return *static_cast<TImage*>(control_); }

  void Paint(QPainter& p) {
    if (control_ == nullptr) return;
    const TBitmap& bitmap = *Image().Picture()->Bitmap();
    const graphics::Canvas& canvas = *bitmap.Canvas();
    if (&canvas != drawn_canvas_ || canvas.Revision() != drawn_revision_) {
      drawn_canvas_ = &canvas;
      drawn_revision_ = canvas.Revision();
      picture_ = bitmap.Empty() ? QImage() : CanvasImage(canvas);
      if (!picture_.isNull() && Image().Transparent()) {
        picture_ = BitmapPixmap(bitmap).toImage();
      }
    }
    if (picture_.isNull()) return;
    const QRect area = widget_->rect();
    QSize size = picture_.size();
    if (Image().Stretch()) {
      size = Image().Proportional() ? size.scaled(area.size(), Qt::KeepAspectRatio) : area.size();
    } else if (Image().Proportional() &&
               (size.width() > area.width() || size.height() > area.height())) {
      size = size.scaled(area.size(), Qt::KeepAspectRatio);
    }
    QPoint at;
    if (Image().Center())
      at = QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    p.drawImage(QRect(at, size), picture_);
  }

  const graphics::Canvas* drawn_canvas_ = nullptr;
  uint64_t drawn_revision_ = 0;
  QImage picture_;
};

namespace {

// ----------------------------------------------------- tool bar and others

class ToolBarNative : public Native {
 public:
  ToolBarNative(QtBackend& backend, TToolBar& bar, QWidget* parent)
      : Native(backend, bar, new PaintedWidget(parent)) {
    static_cast<PaintedWidget*>(widget_)->painter = [this](QPainter& p) {
      p.setPen(widget_->palette().color(QPalette::Mid));
      p.drawLine(0, widget_->height() - 1, widget_->width(), widget_->height() - 1);
    };
  }

 protected:
  void SyncOwn() override {
    ApplyColors(widget_, control_->Color(), QPalette::Window, control_->Font()->Color(),
                QPalette::WindowText, OwnColor(control_->Color()));
    // Its buttons show its images and captions.
    for (TControl* child : static_cast<TToolBar*>(control_)->ControlList()) {
      if (Native* n = backend_.Find(child)) n->Widget()->update();
    }
  }
};

// A control of a class the backend has no widget for: a plain area that
// takes the mouse for the model.
class PlainNative : public Native {
 public:
  PlainNative(QtBackend& backend, TControl& control, QWidget* parent)
      : Native(backend, control, new PaintedWidget(parent)) {}

 protected:
  void SyncOwn() override {
    ApplyColors(widget_, control_->Color(), QPalette::Window, control_->Font()->Color(),
                QPalette::WindowText, OwnColor(control_->Color()));
  }
};

}  // namespace

// ========================================================== factory, windows

Native* CreateNative(QtBackend& backend, TControl& control, QWidget* parent) {
  if (auto* c = dynamic_cast<TCustomForm*>(&control)) return new FormNative(backend, *c);
  if (auto* c = dynamic_cast<TCustomEdit*>(&control)) return new EditNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TCustomComboBox*>(&control))
    return new ComboNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TCustomListBox*>(&control))
    return new ListBoxNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TListView*>(&control)) return new ListViewNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TTreeView*>(&control)) return new TreeNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TPageControl*>(&control))
    return new PageControlNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TTabSheet*>(&control)) return new TabSheetNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TGroupBox*>(&control)) return new GroupBoxNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TPanel*>(&control)) return new PanelNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TScrollBox*>(&control))
    return new ScrollBoxNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TProgressBar*>(&control))
    return new ProgressNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TButton*>(&control)) return new ButtonNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TCheckBox*>(&control)) return new CheckNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TRadioButton*>(&control)) return new RadioNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TToolBar*>(&control)) return new ToolBarNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TLabel*>(&control)) return new LabelNative(backend, *c, parent);
  if (dynamic_cast<TSpeedButton*>(&control) != nullptr ||
      dynamic_cast<TToolButton*>(&control) != nullptr) {
    return new SpeedNative(backend, control, parent);
  }
  if (auto* c = dynamic_cast<TImage*>(&control)) return new ImageNative(backend, *c, parent);
  return new PlainNative(backend, control, parent);
}

void ShowWindow(Native& form) {
  static_cast<FormNative&>(form).Show();
}
void HideWindow(Native& form) {
  static_cast<FormNative&>(form).HideNow();
}
QImage RenderWindow(Native& form) {
  return static_cast<FormNative&>(form).Render();
}

void QtBackend::PollImages() {
  for (ImageNative* image : images_) image->Poll();
}

}  // namespace norv::ui::qt
