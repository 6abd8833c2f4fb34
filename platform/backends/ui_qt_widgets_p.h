// What the files of the Qt widgets share (ui_qt_widgets.cpp lists them): a
// widget that its native paints, the model's colours on a widget, and the
// maker of each file's natives.
#pragma once

#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QWidget>
#include <functional>

#include "platform/backends/ui_qt_p.h"

namespace norv::ui::qt {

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

// A native whose widget takes the mouse as well: the model sees every
// release, move and double click, and the widget still gets them.
class MouseSharingNative : public Native {
 public:
  using Native::Native;

 protected:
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
};

// The style's palette for the widget with the model's colours on top;
// system colours keep the style's.
void ApplyColors(QWidget* widget, TColor background, QPalette::ColorRole background_role,
                 TColor text, QPalette::ColorRole text_role, bool fill);
// A colour of the model's own, not a system colour or none.
bool OwnColor(TColor color);
// The control's colours as a window's: the background filled where it has
// a colour of its own.
void ApplyWindowColors(QWidget* widget, const TControl& control);
// The control's colours as a text field's: the style fills the field.
void ApplyFieldColors(QWidget* widget, const TControl& control);

// The image at `index` of the list, or no icon.
QIcon ImageListIcon(const TImageList* images, int index);

// Each makes the native of a control of one of its file's classes, or
// returns null.
Native* CreateFormNative(QtBackend& backend, TControl& control, QWidget* parent);
Native* CreateEditNative(QtBackend& backend, TControl& control, QWidget* parent);
Native* CreateListNative(QtBackend& backend, TControl& control, QWidget* parent);
Native* CreateContainerNative(QtBackend& backend, TControl& control, QWidget* parent);
Native* CreateSimpleNative(QtBackend& backend, TControl& control, QWidget* parent);
Native* CreateImageNative(QtBackend& backend, TControl& control, QWidget* parent);

}  // namespace norv::ui::qt
