// Inside the Qt backend: the backend object, the binding of a control to its
// widget (Native) and the conversions between the model's values and Qt's.
#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/text_metrics.h"
#include "platform/ui/ui_backend.h"

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace norv::ui::qt {

class QtBackend;
class ImageNative;

// ------------------------------------------------------------- conversions

QString ToQString(std::string_view text);
std::string FromQString(const QString& text);
// Captions mark their access key with "&" ("&&" is a plain "&").
QString WithoutAccelerators(const QString& text);
// Code points of the model to UTF-16 positions of Qt, and back.
int Utf16Position(const QString& text, int code_points);
int CodePointPosition(const QString& text, int utf16);

bool IsSystemColor(TColor color);
QColor ToQColor(TColor color);
QFont ToQFont(const TFont& font);

// A canvas as an image (rendered by the graphics raster).
QImage CanvasImage(const graphics::Canvas& canvas);
// A bitmap as a picture; its transparent colour left out when it is transparent.
QPixmap BitmapPixmap(const TBitmap& bitmap);
// A button glyph: the first of `count` images side by side (the second for a
// disabled button when there is one), the colour of its bottom-left pixel
// (or its transparent colour) left out.
QPixmap GlyphPixmap(const TBitmap& bitmap, int count, bool enabled);

// Input.
std::optional<uint16_t> VirtualKeyOf(const QKeyEvent& event);
TShiftState ShiftOf(Qt::KeyboardModifiers modifiers);
std::optional<TMouseButton> ButtonOf(Qt::MouseButton button);

// ------------------------------------------------------------------ metrics

class QtTextMetrics : public TextMetrics {
 public:
  int LineHeight(const TFont& font) const override;
  int TextWidth(const TFont& font, std::string_view text) const override;
  int SystemFontHeight() const override;
};

// ------------------------------------------------------------------ Native

// The widget of one control. It lives as a child object of its widget, so
// it goes when the widget goes; it forgets the control (Unbind) when the
// control is freed first. It filters the input events of the widget (and of
// the widget's inner parts, such as a list's viewport) and turns them into
// calls of the model's input layer.
class Native : public QObject {
 public:
  Native(QtBackend& backend, TControl& control, QWidget* widget);
  ~Native() override;

  TControl* Control() const { return control_; }
  QWidget* Widget() const { return widget_; }
  // The widget child widgets go into, and where the model's client area
  // starts in it.
  virtual QWidget* Container() const { return widget_; }
  virtual QPoint ClientOffset() const { return {}; }
  // The widget that takes the keyboard focus for the control.
  virtual QWidget* FocusWidget() const { return widget_; }

  // Shows what the model holds now.
  void Sync();
  void Unbind();

  bool eventFilter(QObject* watched, QEvent* event) override;

 protected:
  // The class's own part of Sync.
  virtual void SyncOwn() {}
  // Mouse buttons: true when the event is used up (the native widget does
  // not see it). The default hands it to the model and uses it up.
  virtual bool MousePress(QObject* watched, QMouseEvent* event);
  virtual bool MouseRelease(QObject* watched, QMouseEvent* event);
  virtual bool MouseMove(QObject* watched, QMouseEvent* event);
  virtual bool MouseDoubleClick(QObject* watched, QMouseEvent* event);
  // A wheel turn the model left unused: true when it is used up here (the
  // default), false to let the native widget scroll.
  virtual bool UnusedWheel(QWheelEvent* /*event*/) { return true; }
  // A key the native widget acts on itself (opening a drop-down); true when
  // it was used.
  virtual bool NativeKey(QKeyEvent* /*event*/) { return false; }
  // Top-level window events (forms only).
  virtual bool WindowEvent(QEvent* /*event*/) { return false; }

 public:
  // After the children were put in the model's order: inner parts that
  // must stay on top of them (scroll bars, tabs) go up again.
  virtual void Restacked() {}

 protected:
  // Watches another object of the widget (a viewport, an inner line edit).
  void Watch(QObject* object);
  // The event's position in the control's client coordinates.
  QPoint ModelPos(QObject* watched, const QPointF& position) const;
  // The model's raw mouse events.
  void RawDown(QObject* watched, QMouseEvent* event, TShiftState extra = 0);
  void RawUp(QObject* watched, QMouseEvent* event);
  void RawMove(QObject* watched, QMouseEvent* event);

  QtBackend& backend_;
  TControl* control_;
  QWidget* widget_;
  // Set while Sync writes to the widget, so its signals are not taken for the user.
  bool syncing_ = false;

 private:
  bool Key(QKeyEvent* event);
  bool Wheel(QObject* watched, QWheelEvent* event);
  void Enter(QObject* watched, const QPointF& position);
  void ContextMenu(QObject* watched, const QPoint& global);
  void SyncCommon();
};

// The native kind for a control, with its widget under `parent` (null for a form).
Native* CreateNative(QtBackend& backend, TControl& control, QWidget* parent);
// A form's window: shown as the model shows it (styles, modality, place),
// hidden, and drawn with a plain frame and caption for a screenshot.
void ShowWindow(Native& form);
void HideWindow(Native& form);
QImage RenderWindow(Native& form);

// ------------------------------------------------------------------ backend

class QtBackend : public UiBackend {
 public:
  QtBackend();
  ~QtBackend() override;

  std::string_view Name() const override { return "qt"; }
  int64_t NowMs() override;
  bool ClockIsVirtual() const override { return false; }
  void SetVirtualNowMs(int64_t) override {}
  void ProcessEvents() override;
  void WaitForInput(TCustomForm* form, std::optional<int64_t> next_timer_ms) override;

  void FormShown(TCustomForm& form) override;
  void FormHidden(TCustomForm& form) override;
  void ControlChanged(TControl& control) override;
  void ControlDestroyed(TControl& control) override;

  const TextMetrics& Metrics() const override { return metrics_; }
  void PlaySound(SystemSound sound) override;
  void MessageShown(std::string_view caption, std::string_view text) override;
  std::optional<std::string> RunFileDialog(const FileDialogRequest& request) override;

  // --- for the natives and the public helpers
  Native* Find(const TControl* control) const;
  void Forget(Native* native);
  // Runs model code for an input event: nested runs are counted, an error
  // is kept and raised again from the event loop (it must not unwind
  // through Qt), and the widgets are brought up to date afterwards.
  // From a native widget's signal the widgets are brought up to date later
  // (flush_now false), as the widget is still busy.
  void Dispatch(const std::function<void()>& work, bool flush_now = true);
  void RequestFlush();
  void Flush();
  // The window of a form, built (not shown) when it has none.
  Native* EnsureWindow(TCustomForm& form);
  bool SaveScreenshot(TCustomForm& form, const std::filesystem::path& file);
  void AddImage(ImageNative* image) { images_.insert(image); }
  void RemoveImage(ImageNative* image) { images_.erase(image); }
  void RestackLater(TControl* parent) { restack_.insert(parent); }
  // A widget that is no longer shown; freed once no event handler runs.
  void Bury(QWidget* widget);
  bool Offscreen() const { return offscreen_; }
  // Mouse leave is settled once the enter that follows it was seen.
  void LeaveLater(TControl* control, bool window);
  // Whole notches of the wheel from a turn of `delta` (120 a notch).
  int WheelNotches(int delta);

 private:
  void Sync(TControl* control);
  Native* Ensure(TControl* control);
  void BuildChildren(TWinControl& parent);
  void Restack(TWinControl& parent, Native& native);
  void SyncFocus();
  void PollImages();
  void Purge();
  void TakeScreenshots(TCustomForm* only);
  void RaisePendingError();
  // Waits for Qt's events until `deadline_ms` on the clock (or without end).
  void WaitForEvents(std::optional<int64_t> deadline_ms);
  // A nested loop of the model while a native dialog is open.
  void RunNativeDialog(QWidget& dialog);
  void NobodyCanAct(TCustomForm& top, std::optional<int64_t> next_timer_ms);

  QElapsedTimer clock_;
  QtTextMetrics metrics_;
  bool offscreen_ = false;
  std::unordered_map<const TControl*, Native*> natives_;
  std::unordered_set<TControl*> dirty_;
  std::set<TControl*> restack_;
  std::unordered_set<ImageNative*> images_;
  std::vector<QPointer<QWidget>> graveyard_;
  int depth_ = 0;
  bool flushing_ = false;
  bool flush_requested_ = false;
  bool shutting_down_ = false;
  std::exception_ptr pending_error_;
  // Screenshots: the folder, the classes already saved, forms waiting.
  std::string screenshot_dir_;
  std::set<std::string> shot_classes_;
  std::vector<uint64_t> shot_pending_;
  // The offscreen closer: the form it works on, its phase and patience.
  uint64_t nobody_serial_ = 0;
  int nobody_phase_ = 0;
  int64_t nobody_since_ms_ = 0;
  bool nobody_told_ = false;
  // A mouse leave waiting to be settled: the control left, the control the
  // mouse was over then, and whether the window itself was left.
  TControl* leave_control_ = nullptr;
  TControl* leave_hover_ = nullptr;
  bool leave_window_ = false;
  bool leave_posted_ = false;
  // Wheel turns below one notch add up until they make one.
  int wheel_rest_ = 0;
  // An object that lives as long as the backend, for Qt's deferred calls.
  QObject* anchor_ = nullptr;
};

// The backend in use when it is the Qt backend, else null.
QtBackend* CurrentBackend();

// How long the offscreen closer waits for a form's timers to let it close
// (real time, ms) before it gives up with an error.
inline constexpr int64_t kOffscreenPatienceMs = 60'000;
// A form nobody acts on whose timer fires this soon after it went idle
// (ms) is left to that timer first.
inline constexpr int64_t kOffscreenGraceMs = 250;
// While the user agent waits for time to pass, it is asked again this often (ms).
inline constexpr int64_t kAgentPollMs = 10;

}  // namespace norv::ui::qt
