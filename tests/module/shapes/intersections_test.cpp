/*
 * Feeds small hand-computed paths to the intersection search, the box overlap test and the methods
 * that build paths, and compares the results mostly exactly. An intersection search works on the
 * approximated polylines of two paths and approximates them itself when needed. The builders work
 * the other way round: they leave a path unapproximated, so its flag has to be checked before a
 * call such as Length or Area, which approximates on demand. Boxes are written left, top, right,
 * bottom, with Y growing upwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "module/shapes/shapes.h"
#include "module/shapes/shapes_p.h"
#include "tests/module/shapes/shape_test_support.h"

namespace norv {
namespace {

using test::PolylinePath;

// The lines y = x and y = 10 − x meet at x = 5. Neither path is approximated beforehand, so the
// flags show that the search prepares both its own path and the target.
TEST(PathIntersections, CrossingDiagonalsMeetOnce) {
  auto a = PolylinePath({{0, 0}, {10, 10}});
  auto b = PolylinePath({{0, 10}, {10, 0}});
  EXPECT_EQ(a->GetIntersections(*b, 1e-5), (TNodeSimpleArr{{5, 5}}));
  EXPECT_TRUE(a->Approximated());
  EXPECT_TRUE(b->Approximated());
}

// The line enters at (0, 0), where the left and the bottom edge meet, and ends inside at (5, 5).
// Each pair of segments reports its own point and duplicates are not merged, so a caller that
// counts crossings must allow for this.
TEST(PathIntersections, CornerSharedByTwoEdgesIsReportedTwice) {
  TNorvOneCurve curve;
  curve.AddPathRectangle(0, 0, 10, 10);
  auto line = PolylinePath({{-5, -5}, {5, 5}});
  EXPECT_EQ(line->GetIntersections(curve.GetPath(0), 1e-5), (TNodeSimpleArr{{0, 0}, {0, 0}}));
}

// The lines share the stretch from x = 5 to x = 10, but parallel segments have no single crossing
// point, so not even the ends of the stretch are reported.
TEST(PathIntersections, ParallelOverlappingLinesGiveNone) {
  auto a = PolylinePath({{0, 0}, {10, 0}});
  auto b = PolylinePath({{5, 0}, {15, 0}});
  EXPECT_TRUE(a->GetIntersections(*b, 1e-5).empty());
}

// A shared end point counts even with a second argument of 0. The gap of 0.001 is not bridged even
// by 100, so that argument does not widen the search.
TEST(PathIntersections, EndsTouchingCountAndHotAreaChangesNothing) {
  auto a = PolylinePath({{0, 0}, {10, 0}});
  auto touching = PolylinePath({{10, 0}, {10, 5}});
  auto apart = PolylinePath({{10.001, -1}, {10.001, 5}});
  EXPECT_EQ(a->GetIntersections(*touching, 0), (TNodeSimpleArr{{10, 0}}));
  EXPECT_TRUE(a->GetIntersections(*apart, 0).empty());
  EXPECT_TRUE(a->GetIntersections(*apart, 100).empty());
}

// The outer order follows the line's segments, the inner one the rectangle's edges. The third
// segment runs from right to left, yet (0, 7) comes before (10, 7) because the left edge is tried
// first. The segment at x = 11 meets nothing.
TEST(PathIntersections, PointsComeInTheOrderOfThisPathsSegmentsThenTheTargets) {
  TNorvOneCurve curve;
  curve.AddPathRectangle(0, 0, 10, 10);  // left, top, right, bottom
  auto line = PolylinePath({{-1, 3}, {11, 3}, {11, 7}, {-1, 7}});
  EXPECT_EQ(line->GetIntersections(curve.GetPath(0), 1e-5),
            (TNodeSimpleArr{{0, 3}, {10, 3}, {0, 7}, {10, 7}}));
}

// The line lies at y = 0.5, not 0, to stay clear of the nodes (±20, 0), where two arcs join and a
// point could be reported twice. The exact crossings are at x = ±√(400 − 0.25) ≈ ±19.994; the
// tolerance of 0.05 covers the distance between the arcs and their polylines.
TEST(PathIntersections, LineAcrossACircleMeetsItTwice) {
  // k is the usual handle length with which a cubic curve comes close to a quarter circle of
  // radius r.
  const double r = 20, k = r * 0.5522847498307936;
  TNorvOneCurve curve;
  const TNodeSimple circle[] = {{r, 0},   {r, k},   {k, r},  {0, r},  {-k, r}, {-r, k}, {-r, 0},
                                {-r, -k}, {-k, -r}, {0, -r}, {k, -r}, {r, -k}, {r, 0}};
  // Thirteen nodes make four cubic segments, since neighbours share a node: 3 · 4 + 1.
  curve.AddPathFromNodesArray(circle, 1);
  auto line = PolylinePath({{-30, 0.5}, {30, 0.5}});
  const TNodeSimpleArr points = line->GetIntersections(curve.GetPath(0), 1e-5);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[0].X, std::sqrt(r * r - 0.25), 0.05);  // first quarter first
  EXPECT_NEAR(points[1].X, -std::sqrt(r * r - 0.25), 0.05);
}

struct OverlapCase {
  TRectDbl r1, r2;
  bool overlap;
};

TEST(BoundBoxesOverlap, RangesMustOverlapWithinTheToleranceOnBothAxes) {
  const double eps = 0.00001;
  // With eps 0.00001 a gap of 0.000009 still overlaps and one of 0.00002 does not. Containment is
  // listed in both orders because the result must not depend on which box comes first.
  const OverlapCase cases[] = {
      {{0, 10, 10, 0}, {5, 15, 15, 5}, true},
      {{0, 10, 10, 0}, {2, 8, 8, 2}, true},  // one inside the other
      {{2, 8, 8, 2}, {0, 10, 10, 0}, true},
      {{0, 10, 10, 0}, {10, 10, 20, 0}, true},  // touching
      {{0, 10, 10, 0}, {10.000009, 10, 20, 0}, true},
      {{0, 10, 10, 0}, {10.00002, 10, 20, 0}, false},
      {{0, 10, 10, 0}, {0, 30, 10, 20}, false},  // X overlaps, Y does not
      {{0, 10, 10, 0}, {-20, 10, -5, 0}, false},
  };
  for (const OverlapCase& c : cases) {
    EXPECT_EQ(BoundBoxesOverlap(c.r1, c.r2, eps), c.overlap) << ::testing::PrintToString(c.r2);
  }
}

// The path starts with old segments, flags and nodes so that anything left over would show. The
// length is √(3² + 4²) = 5 and the start handle is the midpoint (2.5, 3).
TEST(CreatePathFromTwoPoints, ReplacesTheContentByOneLine) {
  auto path = PolylinePath({{0, 0}, {1, 1}, {2, 0}});
  path->ApproximatePath(4);
  path->HostClosed(true);
  path->Type_(1);
  path->CreatePathFromTwoPoints(1, 1, 4, 5);
  ASSERT_EQ(path->SegmentCount(), 1);
  EXPECT_EQ(path->GetSegment(0).StartNode(), (TNodeSimple{1, 1}));
  EXPECT_EQ(path->GetSegment(0).EndNode(), (TNodeSimple{4, 5}));
  EXPECT_EQ(path->GetSegment(0).StartControlNode(), (TNodeSimple{2.5, 3}));
  EXPECT_FALSE(path->HostClosed());
  EXPECT_EQ(path->Type_(), 0);
  EXPECT_FALSE(path->Approximated());
  EXPECT_EQ(path->LengthFromCDR(), 5);
  EXPECT_EQ(path->Length(), 5);
}

// Unlike CreatePathFromTwoPoints, this builder leaves the handles at the origin and the stored
// length at 0.
TEST(CurveBuilders, AddPathLineMakesAnOpenUnapproximatedLine) {
  TNorvOneCurve curve;
  curve.AddPathLine(1, 2, 3, 4);
  TNorvOnePath& path = curve.GetPath(0);
  ASSERT_EQ(path.SegmentCount(), 1);
  const TNorvOneSegment& segment = path.GetSegment(0);
  EXPECT_EQ(segment.Type_(), 0);
  EXPECT_EQ(segment.StartNode(), (TNodeSimple{1, 2}));
  EXPECT_EQ(segment.EndNode(), (TNodeSimple{3, 4}));
  EXPECT_EQ(segment.StartControlNode(), (TNodeSimple{0, 0}));
  EXPECT_EQ(segment.EndControlNode(), (TNodeSimple{0, 0}));
  EXPECT_EQ(segment.LengthFromCDR(), 0);
  EXPECT_FALSE(path.Approximated());
  EXPECT_FALSE(path.HostClosed());
  EXPECT_EQ(path.LengthFromCDR(), 0);
}

// The corners are passed upper right first, so the builder has to sort them. Closed is true
// because the last end equals the first start, although the host's flag stays false.
TEST(CurveBuilders, RectangleRunsClockwiseFromTheLowerLeftCorner) {
  TNorvOneCurve curve;
  curve.AddPathRectangle(10, 5, 0, 0);
  TNorvOnePath& path = curve.GetPath(0);
  ASSERT_EQ(path.SegmentCount(), 4);
  const TNodeSimple expected[] = {{0, 0}, {0, 5}, {10, 5}, {10, 0}, {0, 0}};
  for (int32_t s = 0; s < 4; ++s) {
    EXPECT_EQ(path.GetSegment(s).StartNode(), expected[s]) << s;
    EXPECT_EQ(path.GetSegment(s).EndNode(), expected[s + 1]) << s;
    EXPECT_EQ(path.GetSegment(s).Type_(), 0);
  }
  EXPECT_FALSE(path.Approximated());
  EXPECT_FALSE(path.HostClosed());
  EXPECT_TRUE(path.Closed());
  EXPECT_EQ(path.Area(), 50);
}

// Valid counts are 3n + 1 with n of at least 1: 4 gives one segment, 7 gives two. A single node
// fits the formula with n = 0 but is refused too, and a refused array adds no path at all.
TEST(CurveBuilders, NodesArrayNeedsThreeNodesPerSegmentPlusOne) {
  const std::vector<TNodeSimple> many{{0, 0}, {1, 2}, {3, 2}, {4, 0}, {5, -2}, {7, -2}, {8, 0}};
  // A segment count of −1 marks an array that must be refused.
  const struct {
    size_t count;
    int32_t segments;
  } cases[] = {{0, -1}, {1, -1}, {2, -1}, {3, -1}, {4, 1}, {5, -1}, {6, -1}, {7, 2}};
  for (const auto& c : cases) {
    TNorvOneCurve curve;
    curve.AddPathFromNodesArray(std::span(many).first(c.count), 1);
    if (c.segments < 0) {
      EXPECT_EQ(curve.PathCount(), 0) << c.count << " nodes";
    } else {
      ASSERT_EQ(curve.PathCount(), 1) << c.count << " nodes";
      EXPECT_EQ(curve.GetPath(0).SegmentCount(), c.segments) << c.count << " nodes";
    }
  }
}

// The first segment's handles coincide with its ends, so it is stored as a line (type 0). The
// second keeps its handles and becomes a curve (type 1), with every coordinate halved: (10, 1)
// becomes (5, 0.5).
TEST(CurveBuilders, NodesArrayIsScaledAndStraightSegmentsBecomeLines) {
  const TNodeSimple nodes[] = {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 1}, {11, 2}, {12, 2}};
  TNorvOneCurve curve;
  curve.AddPathFromNodesArray(nodes, 0.5);
  TNorvOnePath& path = curve.GetPath(0);
  ASSERT_EQ(path.SegmentCount(), 2);
  EXPECT_EQ(path.GetSegment(0).Type_(), 0);
  EXPECT_EQ(path.GetSegment(0).EndNode(), (TNodeSimple{5, 0}));
  const TNorvOneSegment& curved = path.GetSegment(1);
  EXPECT_EQ(curved.Type_(), 1);
  EXPECT_EQ(curved.StartNode(), (TNodeSimple{5, 0}));
  EXPECT_EQ(curved.StartControlNode(), (TNodeSimple{5, 0.5}));
  EXPECT_EQ(curved.EndControlNode(), (TNodeSimple{5.5, 1}));
  EXPECT_EQ(curved.EndNode(), (TNodeSimple{6, 1}));
  EXPECT_EQ(curved.StartNodeType(), 0);
  EXPECT_EQ(curved.EndNodeType(), 0);
  EXPECT_FALSE(path.Approximated());
}

// Passing true for the second line does not help: the box is recalculated, but from curve boxes
// that are still zero.
TEST(AddShapeLine, ApproximatesThePathButLeavesTheCurveBoxZero) {
  TNorvShapes shapes;
  shapes.AddShapeLine(10, 10, 20, 15, false);
  shapes.AddShapeLine(30, 30, 40, 40, true);
  ASSERT_EQ(shapes.ShapeCount(), 2);
  const TNorvOneShape& shape = shapes.GetShape(0);
  TNorvOnePath& path = shapes.GetShape(0).Curve().GetPath(0);
  EXPECT_TRUE(path.Approximated());
  EXPECT_EQ(path.BoundBox(), (TRectDbl{10, 15, 20, 10}));
  EXPECT_FALSE(shape.Curve().Approximated());
  EXPECT_EQ(shape.Curve().BoundBox(), TRectDbl{});
  EXPECT_EQ(shape.Color(), (TShapeColor{-1, -1, -1.0}));
  // The zero curve boxes are what the collection's box unites.
  EXPECT_EQ(shapes.BoundBox(), TRectDbl{});
  // This call fills the curve boxes first and then unites them: 10 to 20 and 30 to 40 in X, 10 to
  // 15 and 30 to 40 in Y.
  shapes.ApproximateShapes(4, true);
  EXPECT_EQ(shapes.BoundBox(), (TRectDbl{10, 40, 40, 10}));
}

}  // namespace
}  // namespace norv
