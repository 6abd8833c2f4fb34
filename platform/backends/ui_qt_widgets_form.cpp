// The native of a form: a top-level window, its title bar and close box as
// the model has them, and the picture of the whole window for screenshots.

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include "platform/backends/ui_qt_widgets_p.h"
#include "platform/ui/application.h"
#include "platform/ui/user_input.h"

namespace norv::ui::qt {
namespace {

// ------------------------------------------------------------------- form

// A tool window: a smaller title bar, and no minimise or maximise box.
bool IsToolWindow(const TCustomForm& f) {
  return (f.WindowExStyle() & kWsExToolWindow) != 0 ||
         f.BorderStyle() == TFormBorderStyle::bsToolWindow ||
         f.BorderStyle() == TFormBorderStyle::bsSizeToolWin;
}

// The model holds the truth and the widget follows it: SyncOwn pushes title, flags, size and
// position down, while WindowEvent carries what the user does to the window back up through
// Dispatch. Setters are guarded by comparisons in both directions, so a change that has already
// arrived does not bounce back as a new one.
class FormNative : public Native {
 public:
  // The widget gets no parent, which makes it a top-level window. Flags() already reads the form
  // through control_ here, so the base constructor must have run first.
  FormNative(QtBackend& backend, TCustomForm& form) : Native(backend, form, new QWidget(nullptr)) {
    // Closing must not destroy the widget, because the same one is hidden and shown again.
    widget_->setAttribute(Qt::WA_DeleteOnClose, false);
    widget_->setWindowFlags(Flags());
  }

  TCustomForm& Form() const { return *static_cast<TCustomForm*>(control_); }

  // The order matters: modality and position are settled before the window appears, and shown_ is
  // set last, so that Move events arriving during the showing are not written back to the model.
  void Show() {
    Sync();
    TCustomForm& f = Form();
    const Qt::WindowModality modality = f.IsModal() ? Qt::ApplicationModal : Qt::NonModal;
    // Qt applies a change of modality only to a window that is hidden, so this has to come before
    // show().
    if (widget_->windowModality() != modality) widget_->setWindowModality(modality);
    switch (f.Position()) {
      case TPosition::poScreenCenter:
      case TPosition::poDesktopCenter:
      case TPosition::poMainFormCenter:
      case TPosition::poOwnerFormCenter: {
        // The model centres on its own idea of the screen; here is the real one.
        QScreen* screen = QGuiApplication::primaryScreen();
        // With no screen at all the form keeps the position the model gave it.
        if (screen != nullptr) {
          const QRect area = screen->availableGeometry();
          // The area's own origin is added because panels or a screen layout can shift it from
          // zero. On an area of 1920 by 1040 at (0, 0), a form of 800 by 600 lands at (560, 220).
          const int x = area.x() + (area.width() - f.Width()) / 2;
          const int y = area.y() + (area.height() - f.Height()) / 2;
          // The centred position goes back into the model, since the move below and later syncs
          // read Left and Top from there.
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

  // shown_ is cleared before hiding, so Move events that come with the hiding are ignored by
  // WindowEvent.
  void HideNow() {
    shown_ = false;
    widget_->hide();
    // Reset only after hide(), when Qt will accept it; Show sets the modality afresh from IsModal.
    if (widget_->windowModality() != Qt::NonModal) widget_->setWindowModality(Qt::NonModal);
  }

  // grab() yields the client area without the system's frame, so border, title bar and close box
  // are painted here by hand. The picture therefore looks the same whatever window system is
  // running.
  QImage Render() const {
    const QPixmap client = widget_->grab();
    const TCustomForm& f = Form();
    const bool frameless = f.BorderStyle() == TFormBorderStyle::bsNone;
    const bool tool = IsToolWindow(f);
    const int border = frameless ? 0 : 1;
    const int bar = frameless ? 0 : (tool ? 22 : 26);
    // A client of 400 by 300 in a normal frame gives 402 by 328: one pixel of border on each side
    // and 26 for the bar. A frameless form gives exactly the client size.
    QImage out(client.width() + 2 * border, client.height() + bar + 2 * border,
               QImage::Format_ARGB32);
    // This grey survives only in the outer one-pixel ring, which becomes the border; the bar and
    // the client cover the rest.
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
      // The right limit for the caption. It moves left by one bar height when a close box is
      // drawn, so the text is cut short before reaching the box.
      int right = title.right();
      if ((f.BorderIcons() & biSystemMenu) != 0) {
        // The close box.
        const int s = bar / 3;
        // The centre of the cross sits half a bar in from the right edge. With a bar of 26, s is 8
        // and each stroke runs from 4 pixels before the centre to 4 after it.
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
  // Each setter runs only on a real difference, so syncing an unchanged form causes no resize,
  // move or flicker.
  void SyncOwn() override {
    TCustomForm& f = Form();
    const QString title = ToQString(f.Caption());
    if (widget_->windowTitle() != title) widget_->setWindowTitle(title);
    const Qt::WindowFlags flags = Flags();
    if (widget_->windowFlags() != flags) {
      // setWindowFlags hides the window as a side effect, so its visibility is noted first and
      // restored afterwards.
      const bool visible = widget_->isVisible();
      widget_->setWindowFlags(flags);
      if (visible) widget_->show();
    }
    const QSize client(f.ClientWidth(), f.ClientHeight());
    if (Sizeable()) {
      // A form that was fixed earlier still carries equal minimum and maximum sizes; they must be
      // lifted before the user can resize it.
      if (widget_->minimumSize() != QSize(0, 0)) widget_->setMinimumSize(0, 0);
      if (widget_->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
        widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      }
      if (widget_->size() != client) widget_->resize(client);
    } else if (widget_->minimumSize() != client || widget_->maximumSize() != client ||
               widget_->size() != client) {
      // This sets minimum, maximum and size together, which is why the condition above tests all
      // three.
      widget_->setFixedSize(client);
    }
    // Before the first showing the position is left to Show, which may still have to centre the
    // form.
    if (shown_ && widget_->isVisible() && widget_->pos() != QPoint(f.Left(), f.Top())) {
      widget_->move(f.Left(), f.Top());
    }
    ApplyWindowColors(widget_, f);
  }

  // Only Close returns true. Model calls go through Dispatch, and values such as the position are
  // copied from the widget before it is entered.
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
          // Focus is taken only if the form is not active yet and no other form is modal above it.
          // Activating a main window behind a modal dialog thus leaves the model's active form
          // unchanged.
          if (f.Visible() && app.ActiveForm() != &f && (modal == nullptr || modal == &f))
            f.SetFocus();
        });
        return false;
      case QEvent::Move:
        // spontaneous() is true for events from the window system, which keeps the backend's own
        // move() calls from being reported as the user's.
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
            // The widget knows only its client size, while SetBounds takes the outer one, so the
            // frame is added back. With 4 pixels of frame left and right, a client 300 wide would
            // become a form 308 wide.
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
    const bool tool = IsToolWindow(f);
    // The tool style wins over the dialog style, so a bsDialog form with the tool window bit set
    // becomes a Qt::Tool.
    Qt::WindowFlags flags =
        tool ? Qt::Tool : (style == TFormBorderStyle::bsDialog ? Qt::Dialog : Qt::Window);
    if (style == TFormBorderStyle::bsNone) {
      flags |= Qt::FramelessWindowHint;
    } else {
      // CustomizeWindowHint switches off the default title bar buttons, so every button that is
      // wanted has to be named below.
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      const TBorderIcons icons = f.BorderIcons();
      if ((icons & biSystemMenu) != 0)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      const bool plain = !tool && style != TFormBorderStyle::bsDialog;
      if (plain && (icons & biMinimize) != 0) flags |= Qt::WindowMinimizeButtonHint;
      // Maximising changes the size, so the button also needs a border that allows resizing.
      if (plain && (icons & biMaximize) != 0 && Sizeable()) flags |= Qt::WindowMaximizeButtonHint;
    }
    if (f.FormStyle() == TFormStyle::fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
    return flags;
  }

  // True between the end of Show and the start of HideNow; positions are exchanged with the window
  // only in that span.
  bool shown_ = false;
};

}  // namespace

// Returns null for a control that is not a form. The parent is ignored because a form is a
// top-level window.
Native* CreateFormNative(QtBackend& backend, TControl& control, QWidget* /*parent*/) {
  if (auto* c = dynamic_cast<TCustomForm*>(&control)) return new FormNative(backend, *c);
  return nullptr;
}

// The cast is unchecked here and in the two functions below: the native passed in must be one that
// CreateFormNative made.
void ShowWindow(Native& form) {
  static_cast<FormNative&>(form).Show();
}
void HideWindow(Native& form) {
  static_cast<FormNative&>(form).HideNow();
}
QImage RenderWindow(Native& form) {
  return static_cast<FormNative&>(form).Render();
}

}  // namespace norv::ui::qt
