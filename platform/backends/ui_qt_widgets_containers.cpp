// The natives of the controls that hold others: page controls and their tab
// sheets, group boxes, panels and scroll boxes.

#include <QtWidgets/qdrawutil.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <algorithm>

#include "platform/backends/ui_qt_widgets_p.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"

namespace norv::ui::qt {
namespace {

// ------------------------------------------------- page control, tab sheet

class PageControlNative : public Native {
 public:
  // The tab bar is a child of the painted widget and stands for no control of its own. The lambda
  // captures this and paints the frame behind the bar from the model's display rectangle.
  PageControlNative(QtBackend& backend, TPageControl& pages, QWidget* parent)
      : Native(backend, pages, new PaintedWidget(parent)), tabs_(new QTabBar(widget_)) {
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setFocusPolicy(Qt::NoFocus);
    // Sends the bar's events through this native's filter, with the bar as the watched object. The
    // mouse overrides below use that to tell a press on a tab from one on the body.
    Watch(tabs_);
    static_cast<PaintedWidget*>(widget_)->painter = [this](QPainter& p) { Paint(p); };
  }

  void Restacked() override { tabs_->raise(); }

 protected:
  // Tabs match pages one to one by index. A page with TabVisible off keeps its tab, merely hidden,
  // so that the index found under the mouse is also the page index MousePress gives the model.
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
    // A negative index leaves the bar's current tab as it was.
    if (active >= 0 && tabs_->currentIndex() != active) tabs_->setCurrentIndex(active);
    if (tabs_->font() != widget_->font()) tabs_->setFont(widget_->font());
    const Rect display = pc.DisplayRect();
    // With a display top of 24 and a hint of 22 the bar sits at y 1 and covers rows 1 to 22, so
    // its last row overlaps the first row of the frame, which Paint starts at 22. With a hint of
    // 30 the height is cut to 24 and y is held at 0.
    const int height = std::min(tabs_->sizeHint().height(), display.top);
    const int width = std::min(tabs_->sizeHint().width(), std::max(0, pc.Width() - 4));
    const QRect bar(2, std::max(0, display.top - 1 - height), width, height);
    if (tabs_->geometry() != bar) tabs_->setGeometry(bar);
    // Paint reads the bar's geometry and current tab, so the frame is redrawn after they may have
    // changed.
    widget_->update();
  }

  // A press on a tab is consumed, so Qt never switches the tab itself: the bar moves only when
  // SyncOwn reads the active page back, and the model may refuse. A press beside the tabs gives
  // index -1 and does nothing.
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
  // The rest of a click on a tab is swallowed as well; the model had a selection for it, not a
  // mouse press.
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

  // Unbind can clear the control while the widget still lives and gets painted, hence the test.
  void Paint(QPainter& p) {
    if (control_ == nullptr) return;
    const Rect display = Pages().DisplayRect();
    QStyleOptionTabWidgetFrame option;
    option.initFrom(widget_);
    option.shape = QTabBar::RoundedNorth;
    // The height makes up for the shifted top, so the frame ends at the widget's bottom: with top
    // 24 and height 200 it is 178 high from y 22.
    option.rect = QRect(0, display.top - 2, widget_->width(), widget_->height() - display.top + 2);
    option.tabBarSize = tabs_->size();
    option.tabBarRect = tabs_->geometry();
    if (tabs_->currentIndex() >= 0) {
      // tabRect is in the bar's coordinates; the shift turns it into the widget's, which the style
      // expects.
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
  // Position, visibility, font and hint are already set by SyncCommon, which leaves only the
  // colours.
  void SyncOwn() override { ApplyWindowColors(widget_, *control_); }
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
    // The caption goes in with its ampersands, unlike the panel's, because QGroupBox reads them as
    // mnemonic marks itself.
    if (box->title() != title) box->setTitle(title);
    ApplyWindowColors(box, *control_);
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
    ApplyWindowColors(widget_, *control_);
    widget_->update();
  }

 private:
  void Paint(QPainter& p) {
    if (control_ == nullptr) return;
    const auto& panel = *static_cast<TPanel*>(control_);
    QRect r = widget_->rect();
    const QPalette& palette = widget_->palette();
    // Works from the outside in. Each bevel but bvNone takes one pixel off every side, and bvSpace
    // takes it without drawing. A 100 by 40 panel with two drawn bevels leaves 96 by 36 for the
    // caption, starting at (2, 2).
    for (TPanelBevel bevel : {panel.BevelOuter(), panel.BevelInner()}) {
      if (bevel == TPanelBevel::bvNone) continue;
      if (bevel != TPanelBevel::bvSpace) {
        qDrawShadePanel(&p, r, palette, bevel == TPanelBevel::bvLowered, 1);
      }
      r.adjust(1, 1, -1, -1);
    }
    const QString caption = WithoutAccelerators(ToQString(panel.Caption()));
    if (!caption.isEmpty()) {
      // The colour group follows the enabled state by hand, since the text is drawn here and not
      // by the style.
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
    // The bars are not watched, so Qt handles the mouse on them and reports through valueChanged.
    // The signal also fires when SyncOwn sets range or value; Scrolled drops those.
    connect(horz_, &QScrollBar::valueChanged, this, [this](int v) { Scrolled(false, v); });
    connect(vert_, &QScrollBar::valueChanged, this, [this](int v) { Scrolled(true, v); });
  }

  // Lifts both bars above their sibling widgets, which would otherwise cover them after a change
  // of stacking order.
  void Restacked() override {
    horz_->raise();
    vert_->raise();
  }

 protected:
  void SyncOwn() override {
    TScrollBox& box = Box();
    const int extent = widget_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget_);
    // The model's range is the extent of the content, Qt's maximum the last position: a range of
    // 500 in a client width of 200 gives 300. Content that fits gives 0, and the bar stays hidden.
    const int h_range = std::max(0, box.HorzScrollBar().Range() - box.ClientWidth());
    const int v_range = std::max(0, box.VertScrollBar().Range() - box.ClientHeight());
    const bool h_shown = h_range > 0 && box.HorzScrollBar().Visible();
    const bool v_shown = v_range > 0 && box.VertScrollBar().Visible();
    const int w = widget_->width();
    const int h = widget_->height();
    // Each bar stops short of the other when both show, leaving the corner free: at width 200 and
    // extent 16 the horizontal one is 184 wide.
    horz_->setGeometry(0, h - extent, w - (v_shown ? extent : 0), extent);
    vert_->setGeometry(w - extent, 0, extent, h - (h_shown ? extent : 0));
    // The range must come before the value, because setValue clamps: with an old maximum of 100, a
    // position of 250 would end up at 100.
    horz_->setRange(0, h_range);
    horz_->setPageStep(std::max(1, box.ClientWidth()));
    horz_->setValue(box.HorzScrollBar().Position());
    vert_->setRange(0, v_range);
    vert_->setPageStep(std::max(1, box.ClientHeight()));
    vert_->setValue(box.VertScrollBar().Position());
    horz_->setVisible(h_shown);
    vert_->setVisible(v_shown);
    ApplyWindowColors(widget_, box);
  }

  // Wheel comes here when the turn adds up to no notch or the model leaves it unhandled. The
  // vertical bar then scrolls, and its valueChanged carries the position to the model.
  bool UnusedWheel(QWheelEvent* event) override {
    if (vert_->isVisible()) QCoreApplication::sendEvent(vert_, event);
    return true;
  }

 private:
  TScrollBox& Box() const { return *static_cast<TScrollBox*>(control_); }

  void Scrolled(bool vertical, int value) {
    // A change made during a sync came from the model and must not be sent back to it.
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

}  // namespace

// The casts match subclasses too, so a class derived from one listed here shares its native. A
// base class must be tested after its subclasses. A null result lets CreateNative go on to the
// next file.
Native* CreateContainerNative(QtBackend& backend, TControl& control, QWidget* parent) {
  if (auto* c = dynamic_cast<TPageControl*>(&control))
    return new PageControlNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TTabSheet*>(&control)) return new TabSheetNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TGroupBox*>(&control)) return new GroupBoxNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TPanel*>(&control)) return new PanelNative(backend, *c, parent);
  if (auto* c = dynamic_cast<TScrollBox*>(&control))
    return new ScrollBoxNative(backend, *c, parent);
  return nullptr;
}

}  // namespace norv::ui::qt
