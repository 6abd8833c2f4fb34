// The `norv` program: opens artwork in the host application stand-in and runs
// the plotter module's tools on it from the command line.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/about_command.h"
#include "cli/collect_command.h"
#include "cli/options.h"
#include "cli/plot_command.h"
#include "cli/run_folder_setup.h"
#include "cli/terminal_progress.h"
#include "cli/time_command.h"
#include "cli/weed_command.h"
#include "module/translate/language_files.h"
#include "module/translate/message_table.h"
#include "platform/base/errors.h"
#include "platform/files/run_folder.h"
#include "platform/ui/application.h"

namespace {

int Run(const std::vector<std::string>& args) {
  using namespace norv;
  cli::CommandLine line;
  cli::WeedOptions weed;
  cli::PlotOptions plot;
  std::optional<int> about_code;
  try {
    std::vector<std::string> rest = args;
    weed = cli::TakeWeedOptions(rest);
    plot = cli::TakePlotOptions(rest);
    about_code = cli::TakeAboutCode(rest);
    line = cli::ParseCommandLine(rest);
    if (about_code && !line.common.help && line.command != "about") {
      throw cli::UsageError("option --code belongs to about");
    }
    if (!line.common.help) cli::CheckWeedOptions(line, weed);
    if (!line.common.help) cli::CheckPlotOptions(line, plot);
  } catch (const cli::UsageError& e) {
    std::cerr << "norv: " << e.what() << "\n";
    return 2;
  }
  if (line.common.help) {
    std::cout << cli::UsageText();
    return 0;
  }
  try {
    if (line.common.home) setenv("NORV_HOME", line.common.home->c_str(), 1);
    if (line.common.gui) {
      const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
      };
      // Qt's offscreen platform draws windows without a display (screenshots).
      if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("QT_QPA_PLATFORM")) {
        std::cerr << "norv: --gui needs a display (DISPLAY or WAYLAND_DISPLAY is not set)\n";
        return 2;
      }
      setenv("NORV_UI_BACKEND", "qt", 1);
    }
    if (line.common.screenshot) {
      if (!line.common.gui) {
        std::cerr << "norv: --screenshot needs --gui\n";
        return 2;
      }
      setenv("NORV_SCREENSHOT_DIR", line.common.screenshot->c_str(), 1);
    }
    // The headless user agent acts from NORV_UI_SCRIPT: the script file's
    // lines first, then those given with --ui.
    std::string script;
    if (line.common.ui_script) {
      std::ifstream in(*line.common.ui_script, std::ios::binary);
      std::ostringstream text;
      if (in) text << in.rdbuf();
      if (!in || !std::filesystem::is_regular_file(*line.common.ui_script)) {
        std::cerr << "norv: cannot read the ui script " << *line.common.ui_script << "\n";
        return 2;
      }
      script = text.str();
    }
    for (const std::string& step : line.common.ui_lines) {
      if (!script.empty() && script.back() != '\n') script += '\n';
      script += step;
    }
    if (!script.empty()) setenv("NORV_UI_SCRIPT", script.c_str(), 1);
    cli::CreateRunFolderFromTemplate(cli::InstallTemplateFolder(), files::RunFolder());
    cli::InstallSenderProgram(cli::BuiltSenderProgram(), files::RunFolder());
    if (line.common.lang) {
      SelectLanguage(*line.common.lang);
      if (line.command.empty()) return 0;
    }
    // The texts the module shows come from the run folder's language file.
    LoadMessageTable();
    cli::TerminalProgress progress(std::cerr, !line.common.quiet && cli::IsTerminal(STDERR_FILENO),
                                   cli::IsTerminal(STDOUT_FILENO) ? &std::cout : nullptr);
    const int status = line.command == "about"
                           ? cli::RunAbout(line, about_code.value_or(50), std::cout, std::cerr)
                       : line.command == "weed" ? cli::RunWeed(line, weed, std::cout, std::cerr)
                       : line.command == "time" ? cli::RunTime(line, std::cout, std::cerr)
                       : line.command == "plot" ? cli::RunPlot(line, plot, std::cout, std::cerr)
                                                : cli::RunCollect(line, std::cout, std::cerr);
    progress.Clear();
    FreeMessageTable();
    // A ui script that could not go on fails the run, whatever was done before.
    return ui::Application().UserAgentFailures() > 0 ? 1 : status;
  } catch (const UserAgentError&) {
    return 1;  // printed where it happened
  } catch (const std::exception& e) {
    std::cerr << "norv: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return Run(args);
}
