// The Qt backend: the event loop on Qt's events and a real clock, the
// widgets kept in step with the model, the offscreen closer and the
// screenshots. The widget kinds themselves are in ui_qt_widgets.cpp.

#include "platform/backends/ui_qt.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QStyleFactory>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/backends/ui_headless.h"
#include "platform/backends/ui_qt_native.h"
#include "platform/backends/ui_qt_p.h"
#include "platform/base/errors.h"
#include "platform/keyboard/keyboard.h"
#include "platform/ui/application.h"
#include "platform/ui/message_text.h"
#include "platform/ui/user_agent.h"
#include "platform/ui/user_input.h"

namespace norv::ui {

namespace {

// An empty value counts as unset.
bool EnvSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Compares the beginning only, because Qt allows options after the platform name, as in
// "offscreen:...".
bool OffscreenRequested() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return platform != nullptr && std::string_view(platform).starts_with("offscreen");
}

// The handler in place before ours, to which FilterQtMessages passes on what it does not drop.
QtMessageHandler g_qt_messages = nullptr;

// Qt's notes on what the offscreen platform cannot do (raise a window, grab
// the keyboard) and on a missing runtime folder say nothing to our users;
// everything else Qt says goes on as before.
void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg &&
      (message.startsWith(QLatin1String("This plugin does not support")) ||
       message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))) {
    return;
  }
  if (g_qt_messages != nullptr) g_qt_messages(type, context, message);
}

// The process's one QApplication, made on first use and kept to the end of
// the process: Qt wants one per process, and tests switch backends often.
QApplication& QtApplication() {
  // An application made by the host program is used as it stands, without our message filter or
  // style.
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  if (QCoreApplication::instance() != nullptr) {
    ThrowPlatformError(
        "a Qt application without widgets exists already; the qt ui backend needs one with "
        "widgets");
  }
  // QApplication keeps references to argc and argv for as long as it lives, so they must not be
  // locals of this call.
  static int argc = 1;
  static char name[] = "norv";
  static char* argv[] = {name, nullptr};
  static QApplication* app = nullptr;
  // Installed before the application is made, since loading the platform plugin can already print
  // messages.
  g_qt_messages = qInstallMessageHandler(FilterQtMessages);
  app = new QApplication(argc, argv);
  // Forms come and go while the program runs; closing the last window must not make Qt quit.
  QApplication::setQuitOnLastWindowClosed(false);
  // One style everywhere, so that windows and screenshots look the same on
  // every machine.
  if (QStyle* style = QStyleFactory::create("Fusion")) QApplication::setStyle(style);
  return *app;
}

[[maybe_unused]] const bool registered = [] {
  RegisterUiBackend("qt", [] { return MakeQtBackend(); });
  return true;
}();

}  // namespace

// Asked before any QApplication is made, because Qt ends the whole process when it cannot open a
// display. An existing application has its platform already, so the environment no longer matters.
bool QtDisplayAvailable() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) return true;
  return OffscreenRequested() || EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

// The caller gets a working backend either way; without a display it is the headless one.
std::unique_ptr<UiBackend> MakeQtBackend() {
  if (!QtDisplayAvailable()) {
    std::cerr << "norv: the qt ui backend needs a display (DISPLAY or WAYLAND_DISPLAY) or "
                 "QT_QPA_PLATFORM=offscreen; running headless\n";
    return MakeHeadlessBackend();
  }
  return std::make_unique<qt::QtBackend>();
}

bool SaveFormPng(TCustomForm& form, const std::filesystem::path& file) {
  qt::QtBackend* backend = qt::CurrentBackend();
  return backend != nullptr && backend->SaveScreenshot(form, file);
}

// The widget still belongs to the backend. Null means that no Qt backend is active or that the
// control has no widget yet; pending changes are not flushed first.
QWidget* QtWidgetOf(const TControl& control) {
  qt::QtBackend* backend = qt::CurrentBackend();
  if (backend == nullptr) return nullptr;
  qt::Native* native = backend->Find(&control);
  return native != nullptr ? native->Widget() : nullptr;
}

void QtSyncWidgets() {
  if (qt::QtBackend* backend = qt::CurrentBackend()) backend->Flush();
}

namespace qt {

namespace kb = norv::keyboard;

namespace {
QtBackend* g_backend = nullptr;
}  // namespace

QtBackend* CurrentBackend() {
  return g_backend;
}

QtBackend::QtBackend() {
  // Must come first: the platform name on the next line is known only once the application exists.
  QtApplication();
  offscreen_ = QGuiApplication::platformName() == QLatin1String("offscreen");
  // Context object of the single-shot timers. Deleting it cancels those still pending, whose
  // callbacks hold a pointer to this backend.
  anchor_ = new QObject();
  clock_.start();
  if (const char* dir = std::getenv(kScreenshotDirVariable); dir != nullptr && *dir != '\0') {
    screenshot_dir_ = dir;
  }
  g_backend = this;
}

QtBackend::~QtBackend() {
  // Turns off Forget, Flush and ControlChanged, so that deleting widgets does not change natives_
  // or start a new sync.
  shutting_down_ = true;
  // A newer backend may have taken the place already; it must not be cleared.
  if (g_backend == this) g_backend = nullptr;
  // The windows are gathered before the first is deleted, so the map is not walked during the
  // deletions. Child widgets go with their window, as Qt parents own their children.
  std::vector<QWidget*> windows;
  for (const auto& [control, native] : natives_) {
    if (native->Widget()->isWindow()) windows.push_back(native->Widget());
  }
  for (QWidget* w : windows) delete w;
  // A buried widget that went with its window has left a null QPointer here, and deleting null
  // does nothing.
  for (QPointer<QWidget>& w : graveyard_) delete w.data();
  graveyard_.clear();
  natives_.clear();
  delete anchor_;
}

int64_t QtBackend::NowMs() {
  return clock_.elapsed();
}

// ----------------------------------------------------------------- the loop

void QtBackend::ProcessEvents() {
  // Flushed first, so that events meet widgets which match the model, and again afterwards to show
  // what the handlers changed.
  Flush();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Deferred deletions are pushed through only when no handler is on the stack, since such a
  // handler may belong to the very widget that would go.
  if (depth_ == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Flush();
  Purge();
  TakeScreenshots(nullptr);
  // Comes last, as it may throw: the widgets are in step and the screenshots taken by then.
  RaisePendingError();
}

void QtBackend::WaitForInput(TCustomForm* form, std::optional<int64_t> next_timer_ms) {
  Flush();
  Purge();
  TakeScreenshots(nullptr);
  RaisePendingError();
  TApplication& app = Application();
  TCustomForm* top = form != nullptr ? form : app.TopForm();
  if (top != nullptr) {
    UserAgent* agent = app.CurrentUserAgent();
    const AgentStep step = agent != nullptr ? agent->Act(*top) : AgentStep::Finished;
    if (step == AgentStep::Acted) {
      // Makes the next call of NobodyCanAct treat the form as new, with Escape first and full
      // patience.
      nobody_serial_ = 0;
      Flush();
      RaisePendingError();
      return;
    }
    if (step == AgentStep::Waiting) {
      // The agent waits for time to pass or for a timer; ask it again soon.
      int64_t deadline = NowMs() + kAgentPollMs;
      if (next_timer_ms && *next_timer_ms < deadline) deadline = *next_timer_ms;
      WaitForEvents(deadline);
      RaisePendingError();
      return;
    }
    // On a real screen a person may still act, so only an offscreen window is closed for lack of
    // anyone.
    if (offscreen_) {
      NobodyCanAct(*top, next_timer_ms);
      RaisePendingError();
      return;
    }
  }
  // Reached with a visible user or without a form. With no timer due it sleeps until some event
  // arrives.
  WaitForEvents(next_timer_ms);
  RaisePendingError();
}

// Returns after the first batch of events, which may come well before the deadline, so callers
// must look again at what they wait for. The local timer serves to end the sleep; without a
// deadline it is not started.
void QtBackend::WaitForEvents(std::optional<int64_t> deadline_ms) {
  QTimer wake;
  if (deadline_ms) {
    // A deadline already past gives zero, not a negative interval: due at 1000 and now 1200 means
    // fire at once. QTimer takes an int, hence the upper bound below.
    const int64_t ms = std::max<int64_t>(0, *deadline_ms - NowMs());
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(static_cast<int>(std::min<int64_t>(ms, INT_MAX)));
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtBackend::NobodyCanAct(TCustomForm& top, std::optional<int64_t> next_timer_ms) {
  if (top.Serial() != nobody_serial_) {
    nobody_serial_ = top.Serial();
    nobody_phase_ = 0;
    nobody_since_ms_ = NowMs();
    nobody_told_ = false;
  }
  const int64_t now = NowMs();
  // Measured from the first call for this form and not renewed by later waits, so a form with a
  // repeating timer cannot hold the program for ever.
  const bool patient = now - nobody_since_ms_ < kOffscreenPatienceMs;
  // A form whose timer is about to fire may well close itself (a progress
  // form): it gets that moment first.
  if (nobody_phase_ == 0 && !nobody_told_ && next_timer_ms &&
      *next_timer_ms - nobody_since_ms_ <= kOffscreenGraceMs) {
    // The phase stays 0 and nothing is printed, so the next call tests again. The test counts from
    // the first call, so a repeating timer soon falls outside the grace.
    WaitForEvents(next_timer_ms);
    return;
  }
  switch (nobody_phase_) {
    case 0:
      // After a failed agent its error said all there is.
      if (!nobody_told_ && !Application().UserAgentFailed()) {
        std::cerr << "norv: nobody can act on the offscreen window " << top.ClassName()
                  << "; it is closed as Escape would close it\n";
        nobody_told_ = true;
      }
      // Raised before the handler runs, which may open another form and come back into this
      // method.
      nobody_phase_ = 1;
      Dispatch([&] { input::PressKey(top, kb::VK_ESCAPE); });
      return;
    case 1:
      // Escape did not close it: a timer may change its mind, else the close box.
      if (next_timer_ms && patient) {
        WaitForEvents(next_timer_ms);
        // Starts over with Escape after the wait, but nobody_told_ stays set, so the notice is not
        // printed twice.
        nobody_phase_ = 0;
        return;
      }
      nobody_phase_ = 2;
      Dispatch([&] { input::CloseBox(top); });
      return;
    default:
      if (next_timer_ms && patient) {
        WaitForEvents(next_timer_ms);
        nobody_phase_ = 0;
        return;
      }
      {
        const std::string message =
            "offscreen, " + DialogName(top) + " refuses to close and nothing can change its mind";
        std::cerr << "norv: " << message << '\n';
        ThrowPlatformError(message);
      }
  }
}

// Runs a model handler from inside Qt's event delivery, through which no exception may pass. What
// escapes is parked in pending_error_ and thrown again by RaisePendingError, outside Qt's code.
// depth_ counts the handlers on the stack and holds back Purge and the posted flush until the
// outermost has ended.
void QtBackend::Dispatch(const std::function<void()>& work, bool flush_now) {
  ++depth_;
  try {
    // What a handler lets through is shown and the loop goes on; only what
    // the guard lets pass unwinds the modal loop, from WaitForInput.
    Application().RunHandler(work);
  } catch (...) {
    // The first error is kept; later ones are mostly its consequences.
    if (!pending_error_) pending_error_ = std::current_exception();
  }
  --depth_;
  // With flush_now a nested call flushes nothing, as depth_ is still above zero; the outermost one
  // flushes or posts a flush when it ends.
  if (!flush_now) {
    RequestFlush();
  } else if (depth_ == 0) {
    try {
      Flush();
    } catch (...) {
      if (!pending_error_) pending_error_ = std::current_exception();
    }
  }
}

void QtBackend::RaisePendingError() {
  if (!pending_error_) return;
  std::exception_ptr error = pending_error_;
  // Cleared before the throw, so that the same error is not raised a second time.
  pending_error_ = nullptr;
  std::rethrow_exception(error);
}

// Any number of requests before the timer fires make a single flush. One that fires while a
// handler is running does nothing, as the end of the outermost Dispatch brings its own.
void QtBackend::RequestFlush() {
  if (flush_requested_) return;
  flush_requested_ = true;
  QTimer::singleShot(0, anchor_, [this] {
    flush_requested_ = false;
    if (depth_ == 0) Flush();
  });
}

// --------------------------------------------------------------- followers

void QtBackend::FormShown(TCustomForm& form) {
  Native* native = EnsureWindow(form);
  // Children and properties are brought up to date before the window is shown, so it does not
  // appear half built.
  Flush();
  ShowWindow(*native);
  if (!screenshot_dir_.empty()) {
    const std::string name(form.ClassName());
    // The insert succeeds once per class name, so the first form of a class shown is the one
    // pictured. Its serial is kept rather than a pointer, since the form may be freed before the
    // picture is taken.
    if (shot_classes_.insert(name).second) shot_pending_.push_back(form.Serial());
  }
}

void QtBackend::FormHidden(TCustomForm& form) {
  // The last chance to picture this form; other pending forms stay in the list.
  TakeScreenshots(&form);
  if (Native* native = Find(&form)) HideWindow(*native);
}

// Only notes the control; the work waits for Flush. The set turns many changes of one control into
// a single sync.
void QtBackend::ControlChanged(TControl& control) {
  if (!shutting_down_) dirty_.insert(&control);
}

void QtBackend::ControlDestroyed(TControl& control) {
  // The control is about to be freed, so each container or field here that holds its bare address
  // must let go of it.
  dirty_.erase(&control);
  restack_.erase(&control);
  if (leave_control_ == &control) leave_control_ = nullptr;
  if (leave_hover_ == &control) leave_hover_ = nullptr;
  if (Native* native = Find(&control)) {
    QWidget* widget = native->Widget();
    native->Unbind();
    Bury(widget);
  }
}

Native* QtBackend::Find(const TControl* control) const {
  if (control == nullptr) return nullptr;
  const auto it = natives_.find(control);
  return it == natives_.end() ? nullptr : it->second;
}

// The entry goes only if it still names this native, so one made since for the same control
// survives.
void QtBackend::Forget(Native* native) {
  if (shutting_down_) return;
  const auto it = natives_.find(native->Control());
  if (it != natives_.end() && it->second == native) natives_.erase(it);
}

// Hides at once and deletes later, because an event of this very widget may still be on the stack.
// The QPointer turns null if Qt deletes the widget earlier along with its parent.
void QtBackend::Bury(QWidget* widget) {
  if (widget == nullptr) return;
  widget->hide();
  graveyard_.emplace_back(widget);
}

void QtBackend::Purge() {
  if (depth_ != 0 || flushing_ || graveyard_.empty()) return;
  std::vector<QPointer<QWidget>> dead;
  // Swapped out first, so that anything buried during the deletions goes into a fresh list and not
  // into the one being walked.
  dead.swap(graveyard_);
  for (QPointer<QWidget>& w : dead) delete w.data();
}

// ------------------------------------------------------------------- sync

Native* QtBackend::EnsureWindow(TCustomForm& form) {
  if (Native* existing = Find(&form)) return existing;
  Native* native = CreateNative(*this, form, nullptr);
  // Entered before the children are built: Ensure looks up each child's form with Find and would
  // take a missing entry for a form without a window.
  natives_[&form] = native;
  BuildChildren(form);
  native->Sync();
  RestackLater(&form);
  return native;
}

// Gives the control its widget, working up the parents first. For a button on a panel it ensures
// the panel, which finds the form. If the form has no window, null comes back all the way down and
// widgets left over are buried. Forms are not created here; that is left to EnsureWindow.
Native* QtBackend::Ensure(TControl* control) {
  if (control == nullptr) return nullptr;
  if (dynamic_cast<TCustomForm*>(control) != nullptr) return Find(control);
  TWinControl* parent = control->Parent();
  Native* parent_native = parent != nullptr ? Ensure(parent) : nullptr;
  // Looked up after the parent was ensured, because making the parent also builds its children and
  // may have made this one.
  Native* native = Find(control);
  if (parent_native == nullptr) {
    // No longer on a form with a window.
    if (native != nullptr) {
      QWidget* widget = native->Widget();
      native->Unbind();
      Bury(widget);
    }
    return nullptr;
  }
  if (native != nullptr) {
    if (native->Widget()->parentWidget() != parent_native->Container()) {
      // Qt hides a widget that gets a new parent, so the control is marked for another sync as
      // well as for restacking.
      native->Widget()->setParent(parent_native->Container());
      RestackLater(parent);
      dirty_.insert(control);
    }
    return native;
  }
  native = CreateNative(*this, *control, parent_native->Container());
  natives_[control] = native;
  RestackLater(parent);
  if (auto* win = dynamic_cast<TWinControl*>(control)) BuildChildren(*win);
  native->Sync();
  return native;
}

void QtBackend::BuildChildren(TWinControl& parent) {
  for (TControl* child : parent.ControlList()) {
    if (Native* native = Ensure(child)) native->Sync();
  }
  RestackLater(&parent);
}

void QtBackend::Sync(TControl* control) {
  if (Native* native = Ensure(control)) native->Sync();
}

void QtBackend::Restack(TWinControl& parent, Native& native) {
  // Controls without a window of their own lie below the windowed ones, each
  // group in the model's order.
  for (int pass = 0; pass < 2; ++pass) {
    // raise() puts a widget on top of its siblings, so raising in list order leaves the last one
    // highest. For label A, button B and label C the first pass raises A and C, the second B, and
    // the stack from the bottom is A, C, B.
    for (TControl* child : parent.ControlList()) {
      const bool windowed = dynamic_cast<TWinControl*>(child) != nullptr;
      if (windowed != (pass == 1)) continue;
      Native* n = Find(child);
      if (n != nullptr && n->Widget()->parentWidget() == native.Container()) n->Widget()->raise();
    }
  }
  native.Restacked();
}

void QtBackend::Flush() {
  // A sync can make a widget report back and end up here again; the outer run picks up what was
  // added.
  if (flushing_ || shutting_down_) return;
  flushing_ = true;
  // Clears the flag on leaving by an exception too; otherwise no later flush would run.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{flushing_};
  // A sync never changes the model, so a few rounds settle everything; the
  // cap only guards against a widget that keeps reporting itself.
  for (int round = 0; round < 16 && !dirty_.empty(); ++round) {
    // Copied and cleared before the work, so that controls marked during this round are left for
    // the next.
    std::vector<TControl*> batch(dirty_.begin(), dirty_.end());
    dirty_.clear();
    for (TControl* control : batch) {
      // An earlier sync of the batch may have dropped it (a freed control).
      if (control != nullptr) Sync(control);
    }
  }
  // Restacking waits until the syncs are done and the widgets exist. Taking one entry at a time
  // allows the set to change meanwhile.
  while (!restack_.empty()) {
    TControl* parent = *restack_.begin();
    restack_.erase(restack_.begin());
    auto* win = dynamic_cast<TWinControl*>(parent);
    Native* native = Find(parent);
    if (win != nullptr && native != nullptr) Restack(*win, *native);
  }
  PollImages();
  // Last of all, since the active control's widget may have been made just now.
  SyncFocus();
}

void QtBackend::SyncFocus() {
  for (TCustomForm* form : Application().Forms()) {
    Native* window_native = Find(form);
    if (window_native == nullptr || !form->Visible()) continue;
    QWidget* window = window_native->Widget();
    QWidget* target = window;
    if (TWinControl* active = form->ActiveControl()) {
      if (Native* n = Find(active)) target = n->FocusWidget();
    }
    // Qt gives the focus to a widget's proxy, not to the widget itself. Comparing with the end of
    // that chain avoids setting the same focus again on each flush.
    QWidget* effective = target;
    while (effective->focusProxy() != nullptr) effective = effective->focusProxy();
    // An inactive window is judged by the focus it remembers; the application's focus widget
    // counts only for the active one.
    if (window->focusWidget() != effective ||
        (window->isActiveWindow() && QApplication::focusWidget() != effective)) {
      target->setFocus(Qt::OtherFocusReason);
    }
  }
}

void QtBackend::LeaveLater(TControl* control, bool window) {
  TApplication& app = Application();
  // The first leave notes what the mouse was over and posts the check. Later ones before it runs
  // add to it: the last control left counts, and one leave of the window is enough.
  if (!leave_posted_) {
    leave_control_ = control;
    leave_hover_ = app.HoverControl();
    leave_window_ = window;
  } else {
    leave_window_ = leave_window_ || window;
    if (!window) leave_control_ = control;
  }
  if (leave_posted_) return;
  leave_posted_ = true;
  // Qt tells of the control entered after the one left; only a leave that
  // no enter followed changes what the mouse is over.
  QTimer::singleShot(0, anchor_, [this] {
    leave_posted_ = false;
    TControl* left = leave_control_;
    const bool window_left = leave_window_;
    TControl* hover_then = leave_hover_;
    // Cleared before the handlers run, as these may cause a new leave to be posted.
    leave_control_ = leave_hover_ = nullptr;
    leave_window_ = false;
    TApplication& a = Application();
    TControl* hover = a.HoverControl();
    // A changed hover means that an enter has done the work. ControlDestroyed sets a freed
    // control's fields to null, so it cannot match here either.
    if (hover == nullptr || hover != hover_then) return;
    Dispatch([&] {
      if (window_left) {
        a.SetHoverControl(nullptr);
        hover->MouseLeave();
      } else if (hover == left) {
        TWinControl* parent = left->Parent();
        // The mouse went from the control onto bare parent, which therefore becomes the hovered
        // one. The hover is changed first, so that the handlers see the new state.
        a.SetHoverControl(parent);
        left->MouseLeave();
        if (parent != nullptr) parent->MouseEnter();
      }
    });
  });
}

// Returns a wheel delta in whole multiples of 120, not a count, and saves the rest. Three steps of
// 50 give 0, 0 and 120 with 30 left over. Division rounds towards zero, so -150 gives -120 and
// leaves -30.
int QtBackend::WheelNotches(int delta) {
  constexpr int kNotch = 120;  // wheel delta of one notch
  wheel_rest_ += delta;
  const int whole = wheel_rest_ / kNotch * kNotch;
  wheel_rest_ -= whole;
  return whole;
}

// --------------------------------------------------------- sounds, dialogs

void QtBackend::PlaySound(SystemSound) {
  QApplication::beep();
}

void QtBackend::RunNativeDialog(QWidget& dialog) {
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  if (!offscreen_) dialog.raise();
  dialog.activateWindow();
  TApplication& app = Application();
  // Loops by hand rather than with exec(), so that the model's timers and messages go on while the
  // dialog is open.
  while (dialog.isVisible()) {
    app.ProcessMessages();
    // The messages just handled may have closed the dialog; waiting then could sleep with nothing
    // left to wake it.
    if (!dialog.isVisible()) break;
    WaitForEvents(app.NextTimerDue());
  }
}

void QtBackend::MessageShown(std::string_view caption, std::string_view text) {
  // The module's message dialogs are forms of their own, which this backend
  // shows as windows; the text also goes to standard error, as headless,
  // for whoever started the program from a terminal.
  const std::string printed = MessageForPrinting(text);
  if (caption.empty()) {
    std::cerr << printed << std::endl;
  } else {
    std::cerr << caption << ": " << printed << std::endl;
  }
}

std::optional<std::string> QtBackend::RunFileDialog(const FileDialogRequest& request) {
  UserAgent* agent = Application().CurrentUserAgent();
  std::optional<UserAnswer> answer = agent != nullptr ? agent->TakeAnswer() : std::nullopt;
  // An agent's answer decides even on a real screen. Accepting without a proposed name comes out
  // as a cancel.
  if (answer) {
    if (answer->kind == UserAnswer::Kind::No) return std::nullopt;
    if (answer->kind == UserAnswer::Kind::Text) return answer->text;
    if (!request.file_name.empty()) return request.file_name;
    return std::nullopt;
  }
  if (offscreen_) {
    if (Application().UserAgentFailed()) return std::nullopt;
    std::cerr << "norv: nobody can choose a file in the offscreen dialog \"" << request.title
              << "\"; it was cancelled\n";
    return std::nullopt;
  }
  QFileDialog dialog(nullptr, ToQString(request.title), ToQString(request.initial_dir));
  // Qt's own dialog is a plain widget, which RunNativeDialog can show and watch in its loop.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (!request.save) dialog.setFileMode(QFileDialog::ExistingFile);
  if (!request.default_ext.empty()) dialog.setDefaultSuffix(ToQString(request.default_ext));
  // "Text|*.txt|All|*.*": pairs of a description and its patterns.
  QStringList filters;
  const QStringList parts = ToQString(request.filter).split(u'|');
  // "Text|*.txt;*.log|All|*.*" splits into four parts and gives "Text (*.txt *.log)" and "All
  // (*.*)", the form Qt expects. A description without a pattern at the end is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') +
                   QStringLiteral(")");
  }
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.file_name.empty()) dialog.selectFile(ToQString(request.file_name));
  RunNativeDialog(dialog);
  if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return FromQString(dialog.selectedFiles().front());
}

// -------------------------------------------------------------- screenshots

void QtBackend::TakeScreenshots(TCustomForm* only) {
  if (shot_pending_.empty()) return;
  std::vector<uint64_t> keep;
  for (uint64_t serial : shot_pending_) {
    TCustomForm* form = nullptr;
    for (TCustomForm* f : Application().Forms()) {
      if (f->Serial() == serial) form = f;
    }
    if (form == nullptr) continue;  // freed before anything was drawn
    if (only != nullptr && form != only) {
      keep.push_back(serial);
      continue;
    }
    const std::filesystem::path dir(screenshot_dir_);
    std::error_code error;
    // The error is not looked at, because a missing folder makes the save below fail, which is
    // reported. A failed picture is not tried again.
    std::filesystem::create_directories(dir, error);
    const std::filesystem::path file = dir / (std::string(form->ClassName()) + ".png");
    if (!SaveScreenshot(*form, file)) {
      std::cerr << "norv: cannot write the screenshot " << file.string() << '\n';
    }
  }
  shot_pending_.swap(keep);
}

bool QtBackend::SaveScreenshot(TCustomForm& form, const std::filesystem::path& file) {
  // Builds the window if there is none, so a form that was not shown can be pictured too.
  Native* native = EnsureWindow(form);
  Flush();
  const QImage image = RenderWindow(*native);
  return !image.isNull() && image.save(QString::fromStdString(file.string()), "PNG");
}

}  // namespace qt
}  // namespace norv::ui
