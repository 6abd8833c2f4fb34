// The Qt 6 Widgets backend of the ui model: every form is a window and every
// control a native widget that follows the model, while the user's input
// goes back to the model through its input layer (user_input.h), so the
// model's events come in the order the model defines. The clock is real
// time; a modal loop of the model waits for Qt's events.
//
// It lives in libnorvplatform_qt.so, with the Qt raster; the platform loads
// that library the first time NORV_UI_BACKEND names "qt", and the backend
// registers itself under that name then. Programs that call the functions
// below link the library. It needs a display (DISPLAY or WAYLAND_DISPLAY)
// or Qt's offscreen platform (QT_QPA_PLATFORM=offscreen); without one the
// headless backend runs instead, with a warning on standard error.
//
// On the offscreen platform nobody can act on the windows: once the user
// agent (a test's steps, or NORV_UI_SCRIPT) has nothing left, a form on top
// is closed as the headless backend closes it (Escape, its timers, the
// close box).
//
// With NORV_SCREENSHOT_DIR set, the first showing of every form class is
// saved there as <class name>.png.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/ui/ui_backend.h"

namespace norv::ui {

class TCustomForm;

inline constexpr const char* kScreenshotDirVariable = "NORV_SCREENSHOT_DIR";

// Whether Qt can show windows in this process: a display, or the offscreen
// platform chosen through QT_QPA_PLATFORM.
bool QtDisplayAvailable();

// The Qt backend; the headless one (with a warning) when no display is
// available.
std::unique_ptr<UiBackend> MakeQtBackend();

// Renders the form's window as it looks now, in a plain frame with its
// caption, into a PNG file; a form that was never shown gets its window
// built for it. False when the Qt backend is not in use or the file cannot
// be written.
bool SaveFormPng(TCustomForm& form, const std::filesystem::path& file);

}  // namespace norv::ui
