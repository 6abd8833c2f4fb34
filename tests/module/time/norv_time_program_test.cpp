// `norv time`: the program loads the module, runs function code 5 headless
// and prints what the result dialog showed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_runner.h"
#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

using RunResult = test::ProgramResult;

// Artwork in millimetres: a tick of half a millimetre and a 20 x 30 mm box.
constexpr const char* kArtwork = R"(<svg xmlns="http://www.w3.org/2000/svg"
    width="100mm" height="50mm" viewBox="0 0 100 50">
  <path id="tick" d="M10 10 H10.5" stroke="black" fill="none"/>
  <rect id="box" x="40" y="10" width="20" height="30" fill="red"/>
</svg>
)";

// Each test gets its own artwork file and runs the program as a child process, so the checks see
// exit status, standard output and standard error and not the estimator's functions.
class NorvTimeProgramTest : public test::RunFolderTest {
 protected:
  void SetUp() override {
    work_ = run_folder_.Home().parent_path();
    // The variable is set in the test process itself, with 1 to replace an existing value.
    // TearDown removes it again, since it would otherwise stay set for tests that follow in the
    // same process.
    setenv("NORV_TEMPLATE_DIR", (work_ / "no-template").c_str(), 1);
    artwork_ = work_ / "tick.svg";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test starts the program on it.
    std::ofstream(artwork_) << kArtwork;
  }
  void TearDown() override { unsetenv("NORV_TEMPLATE_DIR"); }

  RunResult Norv(const std::vector<std::string>& args) {
    return test::RunProgram(NORV_PROGRAM, args, work_);
  }

  fs::path work_;
  fs::path artwork_;
};

TEST_F(NorvTimeProgramTest, PrintsTheReportAndThePriceOfTheSelection) {
  // Under a second: the split shows zeroes, the price is that of one second at
  // the hour price of a fresh installation, and the one lift is 15 % of it.
  const RunResult run = Norv({"time", artwork_.string(), "--select", "tick"});
  ASSERT_EQ(run.status, 0) << run.err;
  // At 200 an hour one second costs 200 / 3600 = 0.0556, so the expected 0.05 has its further
  // digits dropped, not rounded.
  EXPECT_EQ(run.out, "\nCommon Time:  0h. 0m. 0s. \n\nPU/PD:  85 %\nCut cost: 0.05\n");
}

TEST_F(NorvTimeProgramTest, AFractionalEstimateIsPricedFromItsRoundedSeconds) {
  // Only the tick's lift counts: 12.6 s, shown as 12 s and priced as 13 s
  // (0.72 at 200 an hour; 12 s would be 0.66).
  run_folder_.Write("ini/AI/Time/Config.ini",
                    "[qTIME]\netUSK=0\netDSK=0\netOFF=0\netUD=12600\netCost=200\n");
  const RunResult run = Norv({"time", artwork_.string(), "--select", "tick"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The lift of 12600 ms gives 12.6 s. The price is 13 * 200 / 3600 = 0.7222, shown as 0.72. The
  // share is 0 % because the zero weights leave nothing but the lift in the total.
  EXPECT_EQ(run.out, "\nCommon Time:  0h. 0m. 12s. \n\nPU/PD:  0 %\nCut cost: 0.72\n");
}

TEST_F(NorvTimeProgramTest, TheScriptActsOnTheResultDialogBeforeItIsClosed) {
  const RunResult run =
      Norv({"time", artwork_.string(), "--select", "tick", "--ui", "set etCost 3600"});
  ASSERT_EQ(run.status, 0) << run.err;
  // One second at 3600 an hour costs exactly 1, printed without decimals. The line breaks on both
  // sides make the search match the whole line, so a price such as 1.05 would fail.
  EXPECT_NE(run.out.find("\nCut cost: 1\n"), std::string::npos) << run.out;
}

TEST_F(NorvTimeProgramTest, AScriptThatCannotGoOnFailsTheRunWithOneMessage) {
  const RunResult run = Norv({"time", artwork_.string(), "--select", "tick", "--ui",
                              "set etCost 3600; click ButtonMissing"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "norv: the ui script line 2 (click ButtonMissing): no component named ButtonMissing on "
            "the dialog \"qTime\" (TqTimeFm), and nothing there can change any more\n");
}

TEST_F(NorvTimeProgramTest, TheWholeArtworkByDefault) {
  const RunResult tick = Norv({"time", artwork_.string(), "--select", "tick"});
  const RunResult all = Norv({"time", artwork_.string()});
  ASSERT_EQ(all.status, 0) << all.err;
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
  // The seconds are left open; hours and minutes must be 0.
  EXPECT_EQ(all.out.rfind("\nCommon Time:  0h. 0m. ", 0), 0u) << all.out;
  EXPECT_NE(all.out, tick.out);
}

TEST_F(NorvTimeProgramTest, EveryExampleGetsAnEstimate) {
  // The order of the directory entries is unspecified, so the trace names the file. The checks
  // inside do not abort, and one failing example leaves the rest to be tried.
  for (const auto& entry : fs::directory_iterator(NORV_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".svg") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const RunResult run = Norv({"time", entry.path().string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Common Time:  "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nCut cost: "), std::string::npos) << run.out;
  }
}

TEST_F(NorvTimeProgramTest, NothingToEstimate) {
  const fs::path empty = work_ / "empty.svg";
  std::ofstream(empty) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm"/>)";
  const RunResult run = Norv({"time", empty.string()});
  EXPECT_EQ(run.status, 1);
  // Standard output must stay empty on failure, so that a caller reading it never takes a message
  // for a report.
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("Select objects!"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("no estimate was made"), std::string::npos) << run.err;
}

TEST_F(NorvTimeProgramTest, ArtworkBeyondWhatIsMeasuredSaysWhichShapeAndWhy) {
  const fs::path far = work_ / "far.svg";
  std::ofstream(far) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm" )"
                        R"(viewBox="0 0 10 10"><path id="runway" d="M0 0 H300000000"/></svg>)";
  // The view box maps one unit to one millimetre, so the path ends 300000000 mm out, far past the
  // limit of 214748 mm. The message is checked in two pieces, which leaves the printed coordinates
  // open.
  const RunResult run = Norv({"time", far.string()});
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("shape 1 'runway': the point ("), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("mm from the origin that the time tool measures"), std::string::npos)
      << run.err;
}

TEST_F(NorvTimeProgramTest, BadCommandLines) {
  const RunResult unknown = Norv({"time", artwork_.string(), "--select", "nothing"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("no item with the id 'nothing'"), std::string::npos) << unknown.err;
  const RunResult two = Norv({"time", artwork_.string(), artwork_.string()});
  // A command line with the wrong number of files ends with status 2, while an unknown id, which
  // shows up against the loaded artwork, ends with status 1 like other failed runs.
  EXPECT_EQ(two.status, 2);
  EXPECT_NE(two.err.find("time needs exactly one SVG file"), std::string::npos) << two.err;
}

}  // namespace
}  // namespace norv
