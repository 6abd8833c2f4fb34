/*
 * Turns the argument words into a CommandLine. ParseCommandLine reads each word before the
 * end-of-options marker through an OptionWord, which shares the loop's index and moves it on when
 * the next word is taken as a value. The checks on the command and its number of arguments wait
 * until the last word, so options may stand before or after the command. PassOn and
 * PassOnAfterEndOfOptions serve a pass that takes out some options and leaves the rest for later.
 * Bad input ends in UsageError.
 */
#include "cli/options.h"

#include <algorithm>
#include <set>

#include "cli/about_command.h"
#include "cli/cutter_command.h"
#include "cli/plot_command.h"
#include "cli/time_command.h"
#include "cli/weed_command.h"

namespace norv::cli {

namespace {

// The options of every command that take a value.
const std::set<std::string> kCommonValueOptions = {"--home", "--screenshot", "--ui-script", "--ui",
                                                   "--select"};

std::string Trimmed(const std::string& text) {
  const size_t b = text.find_first_not_of(" \t");
  const size_t e = text.find_last_not_of(" \t");
  // Text of blanks alone has no first position; without this test substr would throw for a start
  // beyond the end.
  return b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
}

// The lines of an inline ui script: split at ";" outside double quotes, so
// a text such as "!PG;" stays one word (\" and "" stand for a quote inside).
std::vector<std::string> SplitScriptLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  bool in_quotes = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    // An escaped quote is copied with its backslash and does not end the quoted part. Outside
    // quotes a backslash is an ordinary character.
    if (in_quotes && ch == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
      current += text.substr(i, 2);
      ++i;
      continue;
    }
    // A doubled quote flips the state twice and so stays inside: in "a"";b" the semicolon is still
    // quoted and the text remains one line.
    if (ch == '"') in_quotes = !in_quotes;
    if (ch == ';' && !in_quotes) {
      lines.push_back(current);
      current.clear();
      continue;
    }
    current += ch;
  }
  // The last line has no semicolon after it. "A; B;" therefore gives "A", "B" and an empty line,
  // which ParseCommandLine drops.
  lines.push_back(current);
  for (std::string& l : lines) {
    const size_t b = l.find_first_not_of(" \t");
    const size_t e = l.find_last_not_of(" \t");
    l = b == std::string::npos ? std::string() : l.substr(b, e - b + 1);
  }
  return lines;
}

}  // namespace

// Each turn of the loop skips blanks, reads one quoted or plain id and then stops at the end or
// steps over a comma. The value "a,b", c gives the two ids a,b and c, as a comma inside quotes
// does not separate. The result holds at least one id, and duplicates are kept here.
std::vector<std::string> SplitSelectIds(const std::string& value) {
  std::vector<std::string> ids;
  size_t i = 0;
  const auto empty_id = [] { return UsageError("option --select needs ids separated by commas"); };
  while (true) {
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    std::string id;
    if (i < value.size() && value[i] == '"') {
      // Quoted: as it stands up to the closing quote.
      bool closed = false;
      for (++i; i < value.size(); ++i) {
        if (value[i] != '"') {
          id += value[i];
        } else if (i + 1 < value.size() && value[i + 1] == '"') {
          // A doubled quote stands for one quote in the id: "a""b" is read as a"b.
          id += '"';
          ++i;
        } else {
          closed = true;
          ++i;
          break;
        }
      }
      if (!closed) throw UsageError("option --select: a quote is not closed in '" + value + "'");
      while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
      if (i < value.size() && value[i] != ',') {
        throw UsageError("option --select: a comma must follow the quoted id in '" + value + "'");
      }
      if (id.empty()) throw empty_id();
    } else {
      // Without a further comma find returns npos, which min turns into the end of the text.
      // Blanks around a plain id are dropped, those within it stay.
      const size_t end = std::min(value.find(',', i), value.size());
      id = Trimmed(value.substr(i, end - i));
      i = end;
      if (id.empty()) throw empty_id();
    }
    ids.push_back(std::move(id));
    if (i >= value.size()) break;
    // After a trailing comma, as in "a,", the next turn starts at the end of the text, finds an
    // empty id and refuses the value.
    ++i;  // the comma
  }
  return ids;
}

bool PassOnAfterEndOfOptions(const std::vector<std::string>& args, size_t index,
                             std::vector<std::string>& rest) {
  if (args[index] != kEndOfOptions) return false;
  // The marker is copied along with the words after it, so that ParseCommandLine still sees where
  // options end. `args` and `rest` must be different vectors, since a vector cannot insert a range
  // of its own elements. On true the caller has nothing left to read.
  rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(index), args.end());
  return true;
}

// Splits at the first equals sign only: "--ui=a=b" has the name "--ui" and the value "a=b".
// "--home=" has a value that is present but empty, which differs from having none. Words with a
// single dash are not split.
OptionWord::OptionWord(const std::vector<std::string>& args, size_t& index)
    : args_(args), index_(index), name_(args[index]) {
  if (name_.rfind("--", 0) == 0) {
    if (const size_t eq = name_.find('='); eq != std::string::npos) {
      inline_value_ = name_.substr(eq + 1);
      name_.resize(eq);
    }
  }
}

std::string OptionWord::Value(const std::string& what) {
  if (inline_value_) return *inline_value_;
  if (index_ + 1 >= args_.size()) throw UsageError("option " + name_ + " needs " + what);
  // The next word is taken whatever it looks like, even with leading dashes. Moving the shared
  // index keeps the caller's loop from reading it again, and a second call would take yet another
  // word.
  return args_[++index_];
}

void OptionWord::NoValue() const {
  if (inline_value_) throw UsageError("option " + name_ + " takes no value");
}

void OptionWord::PassOn(std::vector<std::string>& rest) {
  // The word goes on as it was given, with any "=value" still attached. A separate value of a
  // listed option goes with it, so that the calling pass does not take that value for an option of
  // its own.
  rest.push_back(args_[index_]);
  if (!inline_value_ && kCommonValueOptions.contains(name_) && index_ + 1 < args_.size()) {
    rest.push_back(args_[++index_]);
  }
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  std::set<std::string> selected;
  bool options_ended = false;
  bool command_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended || arg == kEndOfOptions) {
      // Only the first marker is dropped; a second one is an ordinary word. After it, a file name
      // may begin with a dash.
      if (!options_ended) {
        options_ended = true;
      } else if (!command_given) {
        line.command = arg;
        command_given = true;
      } else {
        line.arguments.push_back(arg);
      }
      continue;
    }
    OptionWord word(args, i);
    const std::string& name = word.Name();
    auto value = [&] { return word.Value(); };
    auto no_value = [&] { word.NoValue(); };
    if (name == "--help" || name == "-h") {
      no_value();
      line.common.help = true;
    } else if (name == "--version") {
      no_value();
      line.common.version = true;
    } else if (name == "--json") {
      no_value();
      line.common.json = true;
    } else if (name == "--home") {
      line.common.home = value();
      if (line.common.home->empty()) throw UsageError("option --home needs a folder");
    } else if (name == "--gui") {
      no_value();
      line.common.gui = true;
    } else if (name == "--quiet" || name == "-q") {
      no_value();
      line.common.quiet = true;
    } else if (name == "--screenshot") {
      line.common.screenshot = value();
      if (line.common.screenshot->empty()) throw UsageError("option --screenshot needs a folder");
    } else if (name == "--lang") {
      line.common.lang = value();
    } else if (name == "--ui-script") {
      line.common.ui_script = value();
    } else if (name == "--ui") {
      for (std::string& step : SplitScriptLines(value())) {
        if (!step.empty()) line.common.ui_lines.push_back(std::move(step));
      }
    } else if (name == "--select") {
      line.has_select = true;
      for (std::string& id : SplitSelectIds(value())) {
        // A repeated id keeps its first place, also across several --select options: "a,b" and
        // then "b,c" select a, b, c.
        if (selected.insert(id).second) line.select.push_back(std::move(id));
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" does not get here, as the size test lets it pass as a plain word.
      throw UsageError("unknown option " + name);
    } else if (!command_given) {
      // The first word that is no option is the command, even an empty one.
      line.command = arg;
      command_given = true;
    } else {
      line.arguments.push_back(arg);
    }
  }
  // Returning before the checks lets "plot --help" work without a file.
  if (line.common.help || line.common.version) return line;
  // Choosing the language alone is a command line of its own.
  if (!command_given && line.common.lang) return line;
  if (!command_given) throw UsageError("no command given (try norv --help)");
  if (line.command == "collect") {
    if (line.arguments.size() != 1) throw UsageError("collect needs exactly one SVG file");
  } else if (line.command == "weed") {
    if (line.arguments.size() != 1) throw UsageError("weed needs exactly one SVG file");
  } else if (line.command == "time") {
    if (line.arguments.size() != 1) throw UsageError("time needs exactly one SVG file");
  } else if (line.command == "plot") {
    if (line.arguments.size() != 1) throw UsageError("plot needs exactly one SVG file");
  } else if (line.command == "about") {
    if (!line.arguments.empty()) throw UsageError("about takes no file");
  } else if (line.command == "cutter") {
    // The action counts as an argument, so "list" needs a size of 1 and "add NAME" a size of 2. A
    // missing action becomes an empty string and ends in the last branch.
    const std::string action = line.arguments.empty() ? "" : line.arguments[0];
    if (action == "list") {
      if (line.arguments.size() != 1) throw UsageError("cutter list takes no name");
    } else if (action == "add" || action == "test" || action == "remove") {
      if (line.arguments.size() != 2) throw UsageError("cutter " + action + " needs one name");
    } else {
      throw UsageError("cutter needs add, list, test or remove");
    }
  } else {
    throw UsageError("unknown command '" + line.command + "'");
  }
  if (line.has_select && line.command != "collect" && line.command != "time" &&
      line.command != "plot" && line.command != "weed") {
    throw UsageError("option --select belongs to collect, time, plot and weed");
  }
  return line;
}

// Only collect and the common options are written out here; the other commands supply their own
// parts. A common option added to ParseCommandLine needs its line in this text.
std::string UsageText() {
  return R"(Usage: norv [OPTIONS] COMMAND [ARGUMENTS]

Commands:
  collect FILE.svg [--select ID,...]
        Opens the artwork, selects the items with the given ids (by default
        every top-level item, in document order), collects the selection as
        the Plot and Time tools do and prints what the module sees as JSON.
)" + PlotUsageText() +
         WeedUsageText() + TimeUsageText() + AboutUsageText() + CutterUsageText() + R"(

Options for every command:
  --home DIR          the run folder (instead of NORV_HOME); created from the
                      installation template when it does not exist, files
                      already there are never overwritten
  --gui               show dialogs as real windows (needs a display)
  --screenshot DIR    with --gui, save a picture of every window shown in DIR
  --lang CODE         the language of the module's texts from now on, kept in
                      the run folder: en (English) or de (German); given
                      without a command it only makes the choice
  --ui-script FILE    actions the headless user agent performs in dialogs
  --ui "LINE; LINE"   the same actions given inline, separated by ';'
  --quiet, -q         no progress bar (it is shown only when standard error
                      is a terminal)
  --json              the outcome as one JSON object on the last line of
                      standard output, on success and on failure
  --version           the program's name and version
  --help              this text
)";
}

}  // namespace norv::cli
