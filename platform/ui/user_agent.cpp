#include "platform/ui/user_agent.h"

#include <iostream>

#include "platform/base/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/message_text.h"
#include "platform/ui/text_compare.h"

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

// "the question "Continue?" of the dialog "Norv" (TDialogFm)", on one line.
std::string DescribeAsking(const TCustomForm& form) {
  std::string what;
  switch (form.AnswerKind()) {
    case TAnswerKind::Message:
      what = "the message";
      break;
    case TAnswerKind::Question:
      what = "the question";
      break;
    case TAnswerKind::Input:
      what = "the input box";
      break;
    case TAnswerKind::None:
      return DialogName(form);
  }
  std::string text = MessageForPrinting(form.AnswerText());
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return what + " \"" + text + "\" of " + DialogName(form);
}

// The script lines that would answer the dialog.
std::string AnswerLines(const TCustomForm& form) {
  switch (form.AnswerKind()) {
    case TAnswerKind::Question:
      return "answer yes or answer no";
    case TAnswerKind::Input:
      return "answer \"TEXT\"";
    case TAnswerKind::Message:
    case TAnswerKind::None:
      break;
  }
  return "answer ok";
}

std::string AnswerAndSource(const UserAnswer& answer, const std::string& source) {
  std::string text = "the answer " + Describe(answer);
  if (!source.empty()) text += " of " + source;
  return text;
}

}  // namespace

void FailUserAgent(const std::string& message) {
  std::cerr << "norv: " << message << '\n';
  Application().NoteUserAgentFailure();
  ThrowUserAgentError(message);
}

std::string DialogName(const TCustomForm& form) {
  if (form.Caption().empty()) return "the form " + std::string(form.ClassName());
  return "the dialog \"" + form.Caption() + "\" (" + std::string(form.ClassName()) + ")";
}

TComponent* FindTarget(TCustomForm& top, std::string_view name) {
  if (SameText(name, "form") || SameText(name, top.Name())) return &top;
  return top.FindComponentDeep(name);
}

StepAgent& StepAgent::Then(Step step) {
  steps_.push_back({std::move(step), std::nullopt, {}, {}});
  return *this;
}

StepAgent& StepAgent::ThenOn(std::string name, std::string where, Step step) {
  steps_.push_back({std::move(step), std::nullopt, std::move(name), std::move(where)});
  return *this;
}

StepAgent& StepAgent::Do(std::function<void(TCustomForm& top)> action) {
  return Then([action = std::move(action)](TCustomForm& top) {
    action(top);
    return AgentStep::Acted;
  });
}

StepAgent& StepAgent::Answer(UserAnswer answer, std::string source) {
  steps_.push_back({nullptr, GivenAnswer{std::move(answer), std::move(source)}, {}, {}});
  return *this;
}

std::string StepAgent::WaitingFor() const {
  return waiting_for_.empty() ? UserAgent::WaitingFor() : waiting_for_;
}

void StepAgent::HoistAnswers() {
  // Answer lines take effect at once: they wait for their dialog.
  while (!steps_.empty() && steps_.front().answer) {
    answers_.push_back(*steps_.front().answer);
    steps_.pop_front();
  }
}

bool StepAgent::NextStepPassesOver(TCustomForm& top) const {
  if (steps_.empty() || steps_.front().target.empty()) return false;
  return FindTarget(top, steps_.front().target) == nullptr;
}

std::optional<AgentStep> StepAgent::AnswerDialog(TCustomForm& top) {
  const auto refused = [&top](const GivenAnswer& given) {
    FailUserAgent(AnswerAndSource(given.answer, given.source) + " does not fit " +
                  DescribeAsking(top) + "; it takes " + AnswerLines(top));
  };
  const TAnswerKind kind = top.AnswerKind();
  const auto wait_for = [&](const GivenAnswer& given) {
    waiting_for_ = "the user agent waits for " + DescribeAsking(top) + " to accept " +
                   AnswerAndSource(given.answer, given.source);
    return AgentStep::Waiting;
  };
  // A message's OK may be off while it counts down: its timers can turn it on.
  const bool can_wait = kind == TAnswerKind::Message;
  if (answering_serial_ == top.Serial() && !answers_.empty()) {
    const GivenAnswer& given = answers_.front();
    const bool applied = top.ApplyAnswer(given.answer);
    if (!applied && !can_wait) refused(given);
    // Taken now after it was refused: the loop may close the dialog at once.
    const bool taken_now = applied && !answer_applied_;
    answer_applied_ = applied;
    if (taken_now) return AgentStep::Acted;
    // Given before and the dialog is still open: it refuses to close yet.
    return wait_for(given);
  }
  // A message takes only an ok; other answers are for a dialog still to come.
  const bool pending = !answers_.empty() && (kind != TAnswerKind::Message ||
                                             answers_.front().answer.kind == UserAnswer::Kind::Ok);
  if (!pending) {
    if (!NextStepPassesOver(top)) return std::nullopt;
    if (kind != TAnswerKind::Message) {
      FailUserAgent(steps_.front().where + " cannot run while " + DescribeAsking(top) +
                    " waits for an answer; give it one first with " + AnswerLines(top));
    }
    // The script goes on past the message as a user reading it would: its
    // text is on standard error already, shown with the dialog.
    answers_.push_front({UserAnswer{UserAnswer::Kind::Ok, {}}, {}});
  }
  answering_serial_ = top.Serial();
  answer_applied_ = top.ApplyAnswer(answers_.front().answer);
  if (!answer_applied_) {
    if (!can_wait) refused(answers_.front());
    return wait_for(answers_.front());
  }
  return AgentStep::Acted;
}

AgentStep StepAgent::Act(TCustomForm& top) {
  // The dialog that had the first answer has closed: that answer is used up.
  if (answering_serial_ != 0 && !FormIsOpen(answering_serial_)) {
    answering_serial_ = 0;
    if (!answers_.empty()) answers_.pop_front();
  }
  HoistAnswers();
  if (top.TakesAnswers()) {
    if (const std::optional<AgentStep> answered = AnswerDialog(top)) return *answered;
  }
  if (steps_.empty()) return AgentStep::Finished;
  Entry entry = std::move(steps_.front());
  steps_.pop_front();
  const AgentStep result = entry.step(top);
  if (result == AgentStep::Waiting) {
    // Not done yet: the same step runs again next time.
    steps_.push_front(std::move(entry));
  }
  return result;
}

std::optional<UserAnswer> StepAgent::TakeAnswer() {
  HoistAnswers();
  if (answers_.empty()) return std::nullopt;
  UserAnswer a = answers_.front().answer;
  answers_.pop_front();
  return a;
}

}  // namespace norv::ui
