// The norv program's calls into the loaded module (see the header). Each runs
// on the host's user-interface thread, as the function codes do.

#include "module/entry/command_line_calls.h"

#include <exception>

#include "module/host/collector_form.h"
#include "module/host/host_automation.h"
#include "module/plot/plot_settings.h"
#include "module/shapes_host/shape_writer.h"
#include "module/shapes_host/shapes_class_form.h"
#include "module/translate/language_files.h"
#include "module/translate/message_table.h"
#include "module/weeding/weeding_generator.h"
#include "platform/base/errors.h"
#include "platform/base/plugin_services.h"

namespace norv {
namespace {

// Runs `body`, keeping what it throws as the failure.
template <typename Body>
void Guarded(CallFailure& failure, Body body) {
  // Cleared first, so a caller that reuses one CallFailure reads kNone after a call that succeeds.
  failure = {};
  // Handlers are tried from the top, so the named error types stay above the general ones to keep
  // their own kind.
  try {
    body();
  } catch (const UserAgentError& e) {
    failure = {CallFailure::Kind::kUserAgent, e.what()};
  } catch (const Error& e) {
    failure = {
        e.Kind() == ErrorKind::Data ? CallFailure::Kind::kData : CallFailure::Kind::kPlatform,
        e.what()};
  } catch (const std::exception& e) {
    failure = {CallFailure::Kind::kPlatform, e.what()};
  } catch (...) {
    failure = {CallFailure::Kind::kPlatform, "the module failed"};
  }
}

void SelectLanguageCall(const std::string& code, CallFailure& failure) {
  Guarded(failure, [&] { SelectLanguage(code); });
}

std::string ErrorText(int32_t index) {
  const auto& errors = Messages().Errors;
  // The sign is tested before the cast, so the unsigned comparison only ever sees an index from 0
  // up.
  if (index < 0 || static_cast<size_t>(index) >= errors.size()) return "";
  return errors[static_cast<size_t>(index)];
}

std::string PrinterTestCommand(const std::string& printer, CallFailure& failure) {
  std::string command;
  Guarded(failure, [&] {
    TParameters p;
    LoadParameters(p, printer, "");
    // Assigned in one step at the end: when loading the parameters throws, the caller gets an
    // empty command with the failure.
    command = p.HPGL.IN_ + p.HPGL.PU + p.HPGL.TERM + "\n";
  });
  return command;
}

void Collect(const std::function<void(const TShapeData&)>& use, CallFailure& failure) {
  Guarded(failure, [&] {
    // A held application would be reused by ObtainHostApplication, so it is dropped first and the
    // walk obtains a new one.
    ReleaseHostApplication();
    RunCollectorForm();
    // Runs inside the guard, so an error thrown by `use` is reported too. The reference serves
    // only during this call, as the store is emptied below.
    use(ShapeData);
  });
  // Placed after the guard, so it also runs when the walk or `use` failed.
  ShapeData = TShapeData{};  // the host objects go with the document
  ReleaseHostApplication();
}

int32_t CountPaths(TNorvShapes& shapes) {
  int32_t count = 0;
  for (int32_t i = 0; i < shapes.ShapeCount(); ++i) count += shapes.GetShape(i).Curve().PathCount();
  return count;
}

WeedCounts Weed(const weeding::TWeedingParameters& parameters, bool lines, CallFailure& failure) {
  WeedCounts counts;
  Guarded(failure, [&] {
    ReleaseHostApplication();
    weeding::TWeedingGenerator gen;
    gen.Parameters = parameters;
    CollectSelectionWithProgress(gen.SourceShapes(), true, true);
    // Stored before the generator runs: if a later step throws, the result still tells how many
    // shapes were read, with paths at 0.
    counts.shapes = gen.SourceShapes().ShapeCount();
    // Leaves only the lambda; the release below still runs.
    if (counts.shapes == 0) return;
    WarnOfNotCurveItems();
    if (lines) {
      gen.MakeWeedingLines();
    } else {
      gen.MakeWeedingBoxes();
    }
    if (gen.LineShapes().ShapeCount() > 0) CreateShapeInDocument(gen.LineShapes());
    if (gen.BoxShapes().ShapeCount() > 0) CreateShapeInDocument(gen.BoxShapes());
    counts.paths = CountPaths(lines ? gen.LineShapes() : gen.BoxShapes());
  });
  ReleaseHostApplication();
  return counts;
}

constexpr CommandLineCalls kCalls = {
    .select_language = SelectLanguageCall,
    .error_text = ErrorText,
    .printer_test_command = PrinterTestCommand,
    .collect = Collect,
    .weed = Weed,
};

// The service keeps a pointer into this library, to a table with static storage.
const plugins::ServiceRegistration registration(kCommandLineCallsService, &kCalls);

}  // namespace
}  // namespace norv
