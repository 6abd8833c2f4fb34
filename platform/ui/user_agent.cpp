#include "platform/ui/user_agent.h"

#include "platform/base/errors.h"
#include "platform/ui/application.h"

namespace norv::ui {

namespace {

bool FormIsOpen(uint64_t serial) {
  for (TCustomForm* f : Application().Forms()) {
    if (f->Serial() == serial) return f->Visible();
  }
  return false;
}

std::string Describe(const UserAnswer& answer) {
  switch (answer.kind) {
    case UserAnswer::Kind::Yes:
      return "yes";
    case UserAnswer::Kind::No:
      return "no";
    case UserAnswer::Kind::Ok:
      return "ok";
    case UserAnswer::Kind::Text:
      return "\"" + answer.text + "\"";
  }
  return "?";
}

}  // namespace

StepAgent& StepAgent::Then(Step step) {
  steps_.push_back({std::move(step), std::nullopt});
  return *this;
}

StepAgent& StepAgent::Do(std::function<void(TCustomForm& top)> action) {
  return Then([action = std::move(action)](TCustomForm& top) {
    action(top);
    return AgentStep::Acted;
  });
}

StepAgent& StepAgent::Answer(UserAnswer answer) {
  steps_.push_back({nullptr, std::move(answer)});
  return *this;
}

AgentStep StepAgent::Act(TCustomForm& top) {
  // The dialog that had the first answer has closed: that answer is used up.
  if (answering_serial_ != 0 && !FormIsOpen(answering_serial_)) {
    answering_serial_ = 0;
    if (!answers_.empty()) answers_.pop_front();
  }
  // Answer lines take effect at once: they wait for their dialog.
  while (!steps_.empty() && steps_.front().answer) {
    answers_.push_back(*steps_.front().answer);
    steps_.pop_front();
  }
  if (!answers_.empty() && top.TakesAnswers()) {
    const bool again = answering_serial_ == top.Serial();
    answering_serial_ = top.Serial();
    if (!top.ApplyAnswer(answers_.front())) {
      ThrowDataError("the answer " + Describe(answers_.front()) + " does not fit the dialog " +
                     std::string(top.ClassName()));
    }
    if (again) {
      // Given before and the dialog is still open: it refuses to close yet.
      waiting_for_ = "the dialog " + std::string(top.ClassName()) + " to accept the answer " +
                     Describe(answers_.front());
      return AgentStep::Waiting;
    }
    return AgentStep::Acted;
  }
  if (steps_.empty()) return AgentStep::Finished;
  Step step = std::move(steps_.front().step);
  steps_.pop_front();
  const AgentStep result = step(top);
  if (result == AgentStep::Waiting) {
    // Not done yet: the same step runs again next time.
    steps_.push_front({std::move(step), std::nullopt});
  }
  return result;
}

std::optional<UserAnswer> StepAgent::TakeAnswer() {
  while (!steps_.empty() && steps_.front().answer) {
    answers_.push_back(*steps_.front().answer);
    steps_.pop_front();
  }
  if (answers_.empty()) return std::nullopt;
  UserAnswer a = answers_.front();
  answers_.pop_front();
  return a;
}

}  // namespace norv::ui
