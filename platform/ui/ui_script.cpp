/*
 * Turns script text into work queued on a StepAgent, in two phases. While parsing, Tokenize cuts
 * the text into lines and words, ParseUiScript finds each line's verb in kVerbs, and the verb's
 * reader checks the words and queues a step or an answer. Later the agent runs the queued lambdas
 * with the form then on top, and components are looked up only at that point. Parsed lines are
 * gone by then, so a lambda must own copies of what it uses. Both phases report errors through
 * FailUserAgent with the script line in the message.
 */
#include "platform/ui/ui_script.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <optional>
#include <vector>

#include "platform/base/errors.h"
#include "platform/keyboard/keyboard.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/form_listing.h"
#include "platform/ui/menus.h"
#include "platform/ui/text_compare.h"
#include "platform/ui/user_input.h"

namespace norv::ui {

namespace {

// The entries of quoted run parallel to words, so both must grow together. Select and answer
// consult them to tell a literal text from a number or keyword.
struct Line {
  int number = 0;
  std::string text;
  std::vector<std::string> words;
  std::vector<bool> quoted;
};

// Says where a failure belongs. Steps keep their own copy, and dialog stays empty until
// AddNamedStep fills it in for a running step.
struct Context {
  std::string source;
  int number;
  std::string text;
  // While the step runs: the dialog it acts on.
  std::string dialog;
  std::string Where() const {
    std::string where = source + " line " + std::to_string(number) + " (" + text + ")";
    if (!dialog.empty()) where += " on " + dialog;
    return where;
  }
};

// Longest `wait` a script may ask for, in milliseconds of the event loop's clock.
constexpr int64_t kLongestWaitMs = 3'600'000;

// Does not return, because FailUserAgent throws after printing. Readers rely on this when they
// dereference an optional right after checking it.
[[noreturn]] void Fail(const Context& c, const std::string& message) {
  FailUserAgent(c.Where() + ": " + message);
}

// Splits the script into lines at line breaks and at ";" outside quotes,
// and each line into words.
std::vector<Line> Tokenize(std::string_view text, const std::string& source) {
  std::vector<Line> lines;
  Line current;
  // Only line breaks advance the count, so actions separated by ";" on one line share its number.
  int number = 1;
  std::string word;
  bool in_word = false;
  bool in_quotes = false;
  bool was_quoted = false;
  const auto end_word = [&] {
    // Tests in_word rather than the word's length, so that "" in a script yields an empty word, as
    // in set Name "", instead of vanishing.
    if (in_word) {
      current.words.push_back(word);
      current.quoted.push_back(was_quoted);
    }
    word.clear();
    in_word = false;
    was_quoted = false;
  };
  const auto end_line = [&] {
    end_word();
    current.number = number;
    // Lines without words are dropped here, which is what lets ParseUiScript read words[0]
    // unchecked.
    if (!current.words.empty() && current.words[0].rfind('#', 0) != 0) lines.push_back(current);
    current = Line{};
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (in_quotes) {
      current.text += ch;
      // Must come before the test for a closing quote. A backslash before any other character is
      // kept as an ordinary character.
      if (ch == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
        word += '"';
        current.text += '"';
        ++i;
      } else if (ch == '"') {
        // A doubled quote stands for one: "a""b" becomes the word a"b. The second quote is skipped
        // so that it cannot close the text.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          word += '"';
          current.text += '"';
          ++i;
        } else {
          // Ends the quoted part but not the word: ab"c d"e is the single word abc de, and it
          // counts as quoted.
          in_quotes = false;
        }
      } else if (ch == '\n') {
        FailUserAgent(source + " line " + std::to_string(number) + ": a quote is not closed");
      } else {
        word += ch;
      }
      continue;
    }
    if (ch == '\n' || ch == ';') {
      // The line is stored before the count moves on, so it carries the number of the line it
      // stands on.
      end_line();
      if (ch == '\n') ++number;
      continue;
    }
    // Lets scripts with CR LF line ends read like those with LF alone.
    if (ch == '\r') continue;
    current.text += ch;
    if (ch == ' ' || ch == '\t') {
      end_word();
    } else if (ch == '"') {
      in_word = true;
      in_quotes = true;
      was_quoted = true;
    } else {
      in_word = true;
      word += ch;
    }
  }
  if (in_quotes)
    FailUserAgent(source + " line " + std::to_string(number) + ": a quote is not closed");
  // Stores the last line when the text does not end in a line break.
  end_line();
  // In "click A; click B" the second text starts with the blank after ";", which would otherwise
  // show up in messages.
  for (Line& l : lines) {
    const size_t first = l.text.find_first_not_of(" \t");
    l.text = first == std::string::npos ? std::string() : l.text.substr(first);
  }
  return lines;
}

// The whole string must be one number that fits. "-5" is accepted, while "", "+5", " 5" and "12a"
// give nothing.
std::optional<long long> ParseInt(const std::string& s) {
  long long v = 0;
  const auto* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return v;
}

using Action = std::function<void(TCustomForm& top, const Context& c)>;

// Adds a step that needs component `name` on the form on top: it waits while
// the component is not there.
void AddNamedStep(StepAgent& agent, Context c, std::string name,
                  std::function<void(TComponent& target, const Context& c)> act) {
  // A plain pointer is enough, as the agent holds the step. A shared_ptr captured here would make
  // the agent keep itself alive.
  StepAgent* self = &agent;
  // Taken in a statement of its own because c is moved into the lambda in the call below, and
  // argument evaluation order is not fixed.
  std::string where = c.Where();
  // The name also goes to the agent as the step's target, by which it decides whether a message on
  // top must be acknowledged first.
  agent.ThenOn(name, std::move(where),
               [self, c = std::move(c), name, act = std::move(act)](TCustomForm& top) -> AgentStep {
                 // Looked up afresh on each try: a waiting step goes back to the front of the
                 // queue and may meet another form next time.
                 TComponent* target = FindTarget(top, name);
                 if (target == nullptr) {
                   self->SetWaitingFor(c.Where() + ": no component named " + name + " on " +
                                       DialogName(top));
                   return AgentStep::Waiting;
                 }
                 // The captured context stays unchanged, so the dialog of this run is recorded in
                 // a copy.
                 Context here = c;
                 here.dialog = DialogName(top);
                 act(*target, here);
                 return AgentStep::Acted;
               });
}

TControl& AsControl(TComponent& target, const Context& c) {
  auto* control = dynamic_cast<TControl*>(&target);
  if (control == nullptr) {
    Fail(c, target.Name() + " is a " + std::string(target.ClassName()) + ", not a control");
  }
  return *control;
}

TWinControl& AsWinControl(TComponent& target, const Context& c) {
  auto* control = dynamic_cast<TWinControl*>(&target);
  if (control == nullptr) {
    Fail(c, target.Name() + " is a " + std::string(target.ClassName()) + ", which takes no keys");
  }
  return *control;
}

// Turns a refusal, which the input functions report as false, into a script failure. A component
// without a name is called by its class.
void Require(bool done, const Context& c, const TComponent& target, const std::string& what) {
  if (!done) {
    Fail(c, (target.Name().empty() ? std::string(target.ClassName()) : target.Name()) + " " + what);
  }
}

// Peels modifiers off the front until only the key is left: Ctrl+Shift+Tab sets two flags and
// looks up Tab. An unknown modifier or key gives nothing.
std::optional<std::pair<uint16_t, TShiftState>> ParseKey(const std::string& key_text) {
  TShiftState shift = 0;
  std::string rest = key_text;
  while (true) {
    const size_t plus = rest.find('+');
    // A "+" in last place is not a separator, so Ctrl++ leaves "+" as the key to look up.
    if (plus == std::string::npos || plus + 1 == rest.size()) break;
    const std::string mod = rest.substr(0, plus);
    if (SameText(mod, "shift")) {
      shift |= ssShift;
    } else if (SameText(mod, "ctrl") || SameText(mod, "control")) {
      shift |= ssCtrl;
    } else if (SameText(mod, "alt")) {
      shift |= ssAlt;
    } else {
      return std::nullopt;
    }
    rest = rest.substr(plus + 1);
  }
  auto vk = keyboard::KeyByName(rest);
  if (!vk) return std::nullopt;
  // A single character can itself need Shift, which is then added although the script did not
  // write it.
  if (rest.size() == 1) {
    if (auto stroke = keyboard::KeyForChar(static_cast<unsigned char>(rest[0]))) {
      if (stroke->shift) shift |= ssShift;
    }
  }
  return std::make_pair(*vk, shift);
}

std::optional<bool> ParseOnOff(const std::string& s) {
  if (SameText(s, "on") || SameText(s, "yes") || SameText(s, "true") || s == "1") return true;
  if (SameText(s, "off") || SameText(s, "no") || SameText(s, "false") || s == "0") return false;
  return std::nullopt;
}

// Edits go through the input layer, like a user's entry. Other components get their published
// Value, or Text if there is no Value, and a read-only property is refused.
void SetValue(TComponent& target, const std::string& value, const Context& c) {
  if (auto* edit = dynamic_cast<TCustomEdit*>(&target)) {
    Require(input::SetEditText(*edit, value), c, target, "takes no input now");
    return;
  }
  auto* persistent = static_cast<TPersistent*>(&target);
  const PropertyInfo* p = FindPublishedProperty(*persistent, "Value");
  if (p == nullptr) p = FindPublishedProperty(*persistent, "Text");
  if (p == nullptr || p->ReadOnly()) Fail(c, target.Name() + " has no value to set");
  if (auto* control = dynamic_cast<TControl*>(&target)) {
    Require(input::CanTakeInput(*control), c, target, "takes no input now");
  }
  try {
    switch (p->kind) {
      case PropertyKind::String:
        SetPublishedProperty(*persistent, p->name, value);
        break;
      case PropertyKind::Float:
      case PropertyKind::Integer: {
        char* end = nullptr;
        const double d = std::strtod(value.c_str(), &end);
        // The number must use up the whole text, so "12x" fails. Empty text needs its own test,
        // since strtod would stop at its end and appear to have read everything.
        if (value.empty() || end != value.c_str() + value.size())
          Fail(c, "\"" + value + "\" is not a number");
        SetPublishedProperty(*persistent, p->name, d);
        break;
      }
      default:
        SetPublishedProperty(*persistent, p->name, value);
        break;
    }
  } catch (const UserAgentError&) {
    // Fail has already printed this error with its line, so it passes through untouched, ahead of
    // the handler that adds a location.
    throw;
  } catch (const DataError& e) {
    Fail(c, e.what());
  }
}

// One script line read into the steps it stands for: each verb has its own
// reader, which checks the line's words and adds the agent's step.
struct VerbLine {
  // These references reach into the current pass of ParseUiScript's loop and must not be captured
  // by a step that runs later.
  StepAgent& agent;
  const Line& line;
  const Context& c;
  const std::vector<std::string>& w;

  // The count includes the verb, so "click NAME" needs 2. A quoted text counts as one word.
  void Need(size_t n, const char* usage) const {
    if (w.size() != n) Fail(c, std::string("expected: ") + usage);
  }
};

void AddClickStep(const VerbLine& v) {
  v.Need(2, "click NAME");
  AddNamedStep(v.agent, v.c, v.w[1], [](TComponent& target, const Context& ctx) {
    // Menu items are handled before AsControl, which would reject a component that is not a
    // TControl.
    if (auto* item = dynamic_cast<TMenuItem*>(&target)) {
      Require(item->Enabled() && item->Visible(), ctx, target, "is disabled");
      Application().RunHandler([item] { item->Click(); });
      return;
    }
    Require(input::Click(AsControl(target, ctx)), ctx, target, "is hidden or disabled");
  });
}

void AddSetStep(const VerbLine& v) {
  v.Need(3, "set NAME VALUE");
  const std::string value = v.w[2];
  AddNamedStep(v.agent, v.c, v.w[1],
               [value](TComponent& target, const Context& ctx) { SetValue(target, value, ctx); });
}

void AddTypeStep(const VerbLine& v) {
  v.Need(3, "type NAME TEXT");
  const std::string value = v.w[2];
  AddNamedStep(v.agent, v.c, v.w[1], [value](TComponent& target, const Context& ctx) {
    Require(input::TypeText(AsWinControl(target, ctx), value), ctx, target,
            "is hidden or disabled");
  });
}

void AddCheckStep(const VerbLine& v) {
  const auto& w = v.w;
  // The number of words picks the form: "check Box on" has three, "check List 2 on" has four.
  if (w.size() == 3) {
    const auto on = ParseOnOff(w[2]);
    if (!on) Fail(v.c, "expected on or off");
    AddNamedStep(v.agent, v.c, w[1], [on = *on](TComponent& target, const Context& ctx) {
      Require(input::Check(AsControl(target, ctx), on), ctx, target, "cannot be checked so");
    });
  } else if (w.size() == 4) {
    const auto index = ParseInt(w[2]);
    const auto on = ParseOnOff(w[3]);
    if (!index || !on) Fail(v.c, "expected: check NAME INDEX on|off");
    AddNamedStep(
        v.agent, v.c, w[1],
        [index = static_cast<int>(*index), on = *on](TComponent& target, const Context& ctx) {
          Require(input::CheckItem(AsControl(target, ctx), index, on), ctx, target,
                  "has no entry " + std::to_string(index) + " to check");
        });
  } else {
    Fail(v.c, "expected: check NAME on|off, or check NAME INDEX on|off");
  }
}

void AddSelectStep(const VerbLine& v) {
  v.Need(3, "select NAME INDEX|\"item text\"");
  const std::string what = v.w[2];
  // Quotes force a match by text: select List 3 takes index 3, select List "3" the entry reading
  // 3. An unquoted word that is no number is matched as text too.
  const auto index = v.line.quoted[2] ? std::nullopt : ParseInt(what);
  AddNamedStep(v.agent, v.c, v.w[1], [what, index](TComponent& target, const Context& ctx) {
    TControl& control = AsControl(target, ctx);
    const bool done =
        index ? input::Select(control, static_cast<int>(*index)) : input::SelectText(control, what);
    Require(done, ctx, target, "has no entry " + (index ? what : "\"" + what + "\""));
  });
}

void AddKeyStep(const VerbLine& v) {
  v.Need(3, "key NAME|form KEY");
  // Read while parsing, so a misspelt key stops the script before its first step runs.
  const auto key = ParseKey(v.w[2]);
  if (!key) Fail(v.c, "unknown key " + v.w[2]);
  AddNamedStep(v.agent, v.c, v.w[1], [key = *key](TComponent& target, const Context& ctx) {
    Require(input::PressKey(AsWinControl(target, ctx), key.first, key.second), ctx, target,
            "is hidden or disabled");
  });
}

enum class MouseAction { kDown, kMove, kUp };

std::optional<MouseAction> ParseMouseAction(const std::string& word) {
  if (SameText(word, "down")) return MouseAction::kDown;
  if (SameText(word, "move")) return MouseAction::kMove;
  if (SameText(word, "up")) return MouseAction::kUp;
  return std::nullopt;
}

TMouseButton ParseMouseButton(const std::string& word, const Context& c) {
  if (SameText(word, "right")) return TMouseButton::mbRight;
  if (SameText(word, "middle")) return TMouseButton::mbMiddle;
  if (!SameText(word, "left")) Fail(c, "unknown mouse button " + word);
  return TMouseButton::mbLeft;
}

void AddMouseStep(const VerbLine& v) {
  const auto& w = v.w;
  if (w.size() != 5 && w.size() != 6) {
    Fail(v.c, "expected: mouse NAME down|move|up X Y [left|right|middle]");
  }
  const auto x = ParseInt(w[3]);
  const auto y = ParseInt(w[4]);
  if (!x || !y) Fail(v.c, "X and Y must be whole numbers");
  // The button may be left out and is then the left one. A move accepts the word but does not use
  // it.
  const TMouseButton button = w.size() == 6 ? ParseMouseButton(w[5], v.c) : TMouseButton::mbLeft;
  const auto action = ParseMouseAction(w[2]);
  if (!action) Fail(v.c, "expected down, move or up");
  AddNamedStep(v.agent, v.c, w[1],
               [action = *action, x = static_cast<int>(*x), y = static_cast<int>(*y), button](
                   TComponent& target, const Context& ctx) {
                 TControl& control = AsControl(target, ctx);
                 bool done = false;
                 switch (action) {
                   case MouseAction::kDown:
                     done = input::MouseDown(control, button, x, y);
                     break;
                   case MouseAction::kMove:
                     done = input::MouseMove(control, x, y);
                     break;
                   case MouseAction::kUp:
                     done = input::MouseUp(control, button, x, y);
                     break;
                 }
                 Require(done, ctx, target, "is hidden or disabled");
               });
}

void AddWheelStep(const VerbLine& v) {
  v.Need(3, "wheel NAME DELTA");
  const auto delta = ParseInt(v.w[2]);
  if (!delta) Fail(v.c, "DELTA must be a whole number");
  AddNamedStep(v.agent, v.c, v.w[1],
               [delta = static_cast<int>(*delta)](TComponent& target, const Context& ctx) {
                 Require(input::Wheel(AsControl(target, ctx), delta), ctx, target,
                         "is hidden or disabled");
               });
}

void AddWaitStep(const VerbLine& v) {
  v.Need(2, "wait MS");
  const auto ms = ParseInt(v.w[1]);
  if (!ms || *ms < 0) Fail(v.c, "MS must be a whole number of milliseconds");
  // Every timer tick within the wait is run in turn, so a wait of years
  // would keep the processor busy for as long as it took to run them.
  if (*ms > kLongestWaitMs) {
    Fail(v.c, "MS must be at most " + std::to_string(kLongestWaitMs) + " (an hour)");
  }
  // A virtual clock is moved at once; a real one (windows) is waited for
  // while the event loop goes on, so timers and painting keep running.
  StepAgent* self = &v.agent;
  // The deadline is kept inside the step, which is why the lambda is mutable. With wait 200 first
  // run at 5000 it becomes 5200; a run at 5100 waits again and one at 5200 finishes.
  v.agent.Then([self, ms = *ms, where = v.c.Where(),
                deadline = std::optional<int64_t>()](TCustomForm&) mutable {
    TApplication& app = Application();
    if (app.ClockIsVirtual()) {
      app.AdvanceClock(ms);
      return AgentStep::Acted;
    }
    if (!deadline) deadline = app.NowMs() + ms;
    if (app.NowMs() >= *deadline) return AgentStep::Acted;
    self->SetWaitingFor(where + ": the time to pass");
    return AgentStep::Waiting;
  });
}

void AddAnswer(const VerbLine& v) {
  v.Need(2, "answer yes|no|ok|\"text\"");
  const std::string& word = v.w[1];
  UserAnswer a;
  // Quotes decide first: answer "yes" is the text yes, while answer yes is the Yes choice.
  if (v.line.quoted[1]) {
    a.kind = UserAnswer::Kind::Text;
    a.text = word;
  } else if (SameText(word, "yes")) {
    a.kind = UserAnswer::Kind::Yes;
  } else if (SameText(word, "no")) {
    a.kind = UserAnswer::Kind::No;
  } else if (SameText(word, "ok")) {
    a.kind = UserAnswer::Kind::Ok;
  } else {
    Fail(v.c, "expected yes, no, ok or a text in quotes");
  }
  // Queued in script order with the steps. Once it reaches the front, the agent sets it aside for
  // the next dialog that accepts it.
  v.agent.Answer(std::move(a), v.c.Where());
}

void AddCloseStep(const VerbLine& v) {
  v.Need(1, "close");
  // Do counts the step as done after one call, whether or not the form closes.
  v.agent.Do([](TCustomForm& top) { input::CloseBox(top); });
}

void AddListStep(const VerbLine& v) {
  v.Need(1, "list");
  // A form that a running timer is about to change or close (a progress
  // form) is not what the writer wants listed: wait for the next one.
  StepAgent* self = &v.agent;
  // Names no target component, so a message on top is not acknowledged first and can itself be
  // listed.
  v.agent.Then([self, where = v.c.Where()](TCustomForm& top) {
    if (HasRunningTimer(top)) {
      self->SetWaitingFor(where + ": " + DialogName(top) + " to settle");
      return AgentStep::Waiting;
    }
    std::cout << ListForm(top) << std::flush;
    return AgentStep::Acted;
  });
}

using VerbReader = void (*)(const VerbLine&);

struct Verb {
  const char* name;
  VerbReader read;
};

// A new action needs a reader above and an entry here; the first matching name wins.
constexpr Verb kVerbs[] = {
    {"click", AddClickStep}, {"set", AddSetStep},       {"type", AddTypeStep},
    {"check", AddCheckStep}, {"select", AddSelectStep}, {"key", AddKeyStep},
    {"mouse", AddMouseStep}, {"wheel", AddWheelStep},   {"wait", AddWaitStep},
    {"answer", AddAnswer},   {"close", AddCloseStep},   {"list", AddListStep},
};

}  // namespace

// A failing line throws out of the loop and the partly filled agent is discarded, so no step of a
// malformed script runs.
std::shared_ptr<StepAgent> ParseUiScript(std::string_view text, std::string_view source_name) {
  const std::string source(source_name);
  auto agent = std::make_shared<StepAgent>();
  for (const Line& line : Tokenize(text, source)) {
    const Context c{source, line.number, line.text, {}};
    const std::string& verb = line.words[0];
    const auto known = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                    [&](const Verb& v) { return SameText(verb, v.name); });
    if (known == std::end(kVerbs)) Fail(c, "unknown action " + verb);
    known->read(VerbLine{*agent, line, c, line.words});
  }
  return agent;
}

}  // namespace norv::ui
