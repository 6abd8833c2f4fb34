// The `norv` program: opens artwork in the host application stand-in and runs
// the plotter module's tools on it from the command line.

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/about_command.h"
#include "cli/collect_command.h"
#include "cli/cutter_command.h"
#include "cli/install_layout.h"
#include "cli/interrupt.h"
#include "cli/json_outcome.h"
#include "cli/module_calls.h"
#include "cli/options.h"
#include "cli/plot_command.h"
#include "cli/process_end.h"
#include "cli/run_folder_setup.h"
#include "cli/terminal_progress.h"
#include "cli/time_command.h"
#include "cli/weed_command.h"
#include "hostapp/input_file.h"
#include "hostapp/module_loader.h"
#include "platform/base/errors.h"
#include "platform/files/run_folder.h"
#include "platform/ui/application.h"

namespace {

using namespace norv;

// A setting of the command line that cannot be honoured before any work
// starts (exit status 2, as for a bad command line).
class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A ui script is a few lines typed by hand or by a test; this leaves room
// for a few thousand steps and keeps the script, which travels in the
// environment, well within what the system passes on to a program.
constexpr uint64_t kMaxUiScriptBytes = 64 * 1024;

struct Arguments {
  cli::CommandLine line;
  cli::WeedOptions weed;
  cli::PlotOptions plot;
  cli::CutterOptions cutter;
  std::optional<int> about_code;
};

// Every command's own options first, then the common ones. Throws UsageError.
Arguments ParseArguments(const std::vector<std::string>& args) {
  Arguments parsed;
  std::vector<std::string> rest = args;
  parsed.weed = cli::TakeWeedOptions(rest);
  parsed.plot = cli::TakePlotOptions(rest);
  parsed.cutter = cli::TakeCutterOptions(rest);
  parsed.about_code = cli::TakeAboutCode(rest);
  parsed.line = cli::ParseCommandLine(rest);
  parsed.plot.json = parsed.line.common.json;
  const cli::CommandLine& line = parsed.line;
  if (line.common.help || line.common.version) return parsed;
  if (parsed.about_code && !line.common.help && line.command != "about") {
    throw cli::UsageError("option --code belongs to about");
  }
  cli::CheckWeedOptions(line, parsed.weed);
  cli::CheckPlotOptions(line, parsed.plot);
  cli::CheckCutterOptions(line, parsed.cutter);
  return parsed;
}

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// The run folder and the windows, as the platform reads them from the
// environment.
void ApplyWindowOptions(const cli::CommonOptions& common) {
  if (common.home) setenv("NORV_HOME", common.home->c_str(), 1);
  if (common.gui) {
    // Qt's offscreen platform draws windows without a display (screenshots).
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
      throw StartupError("--gui needs a display (DISPLAY or WAYLAND_DISPLAY is not set)");
    }
    setenv("NORV_UI_BACKEND", "qt", 1);
  }
  if (common.screenshot) {
    if (!common.gui) throw StartupError("--screenshot needs --gui");
    setenv("NORV_SCREENSHOT_DIR", common.screenshot->c_str(), 1);
  }
}

// The headless user agent acts from NORV_UI_SCRIPT: the script file's lines
// first, then those given with --ui.
void ApplyUiScript(const cli::CommonOptions& common) {
  std::string script;
  if (common.ui_script) {
    // Checked before it is read, as artwork is: a FIFO or a device is never
    // waited on or read without end.
    try {
      script = hostapp::ReadInputFile(*common.ui_script, kMaxUiScriptBytes);
    } catch (const DataError& e) {
      throw StartupError(std::string("cannot read the ui script ") + e.what());
    }
  }
  for (const std::string& step : common.ui_lines) {
    if (!script.empty() && script.back() != '\n') script += '\n';
    script += step;
  }
  if (!script.empty()) setenv("NORV_UI_SCRIPT", script.c_str(), 1);
}

// The module switches the language; it is unloaded again before the
// command loads it, so that the command's texts are those of the new one.
void SelectLanguage(const std::string& code) {
  CallFailure failure;
  {
    const hostapp::PluginModule module(cli::PlotterLibrary());
    cli::ModuleCalls().select_language(code, failure);
  }
  cli::ThrowIfFailed(failure);
}

int RunCommand(const Arguments& parsed) {
  const cli::CommandLine& line = parsed.line;
  if (line.command == "about") {
    return cli::RunAbout(line, parsed.about_code.value_or(50), std::cout, std::cerr);
  }
  if (line.command == "weed") return cli::RunWeed(line, parsed.weed, std::cout, std::cerr);
  if (line.command == "time") return cli::RunTime(line, std::cout, std::cerr);
  if (line.command == "plot") return cli::RunPlot(line, parsed.plot, std::cout, std::cerr);
  if (line.command == "cutter") return cli::RunCutter(line, parsed.cutter, std::cout, std::cerr);
  return cli::RunCollect(line, std::cout, std::cerr);
}

// The command as scripts name it ("plot", "cutter add").
std::string CommandName(const cli::CommandLine& line) {
  if (line.command == "cutter" && !line.arguments.empty()) return "cutter " + line.arguments[0];
  return line.command;
}

// The artwork a command was given, for the failure's JSON object.
std::optional<std::string> ArtworkOf(const cli::CommandLine& line) {
  if (line.command == "cutter" || line.command == "about" || line.arguments.empty()) {
    return std::nullopt;
  }
  return line.arguments.front();
}

int Run(const std::vector<std::string>& args) {
  Arguments parsed;
  try {
    parsed = ParseArguments(args);
  } catch (const cli::UsageError& e) {
    std::cerr << "norv: " << e.what() << "\n";
    // A script asking for JSON gets it even when the command line is wrong.
    for (const std::string& arg : args) {
      if (arg == "--json") {
        cli::WriteOutcomeJson(std::cout, "", "usage error", 2, std::nullopt, e.what());
        break;
      }
    }
    return 2;
  }
  const cli::CommonOptions& common = parsed.line.common;
  if (common.help) {
    std::cout << cli::UsageText();
    return 0;
  }
  if (common.version) {
    if (common.json) {
      std::cout << "{\"program\": \"norv\", \"version\": \"" NORV_VERSION "\"}\n";
    } else {
      std::cout << "norv " NORV_VERSION "\n";
    }
    return 0;
  }
  // Every way out of a run below says how it ended, for a script with --json.
  const auto failed = [&](const std::string& outcome, int status, const std::string& reason) {
    if (common.json) {
      cli::WriteOutcomeJson(std::cout, CommandName(parsed.line), outcome, status,
                            ArtworkOf(parsed.line), reason);
    }
    return status;
  };
  try {
    ApplyWindowOptions(common);
    ApplyUiScript(common);
    cli::CreateRunFolderFromTemplate(cli::InstallTemplateFolder(), files::RunFolder());
    cli::InstallSenderProgram(cli::BuiltSenderProgram(), files::RunFolder());
    if (common.lang) {
      SelectLanguage(*common.lang);
      if (parsed.line.command.empty()) return 0;
    }
    cli::TerminalProgress progress(std::cerr, !common.quiet && cli::IsTerminal(STDERR_FILENO),
                                   cli::IsTerminal(STDOUT_FILENO) ? &std::cout : nullptr);
    const int status = RunCommand(parsed);
    progress.Clear();
    // A ui script that could not go on fails the run, whatever was done before.
    return ui::Application().UserAgentFailures() > 0 ? 1 : status;
  } catch (const StartupError& e) {
    std::cerr << "norv: " << e.what() << "\n";
    return failed("usage error", 2, e.what());
  } catch (const UserAgentError&) {
    // printed where it happened
    return failed("script failed", 1, "the ui script could not go on");
  } catch (const std::exception& e) {
    std::cerr << "norv: " << e.what() << "\n";
    return failed("error", 1, e.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A run builds one document and one job and ends: large blocks come from the
  // heap and what is freed stays there for the next step, instead of going
  // back to the system and coming back as fresh pages.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
#if !defined(__SANITIZE_ADDRESS__)
  // A leak-checking build frees everything, so that the check sees what is left.
  cli::LeaveTeardownToExit();
#endif
  cli::EndCleanlyOnInterrupt();
  const std::vector<std::string> args(argv + 1, argv + argc);
  return cli::EndProcess(Run(args));
}
