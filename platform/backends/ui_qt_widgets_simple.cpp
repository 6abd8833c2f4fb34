// The natives of the simple controls: progress bars, push, check and radio
// buttons, tool bars, labels, and speed and tool buttons.

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <string>
#include <vector>

#include "platform/backends/ui_qt_widgets_p.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tool_bar.h"

namespace norv::ui::qt {
namespace {

// ------------------------------------------------------------ progress bar

class ProgressNative : public Native {
 public:
  // The bar shows no percentage text, only its fill.
  ProgressNative(QtBackend& backend, TProgressBar& bar, QWidget* parent)
      : Native(backend, bar, new QProgressBar(parent)) {
    static_cast<QProgressBar*>(widget_)->setTextVisible(false);
  }

 protected:
  // The range goes before the position because QProgressBar ignores a value outside its range:
  // going from 0..10 to 0..100 with position 50, a value set first would be dropped.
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
  // The cast is unchecked, so every derived class must hand the constructor a QAbstractButton, as
  // the three below do.
  QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget_); }

  // Unlike label text, the caption does not go through WithoutAccelerators.
  void SyncCaption() {
    const QString caption = ToQString(control_->Caption());
    if (Button()->text() != caption) Button()->setText(caption);
  }

  // Returning true keeps the event from the widget, so Qt neither toggles nor clicks the button by
  // itself; setDown changes only the look. Other mouse buttons reach the model without showing a
  // press.
  bool MousePress(QObject* watched, QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) Button()->setDown(true);
    RawDown(watched, event);
    return true;
  }
  bool MouseRelease(QObject* watched, QMouseEvent* event) override {
    // The button is drawn up again before RawUp, so it no longer looks pressed while the model
    // handles the click.
    if (event->button() == Qt::LeftButton) Button()->setDown(false);
    RawUp(watched, event);
    return true;
  }
};

// A push button, with an icon as well when the model is a TBitBtn that has a glyph.
class ButtonNative : public ButtonLikeNative {
 public:
  ButtonNative(QtBackend& backend, TButton& button, QWidget* parent)
      : ButtonLikeNative(backend, button, new QPushButton(parent)) {
    // In a dialog Qt makes a focused auto-default button the default one, which would compete with
    // the model's Default().
    static_cast<QPushButton*>(widget_)->setAutoDefault(false);
  }

 protected:
  void SyncOwn() override {
    auto& b = *static_cast<TButton*>(control_);
    auto* native = static_cast<QPushButton*>(widget_);
    SyncCaption();
    if (native->isDefault() != b.Default()) native->setDefault(b.Default());
    if (auto* bit = dynamic_cast<TBitBtn*>(&b); bit != nullptr && !bit->Glyph()->Empty()) {
      // The pixmap depends on the enabled state, so it is made anew on each sync. The icon size
      // follows the pixmap; otherwise Qt would shrink a glyph larger than the style's icon size.
      const QPixmap glyph = GlyphPixmap(*bit->Glyph(), bit->NumGlyphs(), b.EnabledChain());
      native->setIcon(QIcon(glyph));
      native->setIconSize(glyph.size());
    } else if (!native->icon().isNull()) {
      // The glyph was emptied since an earlier sync, so the old icon has to go.
      native->setIcon(QIcon());
    }
  }
};

// A check box with two or three states, whose state comes from the model alone.
class CheckNative : public ButtonLikeNative {
 public:
  CheckNative(QtBackend& backend, TCheckBox& box, QWidget* parent)
      : ButtonLikeNative(backend, box, new QCheckBox(parent)) {}

 protected:
  void SyncOwn() override {
    auto& b = *static_cast<TCheckBox*>(control_);
    auto* native = static_cast<QCheckBox*>(widget_);
    SyncCaption();
    // Tristate is set before the state: Qt turns it on by itself for a partial check, and turning
    // it off afterwards would show a grayed box as checked.
    if (native->isTristate() != b.AllowGrayed()) native->setTristate(b.AllowGrayed());
    Qt::CheckState state = Qt::Unchecked;
    if (b.State() == TCheckBoxState::cbChecked) state = Qt::Checked;
    if (b.State() == TCheckBoxState::cbGrayed) state = Qt::PartiallyChecked;
    if (native->checkState() != state) native->setCheckState(state);
    // Left-justified: the caption stands left of the box.
    const auto direction =
        b.Alignment() == TAlignment::taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight;
    if (native->layoutDirection() != direction) native->setLayoutDirection(direction);
    ApplyWindowColors(native, b);
  }
};

// A radio button that shows the model's Checked() and leaves the grouping to the model.
class RadioNative : public ButtonLikeNative {
 public:
  RadioNative(QtBackend& backend, TRadioButton& radio, QWidget* parent)
      : ButtonLikeNative(backend, radio, new QRadioButton(parent)) {
    // Qt would otherwise group radio buttons of one parent, clear the siblings itself and refuse
    // to uncheck the checked one, so setChecked(false) in SyncOwn would do nothing.
    static_cast<QRadioButton*>(widget_)->setAutoExclusive(false);
  }

 protected:
  void SyncOwn() override {
    auto& r = *static_cast<TRadioButton*>(control_);
    auto* native = static_cast<QRadioButton*>(widget_);
    SyncCaption();
    if (native->isChecked() != r.Checked()) native->setChecked(r.Checked());
    ApplyWindowColors(native, r);
  }
};

// -------------------------------------------------------------------- label

QString Lines(const std::vector<std::string>& lines) {
  // Accelerator marks are taken out line by line; no lines give an empty string.
  QStringList out;
  for (const std::string& line : lines) out << WithoutAccelerators(ToQString(line));
  return out.join(u'\n');
}

// A text label that shows the model's lines unchanged and takes its colours from the model.
class LabelNative : public Native {
 public:
  LabelNative(QtBackend& backend, TLabel& label, QWidget* parent)
      : Native(backend, label, new QLabel(parent)) {
    auto* native = static_cast<QLabel*>(widget_);
    // Plain text keeps a caption such as <b> as typed, where QLabel would by default guess at rich
    // text; line feeds from Lines still break the line.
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
    // The background is filled only for a label that is not transparent and has a colour of its
    // own; with a system colour the label stays unfilled.
    ApplyColors(native, l.Color(), QPalette::Window, l.Font()->Color(), QPalette::WindowText,
                !l.Transparent() && OwnColor(l.Color()));
  }
};

// ----------------------------------------------------------------- tool bar

class ToolBarNative : public Native {
 public:
  ToolBarNative(QtBackend& backend, TToolBar& bar, QWidget* parent)
      : Native(backend, bar, new PaintedWidget(parent)) {
    // Draws a one-pixel line along the bottom edge, at y = 29 for a height of 30. The lambda holds
    // this, so the native must exist whenever the widget paints.
    static_cast<PaintedWidget*>(widget_)->painter = [this](QPainter& p) {
      p.setPen(widget_->palette().color(QPalette::Mid));
      p.drawLine(0, widget_->height() - 1, widget_->width(), widget_->height() - 1);
    };
  }

 protected:
  void SyncOwn() override {
    ApplyWindowColors(widget_, *control_);
    // Its buttons show its images and captions.
    for (TControl* child : static_cast<TToolBar*>(control_)->ControlList()) {
      if (Native* n = backend_.Find(child)) n->Widget()->update();
    }
  }
};

// ------------------------------------------------ speed and tool buttons

class SpeedNative : public Native {
 public:
  // Takes a plain TControl because it serves both TSpeedButton and TToolButton; Paint finds out
  // which one it has.
  SpeedNative(QtBackend& backend, TControl& button, QWidget* parent)
      : Native(backend, button, new PaintedWidget(parent)) {
    static_cast<PaintedWidget*>(widget_)->painter = [this](QPainter& p) { Paint(p); };
  }

 protected:
  // The widget stores nothing of the model: a repaint is enough, since Paint reads the control
  // afresh.
  void SyncOwn() override { widget_->update(); }

 private:
  // Collects the look from the model first, then draws the separator line, or the panel with glyph
  // and caption centred on it.
  void Paint(QPainter& p) {
    if (control_ == nullptr) return;
    bool down = false;
    // Tool buttons keep this default, so they get a panel only while down.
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
      // Without a tool bar as parent, a tool button has no glyph and keeps its caption.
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
      // The line stops two pixels short of both ends: in a height of 24 it runs from y = 2 to 21.
      p.drawLine(r.center().x(), r.top() + 2, r.center().x(), r.bottom() - 2);
      return;
    }
    QStyleOptionButton option;
    option.initFrom(widget_);
    option.rect = r;
    option.state |= down ? (QStyle::State_Sunken | QStyle::State_On) : QStyle::State_Raised;
    // A flat button shows a panel only while down, in the tool button style; others always have
    // the push button panel.
    if (!flat || down) {
      widget_->style()->drawPrimitive(
          flat ? QStyle::PE_PanelButtonTool : QStyle::PE_PanelButtonCommand, &option, &p, widget_);
    }
    const QPoint shift = down ? QPoint(1, 1) : QPoint();
    // Glyph, gap and caption are centred as one block. In a width of 80, a 16-pixel glyph and a
    // 40-pixel caption make 16 + 4 + 40 = 60, so the glyph starts at 10 and the text at 30. A null
    // glyph has width 0. Content wider than the button gives a negative x and is cut at both
    // sides.
    const int gap = !glyph.isNull() && !caption.isEmpty() ? 4 : 0;
    const int text_width = caption.isEmpty() ? 0 : p.fontMetrics().horizontalAdvance(caption);
    const int total = glyph.width() + gap + text_width;
    int x = r.left() + (r.width() - total) / 2;
    if (!glyph.isNull()) {
      p.drawPixmap(QPoint(x, r.top() + (r.height() - glyph.height()) / 2) + shift, glyph);
      x += glyph.width() + gap;
    }
    if (!caption.isEmpty()) {
      // The colour group follows the model's enabled chain, as the speed button's glyph does.
      p.setPen(widget_->palette().color(enabled ? QPalette::Active : QPalette::Disabled,
                                        QPalette::ButtonText));
      p.drawText(QRect(x, r.top(), text_width + 1, r.height()).translated(shift),
                 Qt::AlignVCenter | Qt::AlignLeft, caption);
    }
  }
};

}  // namespace

// The first match wins and a cast also accepts derived classes: a TBitBtn becomes a ButtonNative
// through TButton. A class derived from one listed here needs its test ahead of its base to get a
// native of its own.
Native* CreateSimpleNative(QtBackend& backend, TControl& control, QWidget* parent) {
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
  return nullptr;
}

}  // namespace norv::ui::qt
