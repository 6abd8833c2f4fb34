/*
 * Parses the options of the weed command, checks them, and runs the module on an opened artwork to
 * add weeding paths. TakeWeedOptions must come first, as it removes its options from the argument
 * list; CheckWeedOptions then judges their combination, and RunWeed relies on that check for an
 * output name and at most one mode. RunWeed either calls the module's weed function with the
 * parsed parameters or, with no mode chosen, leaves the work to the module's dialog. On both ways
 * the open document is written to the output file only when something was made; otherwise the
 * status is 1.
 */
#include "cli/weed_command.h"

#include <charconv>
#include <filesystem>
#include <set>
#include <system_error>

#include "cli/host_session.h"
#include "cli/install_layout.h"
#include "cli/json_outcome.h"
#include "cli/module_calls.h"
#include "cli/process_end.h"
#include "cli/store_json.h"
#include "hostapp/document.h"
#include "hostapp/module_loader.h"
#include "hostapp/svg_reader.h"
#include "hostapp/svg_writer.h"
#include "platform/base/errors.h"

namespace norv::cli {

namespace {

using weeding::SeparatorsMode;

// The largest lengths the weeding dialog's fields take, mm.
constexpr double kMaxLength = 1000;
// Shortening has a lower limit than the other lengths: --gap 150 is accepted, --shorter 150 is
// not.
constexpr double kMaxShortening = 100;

// CheckWeedOptions uses these two sets to refuse options of the wrong mode. An option in neither
// set, such as --in-place, is accepted in every mode, so a new option for one mode must be added
// here as well as to the parser.
const std::set<std::string> kLinesOptions = {"--gap", "--shorter", "--frame", "--separators"};
const std::set<std::string> kBoxesOptions = {"--width", "--height", "--no-best-direction"};

// from_chars ignores the locale and accepts no leading blank or plus sign. It stops at the first
// character it cannot use, so "5mm" fails because ptr is not at the end. The range test is negated
// so that "nan", which does parse, is refused too: every comparison with it is false.
double Length(const std::string& name, const std::string& text, double max) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || !(value >= 0 && value <= max)) {
    throw UsageError("option " + name + " needs a length in mm from 0 to " +
                     std::to_string(static_cast<int>(max)) + ", not '" + text + "'");
  }
  return value;
}

SeparatorsMode Separators(const std::string& text) {
  if (text == "no") return SeparatorsMode::No;
  if (text == "horizontal") return SeparatorsMode::Horizontal;
  if (text == "vertical") return SeparatorsMode::Vertical;
  if (text == "both") return SeparatorsMode::Both;
  throw UsageError("option --separators takes no, horizontal, vertical or both, not '" + text +
                   "'");
}

// equivalent recognizes one file behind different names, links included. It cannot do so for an
// output that does not exist yet, so the resolved paths are compared as well.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// The written result for scripts; `shapes` is −1 when the dialog did the work.
void WriteWeedJson(std::ostream& out, const std::string& file, const std::string& output, int paths,
                   int shapes, const WarningWatch& warnings) {
  out << "{\"command\": \"weed\", \"outcome\": \"written\", \"status\": 0, \"artwork\": "
      << JsonString(file) << ", \"output\": " << JsonString(output) << ", \"paths\": " << paths
      << ", \"shapes\": " << (shapes < 0 ? std::string("null") : std::to_string(shapes))
      << ", \"warnings\": " << warnings.Json() << "}\n";
}

// Loads the module as the host does and runs function code 6 on the open
// document; writes the document when the dialog created paths in it.
int RunWeedDialog(hostapp::Document& document, const std::string& file, const std::string& output,
                  bool json, std::ostream& out, std::ostream& err) {
  // The dialog returns no count to this function, so the growth of the top-level list stands for
  // it: 12 items before and 15 after mean 3 created.
  const size_t before = document.TopLevelItems().size();
  const WarningWatch warnings;
  {
    // The block ends the module's lifetime before the items are counted and written.
    const hostapp::PluginModule module(PlotterLibrary());
    module.Call(6);
  }
  const size_t created = document.TopLevelItems().size() - before;
  if (created == 0) {
    err << "norv: the weeding dialog created no paths; " << output << " is not written\n";
    if (json)
      WriteOutcomeJson(out, "weed", "nothing created", 1, file, "the dialog created no paths");
    return 1;
  }
  // Written before anything is printed, so success is reported only once the writer has returned.
  hostapp::WriteSvgFile(document, output, kWeedingLayerLabel);
  if (json) {
    WriteWeedJson(out, file, output, static_cast<int>(created), -1, warnings);
  } else {
    out << created << (created == 1 ? " weeding shape" : " weeding shapes") << " written to "
        << output << "\n";
  }
  return 0;
}

}  // namespace

// Stores values straight into the parameters, so when an option is repeated the last value wins.
// Words it does not know go to `rest` in their order. Only single values are checked here; whether
// options fit together is left to CheckWeedOptions.
WeedOptions TakeWeedOptions(std::vector<std::string>& args) {
  WeedOptions weed;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    // When this returns true the loop stops, and no later word is taken as a weed option.
    if (PassOnAfterEndOfOptions(args, i, rest)) break;
    OptionWord word(args, i);
    const std::string& name = word.Name();
    const auto value = [&] { return word.Value(); };
    const auto no_value = [&] { word.NoValue(); };
    weeding::TAutoLinesParameters& lines = weed.parameters.Lines;
    weeding::TAutoBoxesParameters& boxes = weed.parameters.Boxes;
    if (name == "--lines") {
      no_value();
      weed.lines = true;
    } else if (name == "--boxes") {
      no_value();
      weed.boxes = true;
    } else if (name == "--gap") {
      lines.OutwardIncrease = Length(name, value(), kMaxLength);
    } else if (name == "--shorter") {
      lines.Shortening = Length(name, value(), kMaxShortening);
    } else if (name == "--frame") {
      no_value();
      lines.DrawFrame = true;
    } else if (name == "--separators") {
      lines.Separators = Separators(value());
    } else if (name == "--width") {
      boxes.WidthIncrease = Length(name, value(), kMaxLength);
    } else if (name == "--height") {
      boxes.HeightIncrease = Length(name, value(), kMaxLength);
    } else if (name == "--no-best-direction") {
      no_value();
      boxes.SearchBestDirection = false;
    } else if (name == "--in-place") {
      no_value();
      weed.in_place = true;
    } else if (name == "-o" || name == "--output") {
      weed.output = value();
      // Refused here because CheckWeedOptions tests only whether an output was given, and an empty
      // name would pass that.
      if (weed.output->empty()) throw UsageError("option -o needs a file name");
    } else {
      // The continue skips the line that records the name, so `given` holds only options taken
      // here.
      word.PassOn(rest);
      continue;
    }
    weed.given.push_back(name);
  }
  // The caller's list now holds only what was passed on.
  args = std::move(rest);
  return weed;
}

void CheckWeedOptions(const CommandLine& line, const WeedOptions& weed) {
  if (line.command != "weed") {
    // `given` keeps the order of the command line, so the message names the first misplaced
    // option.
    if (!weed.given.empty()) throw UsageError("option " + weed.given.front() + " belongs to weed");
    return;
  }
  if (weed.lines && weed.boxes) throw UsageError("weed needs either --lines or --boxes");
  // Without either, the weeding dialog takes the parameters itself.
  const bool dialog = !weed.lines && !weed.boxes;
  // In dialog mode both sets are refused: "--gap 5" without --lines is an error and not silently
  // ignored.
  for (const std::string& name : weed.given) {
    if ((weed.lines || dialog) && kBoxesOptions.contains(name)) {
      throw UsageError("option " + name + " belongs to weed --boxes");
    }
    if ((weed.boxes || dialog) && kLinesOptions.contains(name)) {
      throw UsageError("option " + name + " belongs to weed --lines");
    }
  }
  // Tested last, so a wrong combination of options is reported before a missing output.
  if (!weed.output) throw UsageError("weed needs an output file (-o OUT.svg)");
}

std::string WeedUsageText() {
  return R"(  weed FILE.svg --lines [--gap MM] [--shorter MM] [--frame]
                [--separators no|horizontal|vertical|both] [--select ID,...]
                -o OUT.svg [--in-place]
  weed FILE.svg --boxes [--width MM] [--height MM] [--no-best-direction]
                [--select ID,...] -o OUT.svg [--in-place]
  weed FILE.svg [--select ID,...] -o OUT.svg [--in-place]
        Reads the items with the given ids (by default every top-level item)
        as the weeding tool does and adds weeding lines (tied to a frame GAP
        mm outside the artwork, SHORTER mm short of it at each end, with the
        frame and separators between rows or columns if asked) or weeding
        boxes (every contour's box grown by WIDTH and HEIGHT mm, touching
        boxes merged) as red paths. Writes the artwork unchanged to OUT.svg
        with those paths in a new layer "Weeding lines" at its end; OUT.svg
        is the artwork itself only with --in-place. Without --lines or
        --boxes the module's weeding dialog opens (function code 6; driven by
        --ui or --ui-script, or shown with --gui), and what "Apply result"
        creates is written to OUT.svg.
)";
}

// Returns 0 when the output was written and 1 when there was nothing to write; other failures are
// thrown. Needs options that passed CheckWeedOptions, since value() throws when no output is set.
int RunWeed(const CommandLine& line, const WeedOptions& weed, std::ostream& out,
            std::ostream& err) {
  const std::string& file = line.arguments.at(0);
  const std::string& output = weed.output.value();
  // Compared before the artwork is opened, so a refused call costs no module run.
  if (!weed.in_place && SameFile(file, output)) {
    ThrowDataError(output + ": is the artwork itself; write the result to another file");
  }
  // A FIFO or a device is no place for the result; said before any work.
  std::error_code ec;
  // status follows links, so a link to a device is judged as the device. A path that does not
  // exist yet passes.
  const auto status = std::filesystem::status(output, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    ThrowDataError(output +
                   ": not a regular file (a folder, a FIFO or a device); the result "
                   "is written only to a file");
  }
  HostSession host = OpenArtwork(line, err);
  const KeptUntilExit keep_host(host);
  const auto& document = host.document;
  if (!weed.lines && !weed.boxes) {
    return RunWeedDialog(*document, file, output, line.common.json, out, err);
  }

  // The watch, the counts and the failure are declared outside the block because they are read
  // after the module object is gone.
  const WarningWatch warnings;
  WeedCounts counts;
  CallFailure failure;
  {
    const hostapp::PluginModule module(PlotterLibrary());
    // Declared after the module, so it ends first, while the module is still loaded.
    const hostapp::ModuleCallScope module_call;
    // weed.lines alone selects the mode: the dialog case has already returned, so false means
    // boxes.
    counts = ModuleCalls().weed(weed.parameters, weed.lines, failure);
  }
  // The failure leaves the block as a value and is thrown only here, after the module object has
  // been destroyed and before the counts are used.
  ThrowIfFailed(failure);
  // Decided by shapes, not by paths. Returning here leaves an existing output file as it was.
  if (counts.shapes == 0) {
    err << "norv: nothing to weed in " << file << "\n";
    if (line.common.json)
      WriteOutcomeJson(out, "weed", "nothing to weed", 1, file, "nothing to weed");
    return 1;
  }

  hostapp::WriteSvgFile(*document, output, kWeedingLayerLabel);
  if (line.common.json) {
    WriteWeedJson(out, file, output, counts.paths, counts.shapes, warnings);
    return 0;
  }
  // The two numbers can differ, as touching boxes are merged: three shapes may need only one box.
  out << counts.paths << (weed.lines ? " weeding lines" : " weeding boxes") << " for "
      << counts.shapes << " shapes written to " << output << "\n";
  return 0;
}

}  // namespace norv::cli
