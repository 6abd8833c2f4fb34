// Access to the native widgets of the Qt backend, for tests and tools that
// drive the real widgets with Qt's input events. Nothing here is needed to
// show forms.
#pragma once

class QWidget;

namespace norv::ui {

class TControl;

// The widget that shows the control (the window of a form), or null when the
// Qt backend is not in use or the control's form has no window.
QWidget* QtWidgetOf(const TControl& control);

// Brings every widget up to date with the model now; the backend does this
// by itself whenever the event loop runs.
void QtSyncWidgets();

}  // namespace norv::ui
