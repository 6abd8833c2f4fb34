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
  std::optional<std::string> home;  // --home DIR: the run folder, over NORV_HOME
  bool gui = false;                 // --gui: real windows
  std::optional<std::string>
      screenshot;                        // --screenshot DIR: the Qt backend saves its windows there
  std::optional<std::string> ui_script;  // --ui-script FILE
  std::vector<std::string> ui_lines;     // --ui "LINE; LINE"
  bool quiet = false;                    // --quiet: no progress bar on the terminal
  std::optional<std::string> lang;  // --lang CODE: the module's language, kept in the run folder
  bool json = false;                // --json: the outcome as one JSON object on the last line
  bool version = false;             // --version
  bool help = false;
};

struct CommandLine {
  std::string command;
  std::vector<std::string> arguments;  // positional, in order
  std::vector<std::string> select;     // --select ID,... (repeated: all of them)
  bool has_select = false;
  CommonOptions common;
};

// The word of a command line at `index`, read as an option: "--name=value"
// gives its value inline, otherwise a value is the next word (and `index`
// moves past it when it is taken).
class OptionWord {
 public:
  OptionWord(const std::vector<std::string>& args, size_t& index);
  const std::string& Name() const { return name_; }
  bool HasInlineValue() const { return inline_value_.has_value(); }
  // The value; UsageError "option NAME needs <what>" when there is none.
  std::string Value(const std::string& what = "a value");
  // UsageError "option NAME takes no value" for "--name=value".
  void NoValue() const;
  // Keeps the word for the next reader of the command line, with the word
  // after it when that is the value of an option every command takes (so
  // that the value is never read as an option of its own).
  void PassOn(std::vector<std::string>& rest);

 private:
  const std::vector<std::string>& args_;
  size_t& index_;
  std::string name_;
  std::optional<std::string> inline_value_;
};

// "--" ends the options: when the word at `index` is "--", it and every word
// after it go to `rest` as they are, for ParseCommandLine, and true is
// returned.
inline constexpr const char* kEndOfOptions = "--";
bool PassOnAfterEndOfOptions(const std::vector<std::string>& args, size_t index,
                             std::vector<std::string>& rest);

// The ids of one --select value: separated by commas; an id in double quotes
// is taken as it stands, commas included ("" is a quote inside it). Throws
// UsageError for an empty id or a quote left open.
std::vector<std::string> SplitSelectIds(const std::string& value);

// Options may stand before or after the command, up to "--"; every word
// after that is the command or an argument. Throws UsageError.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();

}  // namespace norv::cli
