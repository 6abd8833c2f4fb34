/*
 * Runs whole plot jobs into a file in a temporary run folder and checks the HPGL text, the
 * progress and the errors. A test adds records, calls Finish() to compute rectangles and colour
 * groups, sets the selection, then calls Run(). A job that cannot be placed makes the run return
 * false with JobFailed set, one message shown and no file written, whereas a missing folder raises
 * an exception.
 */
#include "module/plot/plot_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "module/translate/message_table.h"
#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

TPoint P(int32_t x, int32_t y) {
  return TPoint{x, y, false, 0};
}

// A record whose Bézier chain is the straight polyline through `corners`.
void AddStraightRecord(PlotState& plot, const std::vector<TPoint>& corners) {
  // Writes 3n - 2 nodes for n corners: the first has no incoming handle and the last no outgoing
  // one, so the square's five entries give 13.
  TCMXOneRecord& r = plot.JobRecords.Sbp.Append();
  for (size_t i = 0; i < corners.size(); ++i) {
    if (i > 0) r.Node.push_back(corners[i]);  // incoming handle on the anchor
    r.Node.push_back(corners[i]);
    if (i + 1 < corners.size()) r.Node.push_back(corners[i]);  // outgoing handle
  }
}

class PlotRunTest : public test::RunFolderTest {
 protected:
  void SetUp() override {
    // The run does not create this folder itself; without it, opening the output throws
    // PlatformError.
    std::filesystem::create_directories(run_folder_.Home() / "temp");
    plot_.Parameters.HPGL.DEV = ",";
    plot_.Parameters.RotateAxis = false;
    hooks_.progress = [this](int percent) { progress_.push_back(percent); };
    hooks_.show_error = [this](const std::string& text) { errors_.push_back(text); };
  }
  // Call after the last record is added, or that record belongs to no group. The records still
  // hold nodes without points, so the run has to work out their real extent itself.
  void Finish() {
    ComputePathRects(plot_.JobRecords);
    GroupJobByColor(plot_.JobRecords, plot_.JobColors);
  }
  bool Run() { return RunPlotJob(plot_, inputs_, hooks_, run_folder_.Home() / "temp/temp.plt"); }

  PlotState plot_;
  PlotRunInputs inputs_;
  PlotRunHooks hooks_;
  std::vector<int> progress_;
  std::vector<std::string> errors_;
};

TEST_F(PlotRunTest, TenMillimetreSquareGivesTheWorkedExample) {
  AddStraightRecord(plot_, {P(0, 0), P(100000, 0), P(100000, 100000), P(0, 100000), P(0, 0)});
  Finish();
  plot_.SelectionRect = {0, 100000, 0, 100000};
  ASSERT_TRUE(Run());
  // 100000 units, 10 mm, become 400 plotter steps, which is 250 units a step. The square starts at
  // 4,4 instead of 0,0, and the knife returns to the origin at the end.
  EXPECT_EQ(run_folder_.Read("temp/temp.plt"),
            "IN;;\r\nPU4,4;\r\nPD404,4;\r\nPD404,404;\r\nPD4,404;\r\nPD4,4;\r\nPU0,0;\r\nPU;\r\n");
  EXPECT_THAT(errors_, ::testing::IsEmpty());
  EXPECT_EQ(progress_.front(), 0);
  EXPECT_EQ(progress_.back(), 100);
  // Repeated percentages are allowed, falling ones are not.
  EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end()));
}

TEST_F(PlotRunTest, ExtentFiveMillimetresBeyondTheSelectionIsStillPlotted) {
  AddStraightRecord(plot_, {P(0, 0), P(150000, 0), P(150000, 10000)});
  Finish();
  plot_.SelectionRect = {0, 100000, 0, 10000};  // exactly 50000 units narrower
  EXPECT_TRUE(Run());
  EXPECT_FALSE(plot_.JobFailed);
}

TEST_F(PlotRunTest, OneUnitMoreIsRefusedBeforeAnythingIsWritten) {
  // The error text comes from the message table, so it must be loaded before the run. The checks
  // below are EXPECTs, so a failed one still reaches FreeMessageTable.
  LoadMessageTable();
  AddStraightRecord(plot_, {P(0, 0), P(150000, 0), P(150000, 10000)});
  Finish();
  // The path is 150000 units wide, now 50001 more than the selection.
  plot_.SelectionRect = {0, 99999, 0, 10000};
  EXPECT_FALSE(Run());
  EXPECT_TRUE(plot_.JobFailed);
  EXPECT_THAT(errors_, ::testing::ElementsAre("Objects shifted!\rUnable to output"));
  EXPECT_EQ(run_folder_.Read("temp/temp.plt"), "<missing>");
  FreeMessageTable();
}

TEST_F(PlotRunTest, PositionsBeyondJobUnitsAreRefusedWithAMessage) {
  AddStraightRecord(plot_, {P(0, 0), P(100000, 0)});
  Finish();
  plot_.SelectionRect = {0, 100000, 0, 0};
  // The shift alone is 2147483000 units and still fits, with 647 units to spare.
  inputs_.PositionDY = 214748.3;  // mm: with the knife margin the job leaves 32-bit job units
  EXPECT_FALSE(Run());
  EXPECT_TRUE(plot_.JobFailed);
  // An ASSERT, because the next line reads errors_[0].
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_THAT(errors_[0], ::testing::StartsWith("Unable to output\r"));
  EXPECT_EQ(run_folder_.Read("temp/temp.plt"), "<missing>");
}

TEST_F(PlotRunTest, AMissingTempFolderEndsTheRunWithAnError) {
  std::filesystem::remove_all(run_folder_.Home() / "temp");
  AddStraightRecord(plot_, {P(0, 0), P(100000, 0)});
  Finish();
  plot_.SelectionRect = {0, 100000, 0, 0};
  // This failure leaves as an exception and not through show_error and a false result.
  EXPECT_THROW(Run(), PlatformError);
}

TEST_F(PlotRunTest, ARunStartsAfreshFromTheNodes) {
  AddStraightRecord(plot_, {P(0, 0), P(100000, 0), P(100000, 100000), P(0, 100000), P(0, 0)});
  Finish();
  plot_.SelectionRect = {0, 100000, 0, 100000};
  ASSERT_TRUE(Run());
  const std::string first = run_folder_.Read("temp/temp.plt");
  // The second run works on the state the first one left, without another Finish(). Equal output
  // shows that no offset or converted point is carried over.
  ASSERT_TRUE(Run());
  EXPECT_EQ(run_folder_.Read("temp/temp.plt"), first);
}

}  // namespace
}  // namespace norv
