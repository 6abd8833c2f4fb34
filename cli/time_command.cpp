#include "cli/time_command.h"

#include <cstdint>
#include <memory>

#include "cli/host_session.h"
#include "cli/install_layout.h"
#include "cli/process_end.h"
#include "hostapp/document.h"
#include "hostapp/module_loader.h"
#include "hostapp/svg_reader.h"
#include "platform/base/errors.h"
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

int RunTime(const CommandLine& line, std::ostream& out, std::ostream& err) {
  const std::string& file = line.arguments.at(0);
  HostSession host = OpenArtwork(line, err);
  const KeptUntilExit keep_host(host);

  ResultTexts texts;
  {
    // Unloading the module frees whatever of its dialogs is left.
    hostapp::PluginModule module(PlotterLibrary());
    const KeptUntilExit keep_module(module);
    module.Call(kTimeCode);
    texts = FollowResultDialog();
  }
  if (!texts.shown) {
    err << "norv: no estimate was made for " << file << "\n";
    return 1;
  }
  out << WithLineFeeds(texts.report) << "\n" << texts.price_caption << ": " << texts.price << "\n";
  return 0;
}

}  // namespace norv::cli
