/*
 * Follows shapes from the store, in millimetres, to job records in units of 1/10000 mm, and on to
 * groups by colour. Conversion turns each curve sub-path into one record and truncates its
 * coordinates, while the selection rectangle is rounded and comes with a count of the sub-paths
 * that were left out. Records and groups are indexed from 1.
 */
#include "module/plot/plot_job.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace norv {
namespace {

// Both handles lie on the anchor, so the path runs straight through the node until a test moves a
// handle.
TBezierNodeData Node(double x, double y) {
  TBezierNodeData n;
  n.X = n.plx = n.prx = x;
  n.Y = n.ply = n.pry = y;
  return n;
}

TSbpData CurveSbp(std::vector<TBezierNodeData> nodes) {
  TSbpData sbp;
  sbp.IsCurve = true;
  // The count has to be read before the vector is moved away on the next line.
  sbp.BezierCount = static_cast<int32_t>(nodes.size());
  sbp.Bezier = std::move(nodes);
  return sbp;
}

TOneShapeData Shape(int32_t color, std::vector<TSbpData> sbps) {
  TOneShapeData shape;
  shape.Color = color;
  shape.SbpCount = static_cast<int32_t>(sbps.size());
  shape.Sbp = std::move(sbps);
  return shape;
}

TEST(ConvertStoreToJob, OneRecordPerCurveSubPathNumberedFromOne) {
  TShapeData store;
  TSbpData rectangle;
  // The flag alone keeps this sub-path out of the job; it has five nodes like the curve after it.
  rectangle.IsCurve = false;
  rectangle.BezierCount = 5;
  rectangle.Bezier.assign(5, Node(0, 0));
  store.Shape.push_back(
      Shape(255, {CurveSbp({Node(0, 0), Node(1, 1)}), rectangle,
                  CurveSbp({Node(0, 0), Node(1, 0), Node(2, 0), Node(3, 0), Node(4, 0)})}));
  store.count = 1;
  TCMXRecords job;
  ASSERT_TRUE(ConvertStoreToJob(store, job));
  ASSERT_EQ(job.SbpCount(), 2);
  // A path of n nodes becomes 3n - 2 points, the anchors plus two handles per segment: 2 nodes
  // give 4 and 5 give 13.
  EXPECT_EQ(job.Sbp[1].NodeCount(), 4);
  EXPECT_EQ(job.Sbp[2].NodeCount(), 13);
  EXPECT_EQ(job.Sbp[2].ColorFill, 255);
  EXPECT_EQ(job.Sbp[2].ColorOut, 255);

  // Starts at -1 so that the count is seen to be written.
  int32_t lost = -1;
  TCMXRect selection;
  store.BoundBox = {0, 1, 0, 1};
  ASSERT_TRUE(ComputeSelectionRect(store, lost, selection));
  EXPECT_EQ(lost, 1);
}

TEST(ConvertStoreToJob, ControlPolygonOrderAndTruncation) {
  TBezierNodeData a = Node(-0.00005, 12.34567);
  a.prx = 1.0;
  a.pry = 2.0;
  TBezierNodeData b = Node(3.0, 4.0);
  b.plx = 5.0;
  b.ply = 6.0;
  TShapeData store;
  store.Shape.push_back(Shape(1, {CurveSbp({a, b})}));
  TCMXRecords job;
  ConvertStoreToJob(store, job);
  // The order is first anchor, its outgoing handle, the incoming handle of the next node, next
  // anchor. The y value 12.34567 becomes 123456.7 units and loses its fraction.
  const auto& n = job.Sbp[1].Node;
  ASSERT_EQ(n.size(), 4u);
  EXPECT_EQ(n[0].X, 0);  // −0.5 job units truncate toward zero
  EXPECT_EQ(n[0].Y, 123456);
  EXPECT_EQ(n[1].X, 10000);
  EXPECT_EQ(n[1].Y, 20000);
  EXPECT_EQ(n[2].X, 50000);
  EXPECT_EQ(n[2].Y, 60000);
  EXPECT_EQ(n[3].X, 30000);
  EXPECT_EQ(n[3].Y, 40000);
}

TEST(ConvertStoreToJob, CoordinatesBeyondJobUnitsAreRefused) {
  TShapeData store;
  // 300000 mm would be 3000000000 units, above the int32_t limit of 2147483647.
  store.Shape.push_back(Shape(1, {CurveSbp({Node(0, 0), Node(300000.0, 0)})}));  // 300 m
  TCMXRecords job;
  EXPECT_THROW(ConvertStoreToJob(store, job), DataError);
}

TEST(GroupJobByColor, GroupsInOrderOfFirstColourWithFallbackToOutline) {
  TCMXRecords job;
  for (int32_t color : {0xFF, 0xFF0000, 0xFF}) {
    TCMXOneRecord& r = job.Sbp.Append();
    r.ColorFill = r.ColorOut = color;
  }
  TCMXOneRecord& outline_only = job.Sbp.Append();
  // A fill of 0 makes the grouping use the outline colour, so record 4 joins the group of records
  // 1 and 3.
  outline_only.ColorFill = 0;
  outline_only.ColorOut = 0xFF;
  job.Sbp[1].Point = {TPoint{0, 0}, TPoint{10, 20}};
  job.Sbp[3].Point = {TPoint{-5, 7}};
  ComputePathRects(job);
  EXPECT_EQ(job.Sbp[2].PointRect, kEmptyJobRect);  // no points keep the start values

  TCMXColorOrder colors;
  GroupJobByColor(job, colors);
  ASSERT_EQ(colors.Count(), 2);
  EXPECT_EQ(colors.Item[1].Color, 0xFF);
  EXPECT_THAT(std::vector<int32_t>(colors.Item[1].Shape.begin(), colors.Item[1].Shape.end()),
              ::testing::ElementsAre(1, 3, 4));
  EXPECT_EQ(colors.Item[2].Color, 0xFF0000);
  EXPECT_EQ(colors.Item[2].ShapeCount(), 1);
  EXPECT_TRUE(colors.Item[1].Enable);
  // The union of records 1 and 3: x from -5 to 10, y from 0 to 20. Record 4 has no points and must
  // not widen it.
  EXPECT_EQ(colors.Item[1].Rect, (TCMXRect{-5, 10, 0, 20}));
}

TEST(ComputeSelectionRect, RoundsHalvesToEven) {
  TShapeData store;
  // In job units the halves are 100000.5, 100001.5 and -100000.5. Rounding away from zero would
  // make the left edge 100001.
  store.BoundBox = {10.00005, 10.00015, -10.00005, 1.0};
  int32_t lost = 0;
  TCMXRect r;
  ASSERT_TRUE(ComputeSelectionRect(store, lost, r));
  EXPECT_EQ(r.Left, 100000);
  EXPECT_EQ(r.Right, 100002);
  EXPECT_EQ(r.Bottom, -100000);
  EXPECT_EQ(r.Top, 10000);
}

TEST(ComputeSelectionRect, UnsetBoundsFail) {
  TShapeData store;
  // Each minimum is the largest double and each maximum the lowest, so the box is inside out. The
  // call must fail and leave the caller's rectangle as it was.
  store.BoundBox = {1.7976931348623157e308, -1.7976931348623157e308, 1.7976931348623157e308,
                    -1.7976931348623157e308};
  int32_t lost = 0;
  TCMXRect r{1, 2, 3, 4};
  EXPECT_FALSE(ComputeSelectionRect(store, lost, r));
  EXPECT_EQ(r, (TCMXRect{1, 2, 3, 4}));
}

}  // namespace
}  // namespace norv
