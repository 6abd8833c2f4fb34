#include "module/host/shape_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace norv {
namespace {

TBezierNodeData At(double x, double y) {
  TBezierNodeData n;
  n.X = x;
  n.Y = y;
  n.plx = 7;  // not kept in a control polygon
  n.Type_ = 2;
  return n;
}

void ExpectSegment(const TSegmentData& s, std::vector<double> want) {
  EXPECT_EQ(s.StartNodePositionX, want[0]);
  EXPECT_EQ(s.StartNodePositionY, want[1]);
  EXPECT_EQ(s.StartingControlPointX, want[2]);
  EXPECT_EQ(s.StartingControlPointY, want[3]);
  EXPECT_EQ(s.EndingControlPointX, want[4]);
  EXPECT_EQ(s.EndingControlPointY, want[5]);
  EXPECT_EQ(s.EndNodePositionX, want[6]);
  EXPECT_EQ(s.EndNodePositionY, want[7]);
  EXPECT_EQ(s.Type_, 0);
}

TEST(OrderedNodeList, KeepsXAndYAndReadsBackWholeNodes) {
  const TOrderedNodeList list = {At(1, 2), At(-3, 4.5)};
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].X, -3);
  EXPECT_EQ(list[1].Y, 4.5);
  EXPECT_EQ(list[1].plx, 0);
  EXPECT_EQ(list[1].Type_, 0);
  std::vector<double> xs;
  for (const TBezierNodeData& n : list) xs.push_back(n.X);
  EXPECT_EQ(xs, (std::vector<double>{1, -3}));
  TOrderedNodeList copy = list;  // a copy changes on its own
  copy.push_back(5, 6);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(copy.size(), 3u);
  EXPECT_EQ(copy[2].Y, 6);
  EXPECT_TRUE(TOrderedNodeList().empty());
  EXPECT_EQ(TOrderedNodeList().begin(), TOrderedNodeList().end());
}

// Segments read from the polygon they were made from: a curve as it stands,
// a straight one with its handles at its middle; later changes to the
// polygon, to a copy or to the list itself leave the others as they were.
TEST(SegmentList, ReadsTheSegmentsOfThePolygonItWasMadeFrom) {
  TOrderedNodeList polygon = {At(0, 0), At(1, 2), At(3, 2), At(4, 0), At(4, 0), At(6, 0), At(6, 0)};
  TSegmentList segments;
  segments.Derive(polygon, 2);
  ASSERT_EQ(segments.size(), 2u);
  ExpectSegment(segments[0], {0, 0, 1, 2, 3, 2, 4, 0});
  ExpectSegment(segments[1], {4, 0, 5, 0, 5, 0, 6, 0});

  const TSegmentList copy = segments;
  polygon.push_back(At(9, 9));
  polygon = {At(8, 8)};
  ExpectSegment(segments[0], {0, 0, 1, 2, 3, 2, 4, 0});
  segments.resize(3);  // kept as they were, one default segment added
  ASSERT_EQ(segments.size(), 3u);
  ExpectSegment(segments[1], {4, 0, 5, 0, 5, 0, 6, 0});
  ExpectSegment(segments[2], {0, 0, 0, 0, 0, 0, 0, 0});
  ExpectSegment(copy[1], {4, 0, 5, 0, 5, 0, 6, 0});
  EXPECT_EQ(copy.size(), 2u);

  TSegmentList none;
  none.Derive(TOrderedNodeList(), 3);
  EXPECT_TRUE(none.empty());
  none.Derive(TOrderedNodeList{At(1, 1)}, 3);  // one point: no segment
  EXPECT_TRUE(none.empty());
  segments.clear();
  EXPECT_TRUE(segments.empty());
}

}  // namespace
}  // namespace norv
