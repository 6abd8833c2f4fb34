// The user agent acts for the user while the headless backend runs a modal
// loop: whenever the loop is idle, the agent is asked to act once on the
// form on top. A test hands in callbacks; a script (ui_script.h) is parsed
// into the same steps. When the agent has nothing left, the headless backend
// closes the open forms as Escape would. What the agent cannot do is a
// UserAgentError (FailUserAgent): printed once, and the agent acts no more.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/form.h"

namespace norv::ui {

enum class AgentStep {
  Acted,     // did something
  Waiting,   // the next action needs something that is not there yet
  Finished,  // nothing more to do
};

class UserAgent {
 public:
  virtual ~UserAgent() = default;
  // Acts once on the form on top of the modal loops.
  virtual AgentStep Act(TCustomForm& top) = 0;
  // After Waiting: what the agent waits for, as the start of a sentence (for
  // the error when nothing can come of waiting).
  virtual std::string WaitingFor() const { return "the user agent waits for an action"; }
  // The answer for a dialog that asks without a form of the model (open and
  // save dialogs), if one is pending.
  virtual std::optional<UserAnswer> TakeAnswer() { return std::nullopt; }
};

// Prints the message once on standard error, marks the current agent as
// failed (it acts no more) and throws a UserAgentError with the message.
[[noreturn]] void FailUserAgent(const std::string& message);

// A form as messages name it: by its caption and class ("the dialog "Norv"
// (TDialogFm)"), or by its class when it has no caption.
std::string DialogName(const TCustomForm& form);

// The component a step names on the form on top ("form" or the form's own
// name is the form), or null.
TComponent* FindTarget(TCustomForm& top, std::string_view name);

// A queue of steps, each run once, in order. Answers queued with Answer
// wait for the next form that takes answers (message, question, input
// dialogs) or the next file dialog, and are handed to it until it closes;
// a message with only OK takes only an `ok` answer, the others wait on.
//
// A step that names its component (ThenOn) also decides about a dialog that
// takes answers and has no such component: a message is acknowledged (OK)
// and the step then runs on the form below; a question or an input box
// without its answer stops the run with a UserAgentError.
class StepAgent : public UserAgent {
 public:
  using Step = std::function<AgentStep(TCustomForm& top)>;

  StepAgent& Then(Step step);
  // A step that acts on the component `name`; `where` names the step in
  // messages (a script line).
  StepAgent& ThenOn(std::string name, std::string where, Step step);
  // A step that always counts as acted.
  StepAgent& Do(std::function<void(TCustomForm& top)> action);
  // `source` names where the answer was given (a script line), for messages.
  StepAgent& Answer(UserAnswer answer, std::string source = {});

  AgentStep Act(TCustomForm& top) override;
  std::string WaitingFor() const override;
  std::optional<UserAnswer> TakeAnswer() override;

  bool Done() const { return steps_.empty() && answers_.empty(); }
  // Set by a step that returns Waiting, for the error message.
  void SetWaitingFor(std::string what) { waiting_for_ = std::move(what); }

 private:
  struct GivenAnswer {
    UserAnswer answer;
    std::string source;
  };
  struct Entry {
    Step step;
    std::optional<GivenAnswer> answer;
    // For ThenOn: the component the step acts on and where it comes from.
    std::string target;
    std::string where;
  };
  void HoistAnswers();
  // The answer given to the dialog on top, if it gets one now.
  std::optional<AgentStep> AnswerDialog(TCustomForm& top);
  // The next step names a component that `top` does not have.
  bool NextStepPassesOver(TCustomForm& top) const;

  std::deque<Entry> steps_;
  std::deque<GivenAnswer> answers_;
  // The dialog the first pending answer was given to, and its serial.
  uint64_t answering_serial_ = 0;
  // Whether that dialog took the answer the last time it was given.
  bool answer_applied_ = false;
  std::string waiting_for_;
};

}  // namespace norv::ui
