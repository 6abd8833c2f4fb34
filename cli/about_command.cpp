/*
 * Calls the module's about function and captures the text of the window it opens. TakeAboutCode
 * separates the option from the other arguments, and RunAbout makes the call with the code it is
 * given. For the length of that call a handler on the application's form-shown event copies label
 * captions into a list. The list is then printed as text or JSON, and whether it is empty decides
 * the exit status.
 */
#include "cli/about_command.h"

#include <charconv>
#include <functional>
#include <string_view>

#include "cli/install_layout.h"
#include "cli/json_outcome.h"
#include "cli/store_json.h"
#include "hostapp/module_loader.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"

namespace norv::cli {

namespace {

// The function codes that show the about box.
constexpr int kFirstAboutCode = 50;
constexpr int kLastAboutCode = 53;

// Parsing must use up the whole text: for "50x" from_chars reads 50 but stops before the "x", so
// the word is refused. An empty text fails through the error code.
int ParseCode(std::string_view text) {
  int code = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
  if (ec != std::errc() || end != text.data() + text.size() || code < kFirstAboutCode ||
      code > kLastAboutCode) {
    throw UsageError("option --code takes a function code from 50 to 53, not '" +
                     std::string(text) + "'");
  }
  return code;
}

}  // namespace

std::string AboutUsageText() {
  return R"(  about [--code 50|51|52|53]
        Shows the module's about box (function code 50 unless another is
        given) and prints the name and version it shows.
)";
}

// Replaces args with the words that were not taken. A repeated --code overrides the earlier one,
// and the default is left to the caller.
std::optional<int> TakeAboutCode(std::vector<std::string>& args) {
  std::optional<int> code;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if (PassOnAfterEndOfOptions(args, i, rest)) break;
    const std::string& arg = args[i];
    if (OptionWord word(args, i); word.Name() == "--code") {
      code = ParseCode(word.Value("a function code"));
    } else {
      rest.push_back(arg);
    }
  }
  args = std::move(rest);
  return code;
}

int RunAbout(const CommandLine& line, int code, std::ostream& out, std::ostream& /*err*/) {
  ui::TApplication& app = ui::Application();
  std::vector<std::string> lines;
  // The earlier handler is kept so that the new one can call it first; whatever it does for a
  // shown form still happens.
  auto shown_before = app.OnFormShown;
  app.OnFormShown = [&](ui::TCustomForm& form) {
    if (shown_before) shown_before(form);
    if (form.ClassName() != "TConfFm") return;
    // Starting afresh for each matching form means only the captions of the last one shown are
    // printed.
    lines.clear();
    for (int i = 0; i < form.ComponentCount(); ++i) {
      const auto* label = dynamic_cast<const ui::TLabel*>(form.Components(i));
      if (label != nullptr && !label->Caption().empty()) lines.push_back(label->Caption());
    }
  };
  // The handler refers to locals of this function, so it must be off the application before they
  // go, also when the module call throws.
  struct Restore {
    ui::TApplication& app;
    std::function<void(ui::TCustomForm&)> shown;
    ~Restore() { app.OnFormShown = shown; }
  } restore{app, shown_before};
  {
    const hostapp::PluginModule module(PlotterLibrary());
    module.Call(code);
  }
  if (line.common.json) {
    if (lines.empty()) {
      WriteOutcomeJson(out, "about", "not shown", 1, std::nullopt, "the about box was not shown");
      return 1;
    }
    out << "{\"command\": \"about\", \"outcome\": \"shown\", \"status\": 0, \"lines\": [";
    for (size_t i = 0; i < lines.size(); ++i) out << (i ? ", " : "") << JsonString(lines[i]);
    out << "]}\n";
    return 0;
  }
  for (const std::string& text : lines) out << text << "\n";
  return lines.empty() ? 1 : 0;
}

}  // namespace norv::cli
