// The one event loop of the process: posted messages, timers on the loop's
// clock, the list of forms and the stack of modal loops, the mouse and
// keyboard state the input layer keeps, the backend and the user agent.
// Everything runs on one thread; modal loops nest by recursion.
//
// With the headless backend the clock is virtual: it stands still until a
// test advances it (AdvanceClock) or an idle modal loop moves it to the next
// timer. With a real backend it is real time.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/form.h"
#include "platform/ui/ui_backend.h"
#include "platform/ui/user_agent.h"

namespace norv::ui {

class TTimer;
class TProgressBar;

class TApplication {
 public:
  TApplication();
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // --- messages
  // Queues a message; ProcessMessages runs it.
  void PostMessage(std::function<void()> message);
  // Runs the queued messages (also those they queue), then the timers that
  // are due, then the backend's pending events. Never waits.
  void ProcessMessages();

  // --- clock and timers
  int64_t NowMs();
  bool ClockIsVirtual();
  // Moves a virtual clock forward by `ms`, running every timer that falls due
  // on the way at its due time, in order (raises a PlatformError with a real
  // clock).
  void AdvanceClock(int64_t ms);
  void AdvanceClockTo(int64_t now_ms);
  // When the next enabled timer is due, if any.
  std::optional<int64_t> NextTimerDue() const;

  // --- forms
  // Every form that exists, in creation order.
  const std::vector<TCustomForm*>& Forms() const { return forms_; }
  // The form of the innermost modal loop, or null.
  TCustomForm* TopModalForm() const;
  int ModalLevel() const { return static_cast<int>(modal_stack_.size()); }
  TCustomForm* ActiveForm() const { return active_form_; }
  // The form the user acts on: the innermost modal form, else the active
  // form, else the last shown form.
  TCustomForm* TopForm() const;
  // Runs the loop until no form is shown (for modeless forms).
  void RunUntilNoFormShown();
  // Raised whenever a form is shown (modal or not), after its OnShow.
  std::function<void(TCustomForm&)> OnFormShown;
  // A message, question or input dialog shows its text: the hook hears it
  // (a host that reports what happened), then the backend shows it.
  void MessageShown(std::string_view caption, std::string_view text);
  std::function<void(std::string_view caption, std::string_view text)> OnMessageShown;
  // A progress bar moved: the hook hears it after the bar has its new
  // position (a host that shows progress elsewhere, such as on a terminal).
  std::function<void(const TProgressBar&)> OnProgress;

  // --- input state kept for the input layer
  TControl* CaptureControl() const { return capture_; }
  void SetCaptureControl(TControl* control) { capture_ = control; }
  TControl* HoverControl() const { return hover_; }
  void SetHoverControl(TControl* control) { hover_ = control; }
  bool MouseButtonHeld(TMouseButton button) const;
  void SetMouseButtonHeld(TMouseButton button, bool held);
  // A clipboard of text.
  const std::string& ClipboardText() const { return clipboard_; }
  void SetClipboardText(std::string text) { clipboard_ = std::move(text); }

  // --- exceptions in handlers
  // Runs `work` as the event loop runs an event handler (a click, a key, a
  // timer tick, a posted message): an exception it lets through is shown
  // (ShowException) and goes no further, so the loop goes on as it was. What
  // the user agent cannot do (UserAgentError) ends the run and passes, as
  // does anything thrown that is not a std::exception.
  void RunHandler(const std::function<void()>& work);
  // Shows what a handler let through: by OnException when it is set (the
  // module shows it in its own message dialog), else as a message of the
  // backend.
  void ShowException(const std::exception& error);
  std::function<void(const std::exception&)> OnException;

  // --- backend and user agent
  // The backend in use; on first use chosen by NORV_UI_BACKEND.
  UiBackend& Backend();
  void SetBackend(std::unique_ptr<UiBackend> backend);
  // Sets the agent (null: none). Without an agent set, the script in the
  // environment variable NORV_UI_SCRIPT (lines separated by line breaks or
  // ";") is the agent; it is parsed again whenever its text changes.
  void SetUserAgent(std::shared_ptr<UserAgent> agent);
  // The agent that acts, or null; null also once it failed (FailUserAgent),
  // until another agent is set: the loops then close their forms as Escape
  // would.
  UserAgent* CurrentUserAgent();
  void NoteUserAgentFailure();
  bool UserAgentFailed() const { return agent_failed_; }
  // How many user agents failed in this process, for a program's exit status.
  int UserAgentFailures() const { return agent_failures_; }

 private:
  friend class TTimer;
  friend class TCustomForm;
  friend class TControl;
  friend class TWinControl;

  struct TimerEntry {
    TTimer* timer;
    int64_t due;
    uint64_t order;
  };
  void StartTimer(TTimer* timer);
  void StopTimer(TTimer* timer);
  void RunDueTimers(int64_t now);
  void FireTimer(TTimer* timer);

  void FormCreated(TCustomForm* form);
  void FormDestroyed(TCustomForm* form);
  void FormShownNow(TCustomForm* form);
  void FormHiddenNow(TCustomForm* form);
  void RunModalLoop(TCustomForm* form);
  void ActivateForm(TCustomForm* form);
  void ControlDestroyed(TControl* control);
  void ControlChanged(TControl* control);

  std::deque<std::function<void()>> messages_;
  std::vector<TimerEntry> timers_;
  uint64_t timer_order_ = 0;
  std::vector<TCustomForm*> forms_;
  std::vector<TCustomForm*> shown_order_;
  std::vector<TCustomForm*> modal_stack_;
  TCustomForm* active_form_ = nullptr;
  TControl* capture_ = nullptr;
  TControl* hover_ = nullptr;
  uint8_t buttons_held_ = 0;
  std::string clipboard_;
  std::unique_ptr<UiBackend> backend_;
  std::shared_ptr<UserAgent> agent_;
  std::shared_ptr<UserAgent> script_agent_;
  std::string script_text_;
  bool agent_failed_ = false;
  int agent_failures_ = 0;
  uint64_t next_serial_ = 1;
};

// The process's event loop.
TApplication& Application();

}  // namespace norv::ui
