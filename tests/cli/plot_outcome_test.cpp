/*
 * Runs a table of plot facts through ClassifyPlot and compares the outcome, exit status, reason
 * and report lines of each row. Together the rows fix which fact wins: a failed script, then
 * nothing cut, then a file failure, then saving the PLT, and last a plain cut. Asking for JSON
 * drops the lines about success but keeps those about a cut or a preview that did not come about.
 */
#include "cli/plot_outcome.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace norv::cli {
namespace {

using L = PlotLine;

struct OutcomeCase {
  const char* name;
  // Facts a row does not name keep their defaults. The named ones must stand in the order
  // PlotFacts declares them, as C++ requires of designated initializers.
  PlotFacts facts;
  const char* outcome;
  // Two commands without a job end with kOnlyCommandsStatus, while three commands beside one job
  // are a cut with status 0.
  int status;
  const char* reason;
  // The order counts, since whole vectors are compared: a line about the preview comes before the
  // one about the cut.
  std::vector<PlotLine> lines;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of OutcomeCase. A
// failing row is then shown by its name instead of its raw bytes.
void PrintTo(const OutcomeCase& c, std::ostream* os) {
  *os << c.name;
}

// Expected only when clipped groups meet zero written jobs; with one job written the same fact
// leaves the reason empty.
constexpr const char* kClippedReason =
    "nothing was cut; the hidden parts of a clipping group reach beyond the selection";

// clang-format off
const OutcomeCase kCases[] = {
    {"CutAndSent", {.jobs_written = 1, .delivered = true},
     "cut", 0, "", {L::kPltWritten, L::kCutSent}},
    {"CutKeptInPltOnly", {.jobs_written = 2},
     "cut", 0, "", {L::kPltWritten, L::kCutKept}},
    {"JsonStandsForTheLines", {.jobs_written = 1, .delivered = true, .json = true},
     "cut", 0, "", {}},
    {"ScriptFailureWinsOverEverything",
     {.script_failed = true, .preview_asked = true, .jobs_written = 1, .file_failure = "x"},
     "script failed", 1, "the ui script could not go on", {}},
    {"OnlyCommands", {.commands_written = 2},
     "plotter commands only", kOnlyCommandsStatus, "only plotter commands were sent",
     {L::kOnlyCommands}},
    {"CommandsBesideAJobAreACut", {.jobs_written = 1, .commands_written = 3},
     "cut", 0, "", {L::kPltWritten, L::kCutKept}},
    {"NothingCut", {},
     "nothing cut", 1, "nothing was cut", {L::kNothingCut}},
    {"NothingCutWithClippedGroups", {.clipped_groups = true, .json = true},
     "nothing cut", 1, kClippedReason, {L::kNothingCut, L::kClippedHiddenParts}},
    {"ClippedGroupsThatCutSayNothingMore", {.jobs_written = 1, .clipped_groups = true},
     "cut", 0, "", {L::kPltWritten, L::kCutKept}},
    {"FileNotWritten", {.jobs_written = 1, .file_failure = "No Such Directory!", .delivered = true},
     "file not written", 1, "No Such Directory!", {L::kFileNotWritten}},
    {"NothingCutWinsOverTheFileFailure", {.file_failure = "Wrong FileName!"},
     "nothing cut", 1, "nothing was cut", {L::kNothingCut}},
    {"SavedPlt", {.jobs_written = 1, .save_plt = true},
     "saved", 0, "", {L::kPltSaved}},
    {"SavedPltJson", {.jobs_written = 1, .save_plt = true, .json = true},
     "saved", 0, "", {}},
    {"FileFailureWinsOverSaving",
     {.jobs_written = 1, .file_failure = "Error copying file", .save_plt = true},
     "file not written", 1, "Error copying file", {L::kFileNotWritten}},
    {"PreviewSavedComesFirst", {.preview_asked = true, .preview_saved = true, .jobs_written = 1},
     "cut", 0, "", {L::kPreviewSaved, L::kPltWritten, L::kCutKept}},
    {"PreviewFailureWinsOverAnEarlierSave",
     {.preview_asked = true, .preview_saved = true, .preview_failed = true, .jobs_written = 1,
      .json = true},
     "cut", 0, "", {L::kPreviewNotWritten}},
    {"NoPreviewShownBeforeTheEnding", {.preview_asked = true, .commands_written = 1},
     "plotter commands only", kOnlyCommandsStatus, "only plotter commands were sent",
     {L::kNoPreviewShown, L::kOnlyCommands}},
    {"PreviewNotAskedSaysNothing", {.preview_saved = true, .jobs_written = 1, .json = true},
     "cut", 0, "", {}},
};
// clang-format on

class PlotOutcomeTest : public testing::TestWithParam<OutcomeCase> {};

TEST_P(PlotOutcomeTest, ClassifiesTheRun) {
  const OutcomeCase& c = GetParam();
  const PlotOutcome got = ClassifyPlot(c.facts);
  EXPECT_EQ(got.outcome, c.outcome);
  EXPECT_EQ(got.status, c.status);
  EXPECT_EQ(got.reason, c.reason);
  EXPECT_EQ(got.lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlotOutcomeTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<OutcomeCase>& param_info) {
                           // The row's name becomes part of the test's name, so it must be unique
                           // and hold only letters, digits or underscores.
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace norv::cli
