// The ui script parser, and a script that parses acting for the user on the
// plot dialog (function code 1) and then on the weeding dialog (code 6), each
// on a small artwork, headless, with the recording spooler. A tool may refuse
// what the script does (DataError, PlatformError); a crash, a sanitizer
// report, a hang or a form left open after its tool returned is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "fuzz/fuzz_host.h"
#include "fuzz/fuzz_support.h"
#include "hostapp/document.h"
#include "hostapp/svg_reader.h"
#include "module/host/host_automation.h"
#include "module/host/shape_data.h"
#include "module/plot/dialog/plot_form.h"
#include "module/plot/dialog/plot_tool.h"
#include "module/plot/plot_state.h"
#include "module/weeding/weeding_lines_form.h"
#include "platform/backends/ui_headless.h"
#include "platform/base/errors.h"
#include "platform/spooler/spooler_backend.h"
#include "platform/ui/application.h"
#include "platform/ui/ui_script.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

// A square with a hole, a circle and an open curve, in millimetres.
constexpr const char* kArtwork = R"(<svg xmlns="http://www.w3.org/2000/svg"
    width="120mm" height="60mm" viewBox="0 0 120 60">
  <path id="frame" d="M5 5 H45 V45 H5 Z M15 15 V35 H35 V15 Z" fill="red"/>
  <circle id="dot" cx="70" cy="25" r="12" fill="blue"/>
  <path id="swash" d="M90 10 C100 40 110 0 115 30" stroke="black" fill="none"/>
</svg>
)";

// The script acting for the user, with the file names it gives to open and
// save dialogs kept inside the work folder: an input must not write or read
// files of the machine it runs on.
class ConfinedScript : public ui::UserAgent {
 public:
  ConfinedScript(std::shared_ptr<ui::StepAgent> script, fs::path folder)
      : script_(std::move(script)), folder_(std::move(folder)) {}
  ui::AgentStep Act(ui::TCustomForm& top) override { return script_->Act(top); }
  std::string WaitingFor() const override { return script_->WaitingFor(); }
  std::optional<ui::UserAnswer> TakeAnswer() override {
    std::optional<ui::UserAnswer> answer = script_->TakeAnswer();
    if (answer && answer->kind == ui::UserAnswer::Kind::Text) {
      std::string name = answer->text;
      for (char& c : name) {
        if (c == '/' || c == '\\' || c == '\0') c = '_';
      }
      if (name.empty() || name == "." || name == "..") name = "_";
      answer->text = (folder_ / name.substr(0, 64)).string();
    }
    return answer;
  }

 private:
  std::shared_ptr<ui::StepAgent> script_;
  fs::path folder_;
};

void Setup() {
  static const bool done = [] {
    setenv("NORV_UI_BACKEND", "headless", 1);
    setenv("NORV_SPOOLER", "recording", 1);
    setenv("NORV_RECORDING_PRINTERS", "Plotter A;Plotter B", 1);
    fuzz::RunFolder();
    return true;
  }();
  (void)done;
}

// Runs one tool with the script as the user on a new host holding the artwork.
void RunTool(std::string_view script, void (*tool)()) {
  fuzz::ResetRunFolder();
  const fs::path answers = fuzz::RunFolder() / "answers";
  fs::create_directories(answers);

  ui::TApplication& app = ui::Application();
  app.SetBackend(ui::MakeHeadlessBackend());
  spooler::SetSpoolerBackend(spooler::CreateSpoolerFromSetting());

  auto document = hostapp::ReadSvgText(kArtwork, (fuzz::RunFolder() / "art.svg").string());
  const auto registration = fuzz::OpenInHost(document);
  ReleaseHostApplication();

  app.SetUserAgent(
      std::make_shared<ConfinedScript>(ui::ParseUiScript(script, "fuzz script"), answers));
  try {
    tool();
  } catch (const Error&) {
  }
  app.SetUserAgent(nullptr);
  if (!app.Forms().empty()) {
    fuzz::Finding(std::string("the form ") + std::string(app.Forms().front()->ClassName()) +
                  " is still open after its tool returned");
  }

  ShapeData = TShapeData{};
  Plot() = PlotState{};
  ClearPlotRunGuard();
  ReleaseHostApplication();
  spooler::SetSpoolerBackend(nullptr);
}

void RunScript(std::string_view script) {
  Setup();
  try {
    ui::ParseUiScript(script, "fuzz script");
  } catch (const DataError&) {
    return;
  }
  RunTool(script, &RunPlotTool);
  RunTool(script, &RunWeedingLines);
}

}  // namespace
}  // namespace norv

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  norv::RunScript(norv::fuzz::AsText(data, size));
  return 0;
}
