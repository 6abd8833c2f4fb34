/*
 * Builds the JSON that tells a script how a run ended and which warnings were shown. WarningWatch
 * hooks into the application's message callback, passes each message on to the callback it found
 * there, then keeps those that begin with one of the module's warning texts. Watches must end in
 * the reverse order of their creation, since each puts back the callback it saved.
 */
#include "cli/json_outcome.h"

#include "cli/module_calls.h"
#include "cli/store_json.h"
#include "platform/ui/application.h"

namespace norv::cli {

void WriteOutcomeJson(std::ostream& out, std::string_view command, std::string_view outcome,
                      int status, const std::optional<std::string>& artwork,
                      std::string_view reason) {
  out << "{\"command\": " << JsonString(command) << ", \"outcome\": " << JsonString(outcome)
      << ", \"status\": " << status
      << ", \"artwork\": " << (artwork ? JsonString(*artwork) : std::string("null"))
      << ", \"reason\": " << (reason.empty() ? std::string("null") : JsonString(reason)) << "}\n";
  out.flush();
}

namespace {

// The Errors texts that warn of what the cut will not be.
constexpr int kWarningMessages[] = {29, 30};

}  // namespace

WarningWatch::WarningWatch() {
  ui::TApplication& app = ui::Application();
  before_ = app.OnMessageShown;
  app.OnMessageShown = [this](std::string_view caption, std::string_view text) {
    if (before_) before_(caption, text);
    // The warnings are texts of the module, which is loaded while it shows them.
    const CommandLineCalls* module = LoadedModuleCalls();
    if (!module) return;
    for (const int index : kWarningMessages) {
      const std::string start = module->error_text(index);
      // Matching the start lets a shown text go on after the fixed part; an empty text is skipped
      // because every message starts with it.
      if (!start.empty() && text.starts_with(start)) warnings_.emplace_back(text);
    }
  };
}

WarningWatch::~WarningWatch() {
  ui::Application().OnMessageShown = before_;
}

std::string WarningWatch::Json() const {
  std::string text = "[";
  for (size_t i = 0; i < warnings_.size(); ++i) text += (i ? ", " : "") + JsonString(warnings_[i]);
  return text + "]";
}

}  // namespace norv::cli
