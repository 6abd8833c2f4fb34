// The command line of `norv` as its main reads it: every command's own
// options, then the common ones, then the checks that tie options to their
// command. The input is the words, one per line. A line that cannot be run
// must be a usage error with its message; a line that can must name a known
// command with its arguments, keep every word after "--" as a word of its
// own, and take back every id of --select that was quoted. Any other
// exception, and any crash, is a finding.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/about_command.h"
#include "cli/options.h"
#include "cli/plot_command.h"
#include "cli/weed_command.h"
#include "fuzz/fuzz_support.h"

namespace norv {
namespace {

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

cli::CommandLine Parse(const std::vector<std::string>& args) {
  std::vector<std::string> rest = args;
  const cli::WeedOptions weed = cli::TakeWeedOptions(rest);
  const cli::PlotOptions plot = cli::TakePlotOptions(rest);
  const std::optional<int> about_code = cli::TakeAboutCode(rest);
  cli::CommandLine line = cli::ParseCommandLine(rest);
  if (about_code && !line.common.help && line.command != "about") {
    throw cli::UsageError("option --code belongs to about");
  }
  if (!line.common.help) cli::CheckWeedOptions(line, weed);
  if (!line.common.help) cli::CheckPlotOptions(line, plot);
  return line;
}

void CheckLine(const std::vector<std::string>& args, const cli::CommandLine& line) {
  if (line.common.help) return;
  static const std::vector<std::string> kCommands = {"collect", "plot", "weed", "time", "about"};
  bool known = false;
  for (const std::string& c : kCommands) known = known || c == line.command;
  if (!known && !(line.command.empty() && line.common.lang)) {
    fuzz::Finding("a line that runs names the command '" + line.command + "'");
  }
  // Every word after "--" is the command or an argument, in order (unless
  // the word before is an option, whose value "--" may be).
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != cli::kEndOfOptions) continue;
    if (i > 0 && args[i - 1].starts_with("-")) break;
    std::vector<std::string> positional;
    if (!line.command.empty()) positional.push_back(line.command);
    positional.insert(positional.end(), line.arguments.begin(), line.arguments.end());
    const size_t after = args.size() - i - 1;
    if (positional.size() < after ||
        !std::equal(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end(),
                    positional.end() - static_cast<std::ptrdiff_t>(after))) {
      fuzz::Finding("a word after -- was not kept as it stands");
    }
    break;
  }
}

// Quoting ids and splitting them again gives them back.
void CheckSelectRoundTrip(const std::vector<std::string>& ids) {
  std::string value;
  for (const std::string& id : ids) {
    if (!value.empty()) value += ',';
    value += '"';
    for (const char c : id) value += c == '"' ? std::string("\"\"") : std::string(1, c);
    value += '"';
  }
  std::vector<std::string> again;
  try {
    again = cli::SplitSelectIds(value);
  } catch (const cli::UsageError& e) {
    fuzz::Finding(std::string("quoted ids are refused: ") + e.what());
  }
  if (again != ids) fuzz::Finding("quoted ids do not come back as they were");
}

void ParseWords(std::string_view text) {
  const std::vector<std::string> args = Words(text);
  try {
    const cli::CommandLine line = Parse(args);
    CheckLine(args, line);
  } catch (const cli::UsageError& e) {
    if (std::string_view(e.what()).empty()) fuzz::Finding("a usage error without a message");
  } catch (const std::exception& e) {
    fuzz::Finding(std::string("the command line threw ") + e.what());
  }
  // Any word list is a list of ids for the quoted form.
  std::vector<std::string> ids;
  for (const std::string& word : args) {
    if (!word.empty()) ids.push_back(word);
  }
  if (!ids.empty()) CheckSelectRoundTrip(ids);
}

}  // namespace
}  // namespace norv

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  norv::ParseWords(norv::fuzz::AsText(data, size));
  return 0;
}
