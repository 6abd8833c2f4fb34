/*
 * Checks how a job's rectangle, scaling, mirroring, placement and alignment on the media are
 * worked out. The job tests keep the order the code needs: path rectangles first, then the job
 * rectangle, then scaling or placement, which build on it. Points and offsets count 10000 units
 * per mm, while alignment results and size fields are in mm.
 */
#include "module/plot/job_layout.h"

#include <gtest/gtest.h>

namespace norv {
namespace {

// A plot state with one ordered record holding the given points.
PlotState StateWith(std::vector<TPoint> points) {
  PlotState plot;
  plot.JobRecords.Sbp.Append().Point = std::move(points);
  plot.PlotOrder.Item.Append(1);
  ComputePathRects(plot.JobRecords);
  return plot;
}

TEST(JobLayout, HalfSizeMirroredSwapsTheEdges) {
  PlotState plot = StateWith({TPoint{100000, 50000}, TPoint{300001, 90000}});
  plot.Layout.ScaleW = 50;
  plot.Layout.ScaleH = 50;
  plot.Parameters.Mirror = true;
  // Starting from the empty rectangle leaves the origin out, so the width is 300001 − 100000 =
  // 200001 and its half is cut to 100000.
  ComputeJobRect(plot, kEmptyJobRect);
  ScaleAndMirrorJob(plot);
  const auto& p = plot.JobRecords.Sbp[1].Point;
  EXPECT_EQ(p[0].X, 100000);  // left edge: Trunc(200001 × 0.5)
  EXPECT_EQ(p[1].X, 0);       // right edge
  EXPECT_EQ(p[0].Y, 0);
  EXPECT_EQ(p[1].Y, 20000);
  EXPECT_EQ(plot.JobRect, (TCMXRect{0, 100000, 0, 20000}));
}

TEST(JobLayout, RotatedPlacementWithOffsetsAndKnifeMargin) {
  PlotState plot = StateWith({TPoint{0, 0}, TPoint{1000000, 300000}});
  plot.Parameters.RotateAxis = true;
  plot.Parameters.KnifeOffset = 0.5;
  plot.Layout.OffsetX = 100000;  // 10 mm
  plot.Layout.OffsetY = 200000;  // 20 mm
  ComputeJobRect(plot, kOriginJobRect);
  PlaceJob(plot);
  const auto& p = plot.JobRecords.Sbp[1].Point;
  // The new x is the old y plus OffsetY and the margin: 0 + 200000 + 6000. The new y runs
  // backwards along the old x: 1000000 − 0 + 100000 + 6000. The margin is the knife offset of 5000
  // units plus 1000.
  EXPECT_EQ(p[0].X, 206000);
  EXPECT_EQ(p[0].Y, 1106000);
  EXPECT_EQ(p[1].X, 506000);
  EXPECT_EQ(p[1].Y, 106000);
  EXPECT_EQ(plot.JobRect, (TCMXRect{0, 300000 + 200000 + 6000, 0, 1000000 + 100000 + 6000}));
}

TEST(JobLayout, UnrotatedPlacementAddsOffsetsAndMargin) {
  PlotState plot = StateWith({TPoint{0, 0}, TPoint{10000, 20000}});
  plot.Parameters.RotateAxis = false;
  plot.Layout.OffsetX = 5;
  plot.Layout.OffsetY = 7;
  ComputeJobRect(plot, kOriginJobRect);
  PlaceJob(plot);
  // Without a knife offset the margin is 1000: 10000 + 5 + 1000.
  EXPECT_EQ(plot.JobRecords.Sbp[1].Point[1].X, 11005);
  EXPECT_EQ(plot.JobRecords.Sbp[1].Point[1].Y, 21007);
  EXPECT_EQ(plot.JobRect.Right, 11005);
  EXPECT_EQ(plot.JobRect.Top, 21007);
}

TEST(JobLayout, PlacementBeyondJobUnitsFails) {
  PlotState plot = StateWith({TPoint{0, 2147480000}});
  plot.Parameters.RotateAxis = false;
  // 2147480000 fits 32 bits, but with this offset added it passes 2147483647.
  plot.Layout.OffsetY = 10000;
  ComputeJobRect(plot, kOriginJobRect);
  EXPECT_THROW(PlaceJob(plot), DataError);
}

TEST(JobLayout, CutAreaInSquareMetres) {
  PlotState plot = StateWith({TPoint{0, 0}, TPoint{10000000, 5000000}});  // 1 m × 0.5 m
  ComputeJobRect(plot, kOriginJobRect);
  EXPECT_DOUBLE_EQ(plot.CutArea, 0.5);
}

struct AlignCase {
  int item;
  bool rotate;
  int32_t dx;
  int32_t dy;
};

class Alignments : public ::testing::TestWithParam<AlignCase> {};

TEST_P(Alignments, PositionOnTheMedia) {
  const AlignCase c = GetParam();
  AlignmentInput in;
  in.draw_rect = {0, 3010000, 0, 1005000};  // 301 × 100.5 mm
  in.media_width = 1000;
  in.media_height = 1000;
  in.rotate_axis = c.rotate;
  in.item = c.item;
  in.position_dx = 12.9;
  in.position_dy = -3.7;
  const AlignmentPosition p = ApplyAlignment(in);
  EXPECT_EQ(p.dx, c.dx);
  EXPECT_EQ(p.dy, c.dy);
}

// The expected values fit sides of 301 and 100 whole mm: 1000 − 301 = 699, its half cut to 349,
// and 1000 − 100 = 900, its half 450. Rotation swaps the x results of items 0 and 1, and of 3 and
// 4. Item 5 takes the given position, cut toward zero.
INSTANTIATE_TEST_SUITE_P(AllItems, Alignments,
                         ::testing::Values(AlignCase{0, true, 699, 0}, AlignCase{0, false, 0, 0},
                                           AlignCase{1, true, 0, 0}, AlignCase{1, false, 699, 0},
                                           AlignCase{2, true, 349, 450},
                                           AlignCase{3, true, 699, 900},
                                           AlignCase{3, false, 0, 900}, AlignCase{4, true, 0, 900},
                                           AlignCase{4, false, 699, 900},
                                           AlignCase{5, true, 12, -3},
                                           AlignCase{6, false, 349, 0}));

TEST(JobLayout, AlignmentUsesTheScaledSize) {
  AlignmentInput in;
  in.draw_rect = {0, 3010000, 0, 1000000};
  in.size_w_scale = 50;
  in.item = 1;
  in.rotate_axis = false;
  // Half of 301 mm is 150.5, which counts as 150.
  EXPECT_EQ(ApplyAlignment(in).dx, 1000 - 150);
}

TEST(SizeFields, LockedScaleFollowsTheWidth) {
  const TCMXRect r{0, 2000000, 0, 1000000};  // 200 × 100 mm
  SizeFields f = InitialSizeFields(r);
  EXPECT_EQ(f.SizeW, 200);
  EXPECT_EQ(f.SizeH, 100);
  f.SizeW = 100;
  SizeWChanged(f, r, true);
  EXPECT_DOUBLE_EQ(f.SizeWScale, 50);
  EXPECT_DOUBLE_EQ(f.SizeHScale, 50);
  EXPECT_DOUBLE_EQ(f.SizeH, 50);
  // Unlocked, only the height follows its scale and the width stays 100. Switching the lock on
  // then gives the height the width's scale of 50.
  f.SizeHScale = 200;
  SizeHScaleChanged(f, r, false);
  EXPECT_DOUBLE_EQ(f.SizeH, 200);
  EXPECT_DOUBLE_EQ(f.SizeW, 100);
  SizeScaleLockSwitchedOn(f, r);
  EXPECT_DOUBLE_EQ(f.SizeHScale, 50);
  EXPECT_DOUBLE_EQ(f.SizeH, 50);
}

TEST(SizeFields, SizesCutToAThousandthOfAMillimetre) {
  // 12345.6789 and 0.0019 mm are cut after the third decimal, not rounded.
  const SizeFields f = InitialSizeFields({0, 123456789, 0, 19});
  EXPECT_DOUBLE_EQ(f.SizeW, 12345.678);
  EXPECT_DOUBLE_EQ(f.SizeH, 0.001);
}

TEST(SizeFields, AZeroWidthSelectionLeavesTheScales) {
  const TCMXRect r{5, 5, 0, 1000000};
  SizeFields f = InitialSizeFields(r);
  f.SizeW = 10;
  // The new scale would be 10 mm over a width of 0, so both scales stay at 100 even with the lock
  // on.
  SizeWChanged(f, r, true);
  EXPECT_EQ(f.SizeWScale, 100);
  EXPECT_EQ(f.SizeHScale, 100);
}

}  // namespace
}  // namespace norv
