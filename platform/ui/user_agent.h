// The user agent acts for the user while the headless backend runs a modal
// loop: whenever the loop is idle, the agent is asked to act once on the
// form on top. A test hands in callbacks; a script (ui_script.h) is parsed
// into the same steps. When the agent has nothing left, the headless backend
// closes the open forms as Escape would.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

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
  // After Waiting: what the agent waits for (for the error when nothing
  // can come of waiting).
  virtual std::string WaitingFor() const { return "an action"; }
  // The answer for a dialog that asks without a form of the model (open and
  // save dialogs), if one is pending.
  virtual std::optional<UserAnswer> TakeAnswer() { return std::nullopt; }
};

// A queue of steps, each run once, in order. Answers queued with Answer
// wait for the next form that takes answers (message, question, input
// dialogs) or the next file dialog, and are handed to it until it closes.
class StepAgent : public UserAgent {
 public:
  using Step = std::function<AgentStep(TCustomForm& top)>;

  StepAgent& Then(Step step);
  // A step that always counts as acted.
  StepAgent& Do(std::function<void(TCustomForm& top)> action);
  StepAgent& Answer(UserAnswer answer);

  AgentStep Act(TCustomForm& top) override;
  std::string WaitingFor() const override { return waiting_for_; }
  std::optional<UserAnswer> TakeAnswer() override;

  bool Done() const { return steps_.empty() && answers_.empty(); }
  // Set by a step that returns Waiting, for the error message.
  void SetWaitingFor(std::string what) { waiting_for_ = std::move(what); }

 private:
  struct Entry {
    Step step;
    std::optional<UserAnswer> answer;
  };
  std::deque<Entry> steps_;
  std::deque<UserAnswer> answers_;
  // The dialog the first pending answer was given to, and its serial.
  uint64_t answering_serial_ = 0;
  std::string waiting_for_;
};

}  // namespace norv::ui
