#include "platform/ui/ui_script.h"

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

struct Line {
  int number = 0;
  std::string text;
  std::vector<std::string> words;
  std::vector<bool> quoted;
};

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

[[noreturn]] void Fail(const Context& c, const std::string& message) {
  FailUserAgent(c.Where() + ": " + message);
}

// Splits the script into lines at line breaks and at ";" outside quotes,
// and each line into words.
std::vector<Line> Tokenize(std::string_view text, const std::string& source) {
  std::vector<Line> lines;
  Line current;
  int number = 1;
  std::string word;
  bool in_word = false;
  bool in_quotes = false;
  bool was_quoted = false;
  const auto end_word = [&] {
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
    if (!current.words.empty() && current.words[0].rfind('#', 0) != 0) lines.push_back(current);
    current = Line{};
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (in_quotes) {
      current.text += ch;
      if (ch == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
        word += '"';
        current.text += '"';
        ++i;
      } else if (ch == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          word += '"';
          current.text += '"';
          ++i;
        } else {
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
      end_line();
      if (ch == '\n') ++number;
      continue;
    }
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
  end_line();
  for (Line& l : lines) {
    const size_t first = l.text.find_first_not_of(" \t");
    l.text = first == std::string::npos ? std::string() : l.text.substr(first);
  }
  return lines;
}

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
  StepAgent* self = &agent;
  std::string where = c.Where();
  agent.ThenOn(name, std::move(where),
               [self, c = std::move(c), name, act = std::move(act)](TCustomForm& top) -> AgentStep {
                 TComponent* target = FindTarget(top, name);
                 if (target == nullptr) {
                   self->SetWaitingFor(c.Where() + ": no component named " + name + " on " +
                                       DialogName(top));
                   return AgentStep::Waiting;
                 }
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

void Require(bool done, const Context& c, const TComponent& target, const std::string& what) {
  if (!done) {
    Fail(c, (target.Name().empty() ? std::string(target.ClassName()) : target.Name()) + " " + what);
  }
}

std::optional<std::pair<uint16_t, TShiftState>> ParseKey(const std::string& key_text) {
  TShiftState shift = 0;
  std::string rest = key_text;
  while (true) {
    const size_t plus = rest.find('+');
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
    throw;
  } catch (const DataError& e) {
    Fail(c, e.what());
  }
}

}  // namespace

std::shared_ptr<StepAgent> ParseUiScript(std::string_view text, std::string_view source_name) {
  const std::string source(source_name);
  auto agent = std::make_shared<StepAgent>();
  for (const Line& line : Tokenize(text, source)) {
    const Context c{source, line.number, line.text, {}};
    const auto& w = line.words;
    const std::string& verb = w[0];
    const auto need = [&](size_t n, const char* usage) {
      if (w.size() != n) Fail(c, std::string("expected: ") + usage);
    };
    if (SameText(verb, "click")) {
      need(2, "click NAME");
      AddNamedStep(*agent, c, w[1], [](TComponent& target, const Context& ctx) {
        if (auto* item = dynamic_cast<TMenuItem*>(&target)) {
          Require(item->Enabled() && item->Visible(), ctx, target, "is disabled");
          Application().RunHandler([item] { item->Click(); });
          return;
        }
        Require(input::Click(AsControl(target, ctx)), ctx, target, "is hidden or disabled");
      });
    } else if (SameText(verb, "set")) {
      need(3, "set NAME VALUE");
      const std::string value = w[2];
      AddNamedStep(*agent, c, w[1], [value](TComponent& target, const Context& ctx) {
        SetValue(target, value, ctx);
      });
    } else if (SameText(verb, "type")) {
      need(3, "type NAME TEXT");
      const std::string value = w[2];
      AddNamedStep(*agent, c, w[1], [value](TComponent& target, const Context& ctx) {
        Require(input::TypeText(AsWinControl(target, ctx), value), ctx, target,
                "is hidden or disabled");
      });
    } else if (SameText(verb, "check")) {
      if (w.size() == 3) {
        const auto on = ParseOnOff(w[2]);
        if (!on) Fail(c, "expected on or off");
        AddNamedStep(*agent, c, w[1], [on = *on](TComponent& target, const Context& ctx) {
          Require(input::Check(AsControl(target, ctx), on), ctx, target, "cannot be checked so");
        });
      } else if (w.size() == 4) {
        const auto index = ParseInt(w[2]);
        const auto on = ParseOnOff(w[3]);
        if (!index || !on) Fail(c, "expected: check NAME INDEX on|off");
        AddNamedStep(
            *agent, c, w[1],
            [index = static_cast<int>(*index), on = *on](TComponent& target, const Context& ctx) {
              Require(input::CheckItem(AsControl(target, ctx), index, on), ctx, target,
                      "has no entry " + std::to_string(index) + " to check");
            });
      } else {
        Fail(c, "expected: check NAME on|off, or check NAME INDEX on|off");
      }
    } else if (SameText(verb, "select")) {
      need(3, "select NAME INDEX|\"item text\"");
      const std::string what = w[2];
      const auto index = line.quoted[2] ? std::nullopt : ParseInt(what);
      AddNamedStep(*agent, c, w[1], [what, index](TComponent& target, const Context& ctx) {
        TControl& control = AsControl(target, ctx);
        const bool done = index ? input::Select(control, static_cast<int>(*index))
                                : input::SelectText(control, what);
        Require(done, ctx, target, "has no entry " + (index ? what : "\"" + what + "\""));
      });
    } else if (SameText(verb, "key")) {
      need(3, "key NAME|form KEY");
      const auto key = ParseKey(w[2]);
      if (!key) Fail(c, "unknown key " + w[2]);
      AddNamedStep(*agent, c, w[1], [key = *key](TComponent& target, const Context& ctx) {
        Require(input::PressKey(AsWinControl(target, ctx), key.first, key.second), ctx, target,
                "is hidden or disabled");
      });
    } else if (SameText(verb, "mouse")) {
      if (w.size() != 5 && w.size() != 6)
        Fail(c, "expected: mouse NAME down|move|up X Y [left|right|middle]");
      const std::string kind = w[2];
      const auto x = ParseInt(w[3]);
      const auto y = ParseInt(w[4]);
      if (!x || !y) Fail(c, "X and Y must be whole numbers");
      TMouseButton button = TMouseButton::mbLeft;
      if (w.size() == 6) {
        if (SameText(w[5], "right")) {
          button = TMouseButton::mbRight;
        } else if (SameText(w[5], "middle")) {
          button = TMouseButton::mbMiddle;
        } else if (!SameText(w[5], "left")) {
          Fail(c, "unknown mouse button " + w[5]);
        }
      }
      if (!SameText(kind, "down") && !SameText(kind, "move") && !SameText(kind, "up")) {
        Fail(c, "expected down, move or up");
      }
      AddNamedStep(*agent, c, w[1],
                   [kind, x = static_cast<int>(*x), y = static_cast<int>(*y), button](
                       TComponent& target, const Context& ctx) {
                     TControl& control = AsControl(target, ctx);
                     bool done = false;
                     if (SameText(kind, "down")) {
                       done = input::MouseDown(control, button, x, y);
                     } else if (SameText(kind, "move")) {
                       done = input::MouseMove(control, x, y);
                     } else {
                       done = input::MouseUp(control, button, x, y);
                     }
                     Require(done, ctx, target, "is hidden or disabled");
                   });
    } else if (SameText(verb, "wheel")) {
      need(3, "wheel NAME DELTA");
      const auto delta = ParseInt(w[2]);
      if (!delta) Fail(c, "DELTA must be a whole number");
      AddNamedStep(*agent, c, w[1],
                   [delta = static_cast<int>(*delta)](TComponent& target, const Context& ctx) {
                     Require(input::Wheel(AsControl(target, ctx), delta), ctx, target,
                             "is hidden or disabled");
                   });
    } else if (SameText(verb, "wait")) {
      need(2, "wait MS");
      const auto ms = ParseInt(w[1]);
      if (!ms || *ms < 0) Fail(c, "MS must be a whole number of milliseconds");
      // Every timer tick within the wait is run in turn, so a wait of years
      // would keep the processor busy for as long as it took to run them.
      if (*ms > kLongestWaitMs) {
        Fail(c, "MS must be at most " + std::to_string(kLongestWaitMs) + " (an hour)");
      }
      // A virtual clock is moved at once; a real one (windows) is waited for
      // while the event loop goes on, so timers and painting keep running.
      StepAgent* self = agent.get();
      agent->Then([self, ms = *ms, where = c.Where(),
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
    } else if (SameText(verb, "answer")) {
      need(2, "answer yes|no|ok|\"text\"");
      UserAnswer a;
      if (line.quoted[1]) {
        a.kind = UserAnswer::Kind::Text;
        a.text = w[1];
      } else if (SameText(w[1], "yes")) {
        a.kind = UserAnswer::Kind::Yes;
      } else if (SameText(w[1], "no")) {
        a.kind = UserAnswer::Kind::No;
      } else if (SameText(w[1], "ok")) {
        a.kind = UserAnswer::Kind::Ok;
      } else {
        Fail(c, "expected yes, no, ok or a text in quotes");
      }
      agent->Answer(std::move(a), c.Where());
    } else if (SameText(verb, "close")) {
      need(1, "close");
      agent->Do([](TCustomForm& top) { input::CloseBox(top); });
    } else if (SameText(verb, "list")) {
      need(1, "list");
      // A form that a running timer is about to change or close (a progress
      // form) is not what the writer wants listed: wait for the next one.
      StepAgent* self = agent.get();
      agent->Then([self, where = c.Where()](TCustomForm& top) {
        if (HasRunningTimer(top)) {
          self->SetWaitingFor(where + ": " + DialogName(top) + " to settle");
          return AgentStep::Waiting;
        }
        std::cout << ListForm(top) << std::flush;
        return AgentStep::Acted;
      });
    } else {
      Fail(c, "unknown action " + verb);
    }
  }
  return agent;
}

}  // namespace norv::ui
