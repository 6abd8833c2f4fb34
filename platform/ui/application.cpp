/*
 * Runs the user interface from one application object: queued messages, timers, forms, input state
 * and the scripted user agent. ProcessMessages is the pump that both blocking loops repeat,
 * waiting in the backend between rounds until input arrives or the next timer is due. Message and
 * timer handlers run through RunHandler, which shows ordinary exceptions but lets UserAgentError
 * out to the caller of the pump. Forms, controls and timers are held as plain pointers, so each
 * must be reported here before it goes away.
 */
#include "platform/ui/application.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/base/errors.h"
#include "platform/ui/timer.h"
#include "platform/ui/ui_script.h"

namespace norv::ui {

TApplication& Application() {
  // Never destroyed: forms of a module that is unloaded before the process
  // ends must not be touched by static destructors.
  static TApplication* app = new TApplication();
  return *app;
}

TApplication::TApplication() = default;
TApplication::~TApplication() = default;

// ------------------------------------------------------------------ messages

void TApplication::PostMessage(std::function<void()> message) {
  messages_.push_back(std::move(message));
}

void TApplication::ProcessMessages() {
  // Messages queued while these run are run too; the budget stops a message
  // that queues itself again from spinning forever.
  size_t budget = messages_.size() + 100000;
  while (!messages_.empty() && budget-- > 0) {
    // Taken off the queue before it runs, because the handler may post messages or pump the queue
    // itself.
    auto message = std::move(messages_.front());
    messages_.pop_front();
    RunHandler(message);
  }
  RunDueTimers(NowMs());
  Backend().ProcessEvents();
}

// ------------------------------------------------------------ clock, timers

int64_t TApplication::NowMs() {
  return Backend().NowMs();
}

bool TApplication::ClockIsVirtual() {
  return Backend().ClockIsVirtual();
}

void TApplication::AdvanceClock(int64_t ms) {
  if (ms < 0) ThrowPlatformError("the clock cannot go back");
  const int64_t now = NowMs();
  // Compared by subtraction, since now + ms could itself overflow.
  if (ms > std::numeric_limits<int64_t>::max() - now) {
    ThrowPlatformError("the clock cannot go " + std::to_string(ms) + " ms further");
  }
  AdvanceClockTo(now + ms);
}

void TApplication::AdvanceClockTo(int64_t now_ms) {
  UiBackend& backend = Backend();
  if (!backend.ClockIsVirtual())
    ThrowPlatformError("the clock of the " + std::string(backend.Name()) + " backend is real time");
  if (now_ms < backend.NowMs()) ThrowPlatformError("the clock cannot go back");
  while (true) {
    // Asked afresh each round, as handlers may start or stop timers. A 100 ms timer started at 0
    // and advanced to 250 fires at 100 and 200, each time with the clock at that moment; then the
    // clock moves to 250.
    const auto next = NextTimerDue();
    if (!next || *next > now_ms) break;
    // An overdue timer fires at the present time; the clock is not set back for it.
    if (*next > backend.NowMs()) backend.SetVirtualNowMs(*next);
    RunDueTimers(backend.NowMs());
    size_t budget = messages_.size() + 100000;
    while (!messages_.empty() && budget-- > 0) {
      auto message = std::move(messages_.front());
      messages_.pop_front();
      RunHandler(message);
    }
  }
  backend.SetVirtualNowMs(now_ms);
}

std::optional<int64_t> TApplication::NextTimerDue() const {
  std::optional<int64_t> next;
  for (const TimerEntry& e : timers_) {
    // RunDueTimers skips firing timers as well. If this did not, a handler that advances the clock
    // could loop forever on its own timer.
    if (e.timer->firing_) continue;
    if (!next || e.due < *next) next = e.due;
  }
  return next;
}

void TApplication::StartTimer(TTimer* timer) {
  // Dropping the old entry keeps one entry per timer, and the restart gets a fresh order number.
  StopTimer(timer);
  timers_.push_back({timer, NowMs() + timer->Interval(), timer_order_++});
}

void TApplication::StopTimer(TTimer* timer) {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [timer](const TimerEntry& e) { return e.timer == timer; }),
                timers_.end());
}

void TApplication::RunDueTimers(int64_t now) {
  // Works on a copy, because handlers can change timers_ while it is walked.
  std::vector<TimerEntry> due;
  for (const TimerEntry& e : timers_) {
    if (e.due <= now && !e.timer->firing_) due.push_back(e);
  }
  std::sort(due.begin(), due.end(), [](const TimerEntry& a, const TimerEntry& b) {
    // Timers due at the same moment fire in the order they were started.
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (const TimerEntry& d : due) {
    // A handler may have stopped, restarted or freed a timer meanwhile.
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](const TimerEntry& e) {
      // The pointer is only compared, as the timer may be gone. The order number tells a restarted
      // timer from the entry that was copied.
      return e.timer == d.timer && e.order == d.order;
    });
    // The due time is tested again because a handler that pumps messages may already have fired
    // this timer.
    if (it == timers_.end() || it->due > now) continue;
    // Counted from now, so missed ticks are not made up: a 100 ms timer due at 100 but run at 350
    // fires once and is next due at 450. Set before firing, since the handler may invalidate the
    // iterator.
    it->due = now + it->timer->Interval();
    FireTimer(d.timer);
  }
}

void TApplication::FireTimer(TTimer* timer) {
  // A copy, so the handler stays alive if it replaces itself or frees the timer.
  TNotifyEvent handler = timer->OnTimer();
  if (!handler) return;
  // The handler may free its own timer; the flag tells the guard.
  bool destroyed = false;
  timer->firing_ = true;
  timer->destroyed_flag_ = &destroyed;
  // A destructor does the reset, so it also happens when a UserAgentError passes through; a freed
  // timer is not touched.
  struct Reset {
    TTimer* timer;
    bool* destroyed;
    ~Reset() {
      if (!*destroyed) {
        timer->firing_ = false;
        timer->destroyed_flag_ = nullptr;
      }
    }
  } reset{timer, &destroyed};
  RunHandler([&] { handler(timer); });
}

// ---------------------------------------------------- exceptions in handlers

void TApplication::RunHandler(const std::function<void()>& work) {
  try {
    work();
  } catch (const UserAgentError&) {
    throw;
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TApplication::ShowException(const std::exception& error) {
  if (OnException) {
    try {
      OnException(error);
      // A hook that returns normally replaces the backend's message.
      return;
    } catch (const UserAgentError&) {
      throw;
    } catch (const std::exception&) {
      // The hook could not show it: the backend's message still does.
    }
  }
  Backend().MessageShown("", error.what());
}

void TApplication::MessageShown(std::string_view caption, std::string_view text) {
  if (OnMessageShown) OnMessageShown(caption, text);
  Backend().MessageShown(caption, text);
}

// --------------------------------------------------------------------- forms

TCustomForm* TApplication::TopModalForm() const {
  return modal_stack_.empty() ? nullptr : modal_stack_.back();
}

TCustomForm* TApplication::TopForm() const {
  // A modal form wins, then the visible active form, then the visible form shown last.
  if (TCustomForm* modal = TopModalForm()) return modal;
  if (active_form_ != nullptr && active_form_->Visible()) return active_form_;
  for (auto it = shown_order_.rbegin(); it != shown_order_.rend(); ++it) {
    if ((*it)->Visible()) return *it;
  }
  return nullptr;
}

void TApplication::FormCreated(TCustomForm* form) {
  form->serial_ = next_serial_++;
  forms_.push_back(form);
}

void TApplication::FormDestroyed(TCustomForm* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  shown_order_.erase(std::remove(shown_order_.begin(), shown_order_.end(), form),
                     shown_order_.end());
  modal_stack_.erase(std::remove(modal_stack_.begin(), modal_stack_.end(), form),
                     modal_stack_.end());
  if (active_form_ == form) active_form_ = nullptr;
}

void TApplication::FormShownNow(TCustomForm* form) {
  // Showing a form again moves it to the end, so the list runs from oldest to latest shown.
  shown_order_.erase(std::remove(shown_order_.begin(), shown_order_.end(), form),
                     shown_order_.end());
  shown_order_.push_back(form);
  Backend().FormShown(*form);
  ActivateForm(form);
  if (OnFormShown) OnFormShown(*form);
}

void TApplication::FormHiddenNow(TCustomForm* form) {
  shown_order_.erase(std::remove(shown_order_.begin(), shown_order_.end(), form),
                     shown_order_.end());
  // Uses the backend only if there is one; hiding a form does not create it.
  if (backend_) backend_->FormHidden(*form);
  if (active_form_ == form) {
    // Cleared before Deactivate, so the ActivateForm call below does not deactivate the form a
    // second time.
    active_form_ = nullptr;
    form->Deactivate();
    TCustomForm* next = TopModalForm();
    // The form being hidden may itself still top the modal stack.
    if (next == form || (next != nullptr && !next->Visible())) next = nullptr;
    if (next == nullptr) {
      for (auto it = shown_order_.rbegin(); it != shown_order_.rend(); ++it) {
        if ((*it)->Visible()) {
          next = *it;
          break;
        }
      }
    }
    if (next != nullptr && !form->Destroying()) ActivateForm(next);
  }
}

void TApplication::ActivateForm(TCustomForm* form) {
  // A form that is current but not active is still activated.
  if (active_form_ == form && form->Active()) return;
  if (active_form_ != nullptr && active_form_ != form) active_form_->Deactivate();
  active_form_ = form;
  form->Activate();
}

void TApplication::RunModalLoop(TCustomForm* form) {
  while (true) {
    ProcessMessages();
    if (!form->Visible()) {
      // A form hidden without a result counts as cancelled, so the caller never sees mrNone here.
      if (form->ModalResult() == mrNone) form->SetModalResult(mrCancel);
      return;
    }
    if (form->ModalResult() != mrNone) {
      // Stays caNone when CloseQuery refuses; the result is then cleared and the loop goes on.
      TCloseAction action = TCloseAction::caNone;
      if (form->CloseQuery()) {
        action = TCloseAction::caHide;
        form->DoClose(action);
      }
      if (action == TCloseAction::caNone) {
        form->SetModalResult(mrNone);
      } else {
        if (action == TCloseAction::caFree) form->Release();
        return;
      }
    }
    Backend().WaitForInput(form, NextTimerDue());
  }
}

void TApplication::RunUntilNoFormShown() {
  while (true) {
    ProcessMessages();
    if (TopForm() == nullptr) return;
    Backend().WaitForInput(nullptr, NextTimerDue());
  }
}

// --------------------------------------------------------------- input state

bool TApplication::MouseButtonHeld(TMouseButton button) const {
  return (buttons_held_ & (1u << static_cast<int>(button))) != 0;
}

void TApplication::SetMouseButtonHeld(TMouseButton button, bool held) {
  // One bit per button: with value 0 held, pressing value 1 turns binary 01 into 11.
  const auto bit = static_cast<uint8_t>(1u << static_cast<int>(button));
  buttons_held_ = held ? (buttons_held_ | bit) : (buttons_held_ & ~bit);
}

void TApplication::ControlDestroyed(TControl* control) {
  if (capture_ == control) capture_ = nullptr;
  if (hover_ == control) hover_ = nullptr;
  for (TCustomForm* form : forms_) {
    // A form being destroyed is not asked to forget itself.
    if (form != control) form->ForgetControl(control);
  }
  if (backend_) backend_->ControlDestroyed(*control);
}

void TApplication::ControlChanged(TControl* control) {
  if (backend_) backend_->ControlChanged(*control);
}

// ------------------------------------------------------- backend and agent

UiBackend& TApplication::Backend() {
  if (!backend_) backend_ = CreateUiBackendFromSetting();
  return *backend_;
}

void TApplication::SetBackend(std::unique_ptr<UiBackend> backend) {
  backend_ = std::move(backend);
}

void TApplication::SetUserAgent(std::shared_ptr<UserAgent> agent) {
  agent_ = std::move(agent);
  agent_failed_ = false;
}

UserAgent* TApplication::CurrentUserAgent() {
  // An agent that was set takes precedence over the script, even after it has failed.
  if (agent_) return agent_failed_ ? nullptr : agent_.get();
  const char* script = std::getenv("NORV_UI_SCRIPT");
  if (script == nullptr || *script == '\0') {
    // Forgetting the text too means the same script, set again later, is parsed anew.
    script_agent_.reset();
    script_text_.clear();
    return nullptr;
  }
  if (script_text_ != script) {
    // A new text is a new agent; a text that does not parse has failed
    // already and is not parsed again.
    script_text_ = script;
    script_agent_.reset();
    agent_failed_ = false;
    script_agent_ = ParseUiScript(script_text_, "the ui script");
  }
  return agent_failed_ ? nullptr : script_agent_.get();
}

void TApplication::NoteUserAgentFailure() {
  // Keeps the agent out of use until SetUserAgent or a new script text clears the flag; the count
  // carries on.
  agent_failed_ = true;
  ++agent_failures_;
}

}  // namespace norv::ui
