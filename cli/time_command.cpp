#include "cli/time_command.h"

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <locale>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>

#include "cli/host_session.h"
#include "cli/install_layout.h"
#include "cli/json_outcome.h"
#include "cli/process_end.h"
#include "cli/store_json.h"
#include "hostapp/document.h"
#include "hostapp/module_loader.h"
#include "hostapp/svg_reader.h"
#include "module/base/run_folder_paths.h"
#include "module/time/time_parameters.h"
#include "platform/base/errors.h"
#include "platform/files/run_folder.h"
#include "platform/format/number_text.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"

namespace norv::cli {

namespace {

// The time tool's function code.
constexpr int32_t kTimeCode = 5;

// What the result dialog showed last.
struct ResultTexts {
  bool shown = false;
  std::string report;
  std::string price_caption;
  std::string price;
  std::string hour_price;
};

ui::TCustomForm* FormWithSerial(uint64_t serial) {
  for (ui::TCustomForm* form : ui::Application().Forms()) {
    if (form->Serial() == serial) return form;
  }
  return nullptr;
}

std::string TextOf(const ui::TCustomForm& form, const char* name) {
  const auto* control = dynamic_cast<const ui::TControl*>(form.FindComponent(name));
  return control != nullptr ? control->Text() : std::string();
}

// The module's classes are its own; the dialog is known by its class name.
ui::TCustomForm* ShownTimeDialog() {
  ui::TCustomForm* found = nullptr;
  for (ui::TCustomForm* form : ui::Application().Forms()) {
    if (form->ClassName() == "TqTimeFm" && form->Visible()) found = form;
  }
  return found;
}

// Runs the event loop while the result dialog is open, keeping what it
// shows; the dialog is freed once it closes.
ResultTexts FollowResultDialog() {
  ResultTexts texts;
  ui::TCustomForm* dialog = ShownTimeDialog();
  if (dialog == nullptr) return texts;
  texts.shown = true;
  const uint64_t serial = dialog->Serial();
  ui::TApplication& app = ui::Application();
  while (true) {
    app.ProcessMessages();
    dialog = FormWithSerial(serial);
    if (dialog == nullptr || !dialog->Visible()) break;
    texts.report = TextOf(*dialog, "etCommon");
    texts.price_caption = TextOf(*dialog, "LetDSK");
    texts.price = TextOf(*dialog, "etPrice");
    texts.hour_price = TextOf(*dialog, "etCost");
    app.Backend().WaitForInput(nullptr, app.NextTimerDue());
  }
  app.ProcessMessages();
  return texts;
}

// The report's lines end in a carriage return alone; a terminal wants line feeds.
std::string WithLineFeeds(std::string text) {
  for (char& c : text) {
    if (c == '\r') c = '\n';
  }
  return text;
}

}  // namespace

std::string TimeUsageText() {
  return R"(  time FILE.svg [--select ID,...]
        Opens the artwork, selects the items with the given ids (by default
        every top-level item) and runs the time tool on them. Prints the
        estimated cutting time, the share of knife-down time and the price of
        the job once its dialog is closed (headless: after the ui script).
)";
}

namespace {

// The whole seconds of the report's "Common Time:  1h. 2m. 5s. " line.
std::optional<int64_t> ReportSeconds(const std::string& report, std::string& shown) {
  static const std::regex kTime(R"((\d+)h\. (\d+)m\. (\d+)s\.)");
  std::smatch match;
  if (!std::regex_search(report, match, kTime)) return std::nullopt;
  shown = match.str(0);
  return std::stoll(match.str(1)) * 3600 + std::stoll(match.str(2)) * 60 + std::stoll(match.str(3));
}

// The number a field shows, read back with the user's decimal separator.
std::string JsonNumberText(const std::string& shown) {
  const std::optional<double> value = format::TryStrToFloat(shown);
  if (!value || !std::isfinite(*value)) return "null";
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::setprecision(15) << *value;
  return text.str();
}

}  // namespace

int RunTime(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const std::string& file = line.arguments.at(0);
  HostSession host = OpenArtwork(line, err);
  const KeptUntilExit keep_host(host);

  ResultTexts texts;
  const WarningWatch warnings;
  {
    // Unloading the module frees whatever of its dialogs is left.
    hostapp::PluginModule module(PlotterLibrary());
    const KeptUntilExit keep_module(module);
    module.Call(kTimeCode);
    texts = FollowResultDialog();
  }
  if (!texts.shown) {
    err << "norv: no estimate was made for " << file << "\n";
    if (line.common.json) {
      WriteOutcomeJson(out, "time", "no estimate", 1, file, "no estimate was made");
    }
    return 1;
  }
  if (line.common.json) {
    std::string shown;
    const std::optional<int64_t> seconds = ReportSeconds(texts.report, shown);
    // The currency the shop's prices are in, beside the hour price.
    const std::string currency = ini::IniFile(files::MapPath(kTimeConfigIni))
                                     .ReadString(timing::kTimeSection, "Currency", "");
    out << "{\"command\": \"time\", \"outcome\": \"estimated\", \"status\": 0, \"artwork\": "
        << JsonString(file)
        << ", \"seconds\": " << (seconds ? std::to_string(*seconds) : std::string("null"))
        << ", \"time\": " << (seconds ? JsonString(shown) : std::string("null"))
        << ", \"hour_price\": " << JsonNumberText(texts.hour_price)
        << ", \"price\": " << JsonNumberText(texts.price)
        << ", \"currency\": " << (currency.empty() ? std::string("null") : JsonString(currency))
        << ", \"warnings\": " << warnings.Json() << "}\n";
    return 0;
  }
  out << WithLineFeeds(texts.report) << "\n" << texts.price_caption << ": " << texts.price << "\n";
  return 0;
}

}  // namespace norv::cli
