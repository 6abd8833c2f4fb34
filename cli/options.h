// The command line of `norv`: a command, its arguments and the options every
// command takes (run folder, display and the headless user agent's script).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace norv::cli {

// A command line that cannot be run; the message is for the user.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CommonOptions {
  std::optional<std::string> home;        // --home DIR: the run folder, over NORV_HOME
  bool gui = false;                       // --gui: real windows
  std::optional<std::string> screenshot;  // --screenshot DIR: the Qt backend saves its windows there
  std::optional<std::string> ui_script;   // --ui-script FILE
  std::vector<std::string> ui_lines;      // --ui "LINE; LINE"
  bool help = false;
};

struct CommandLine {
  std::string command;
  std::vector<std::string> arguments;     // positional, in order
  std::vector<std::string> select;        // collect: --select ID,...
  bool has_select = false;
  CommonOptions common;
};

// Options may stand before or after the command. Throws UsageError.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();

}  // namespace norv::cli
