/*
 * Runs the ui model without a screen, by turning each idle wait into something that moves the
 * program on. WaitForInput takes one step per call and returns: it lets the user agent act, jumps
 * the clock to the next timer, or takes the next step towards closing the form. The caller is
 * expected to call again while the form is still open, and serial_, phase_ and waited_ms_ carry
 * the progress between calls.
 */
#include "platform/backends/ui_headless.h"

#include <iostream>

#include "platform/base/errors.h"
#include "platform/keyboard/keyboard.h"
#include "platform/ui/application.h"
#include "platform/ui/message_text.h"
#include "platform/ui/text_metrics.h"
#include "platform/ui/user_input.h"

namespace norv::ui {
namespace {

class HeadlessBackend : public UiBackend {
 public:
  std::string_view Name() const override { return "headless"; }
  int64_t NowMs() override { return now_ms_; }
  bool ClockIsVirtual() const override { return true; }
  // The one place that writes now_ms_; Wait and WaitForInput move time through the application
  // instead.
  void SetVirtualNowMs(int64_t now_ms) override { now_ms_ = now_ms; }
  void ProcessEvents() override {}

  void WaitForInput(TCustomForm* form, std::optional<int64_t> next_timer_ms) override {
    TApplication& app = Application();
    TCustomForm* top = form != nullptr ? form : app.TopForm();
    // Without a form nobody can be kept waiting, so the jump to the next timer has no limit of
    // patience.
    if (top == nullptr) {
      if (next_timer_ms) app.AdvanceClockTo(*next_timer_ms);
      return;
    }
    // Another form starts with a fresh Escape and full patience. The serial is compared, not the
    // address, which a later form could reuse.
    if (top->Serial() != serial_) {
      serial_ = top->Serial();
      phase_ = Phase::Escape;
      waited_ms_ = 0;
    }
    UserAgent* agent = app.CurrentUserAgent();
    const AgentStep step = agent != nullptr ? agent->Act(*top) : AgentStep::Finished;
    if (step == AgentStep::Acted) {
      waited_ms_ = 0;
      phase_ = Phase::Escape;
      return;
    }
    if (step == AgentStep::Waiting) {
      // Wait refuses once the patience is used up; with no timer at all there is nothing to wait
      // for.
      if (next_timer_ms && Wait(*next_timer_ms)) return;
      // One sentence that names the dialog once.
      std::string what = agent->WaitingFor();
      const std::string dialog = DialogName(*top);
      if (what.find(dialog) == std::string::npos) what += " on " + dialog;
      FailUserAgent(what + ", and nothing there can change any more");
    }
    CloseAsEscapeWould(*top, next_timer_ms);
  }

  void FormShown(TCustomForm&) override {}
  void FormHidden(TCustomForm&) override {}
  void ControlChanged(TControl&) override {}
  void ControlDestroyed(TControl&) override {}

  const TextMetrics& Metrics() const override { return metrics_; }
  void PlaySound(SystemSound) override {}

  void MessageShown(std::string_view caption, std::string_view text) override {
    const std::string printed = MessageForPrinting(text);
    if (caption.empty()) {
      std::cerr << printed << std::endl;
    } else {
      std::cerr << caption << ": " << printed << std::endl;
    }
  }

  std::optional<std::string> RunFileDialog(const FileDialogRequest& request) override {
    TApplication& app = Application();
    UserAgent* agent = app.CurrentUserAgent();
    std::optional<UserAnswer> answer = agent != nullptr ? agent->TakeAnswer() : std::nullopt;
    const char* kind = request.save ? "save" : "open";
    // Without an agent or an answer the dialog counts as cancelled. A text answer is the file
    // itself, and any other kind accepts the name the request proposed.
    if (!answer || answer->kind == UserAnswer::Kind::No) {
      // After a failed agent the run is ending: its error said all there is.
      if (!app.UserAgentFailed()) {
        std::cerr << "norv: the " << kind << " dialog \"" << request.title << "\" was cancelled\n";
      }
      return std::nullopt;
    }
    if (answer->kind == UserAnswer::Kind::Text) return answer->text;
    if (request.file_name.empty()) {
      std::cerr << "norv: the " << kind << " dialog \"" << request.title
                << "\" has no file name to accept\n";
      return std::nullopt;
    }
    return request.file_name;
  }

 private:
  enum class Phase { Escape, AfterEscape, AfterClose };

  // Moves the clock to the next timer, within the patience left.
  bool Wait(int64_t next_timer_ms) {
    TApplication& app = Application();
    const int64_t step = next_timer_ms - now_ms_;
    // The limit holds for the sum of the waits, not for one. With 3500000 ms waited and a timer
    // 200000 ms ahead, the sum 3700000 exceeds 3600000, so the clock stays where it is.
    if (waited_ms_ + step > kHeadlessPatienceMs) return false;
    waited_ms_ += step;
    app.AdvanceClockTo(next_timer_ms);
    return true;
  }

  void CloseAsEscapeWould(TCustomForm& top, std::optional<int64_t> next_timer_ms) {
    switch (phase_) {
      case Phase::Escape:
        // Moved on before the key is pressed, so that a handler which throws does not bring the
        // same step round again.
        phase_ = Phase::AfterEscape;
        // On true the call ends here, and the next one finds AfterEscape if the form is still
        // open. On false the next step follows at once.
        if (input::PressKey(top, keyboard::VK_ESCAPE)) return;
        [[fallthrough]];
      case Phase::AfterEscape:
        // Escape did not close it: a timer may change its mind, else the close box.
        if (next_timer_ms && Wait(*next_timer_ms)) {
          // The timer may have changed the form's state, so the whole round begins again with
          // Escape.
          phase_ = Phase::Escape;
          return;
        }
        phase_ = Phase::AfterClose;
        top.Close();
        return;
      case Phase::AfterClose:
        if (next_timer_ms && Wait(*next_timer_ms)) {
          phase_ = Phase::Escape;
          return;
        }
        {
          const std::string message =
              DialogName(top) + " refuses to close and nothing can change its mind";
          std::cerr << "norv: " << message << '\n';
          ThrowPlatformError(message);
        }
    }
  }

  int64_t now_ms_ = 0;
  HeadlessTextMetrics metrics_;
  uint64_t serial_ = 0;
  Phase phase_ = Phase::Escape;
  // Virtual time spent waiting on this form since it came up or the agent last acted.
  int64_t waited_ms_ = 0;
};

[[maybe_unused]] const bool registered = [] {
  RegisterUiBackend("headless", [] { return MakeHeadlessBackend(); });
  return true;
}();

}  // namespace

std::unique_ptr<UiBackend> MakeHeadlessBackend() {
  return std::make_unique<HeadlessBackend>();
}

}  // namespace norv::ui
