#include <gtest/gtest.h>

#include <memory>

#include "module/shapes/shapes.h"
#include "tests/module/shapes/shape_test_support.h"

namespace norv {
namespace {

using test::PolylinePath;

TEST(ApproximatePath, RebuildsEverySegmentAndDerivesLengthAndBox) {
  auto path = PolylinePath({{0, 0}, {3, 4}, {3, -2}});
  path->GetSegment(0).ApproximateSegment(4);
  path->GetSegment(0).SetApproxNode(1, {100, 100});  // stale nodes are rebuilt
  path->ApproximatePath(4);
  EXPECT_TRUE(path->Approximated());
  EXPECT_EQ(path->GetSegment(0).ApproxNodes(), (TNodeSimpleArr{{0, 0}, {3, 4}}));
  EXPECT_EQ(path->Length(), 11);
  EXPECT_EQ(path->BoundBox(), (TRectDbl{0, 4, 3, -2}));
}

// The closed square (0, 0) – (10, 10), drawn clockwise.
class SquarePath : public ::testing::Test {
 protected:
  std::unique_ptr<TNorvOnePath> square_ =
      PolylinePath({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}});
};

struct InsideCase {
  double x, y;
  bool inside;
};

TEST_F(SquarePath, InsideTestCountsCrossingsOfARayToTheLeft) {
  const InsideCase cases[] = {
      {5, 5, true},
      {0.001, 5, true},
      {9.999, 9.999, true},
      {-0.001, 5, false},
      {5, 10.001, false},
      {20, 5, false},
      // On the box, the crossing count decides: the left edge is not crossed
      // by a ray from a point on it, the right edge's point sees the left edge.
      {0, 5, false},
      {10, 5, true},
      // Horizontal edges never count, and the corners below and above them
      // count as lying a hair higher: the top edge is inside, the bottom not.
      {5, 10, true},
      {5, 0, false},
  };
  for (const InsideCase& c : cases) {
    EXPECT_EQ(square_->IsPointInsidePath(c.x, c.y), c.inside) << "(" << c.x << ", " << c.y << ")";
  }
}

TEST(PathInside, RayThroughAVertexCountsItOnce) {
  // The ray from (7, 5) to the left runs exactly through the vertex (0, 5),
  // where one edge comes up from below and the next goes on upwards.
  auto diamond = PolylinePath({{5, 0}, {0, 5}, {5, 10}, {10, 5}, {5, 0}});
  EXPECT_TRUE(diamond->IsPointInsidePath(7, 5));
  EXPECT_TRUE(diamond->IsPointInsidePath(3, 5));
  // Where both edges go down from the vertex (the tip of a notch at y = 2)
  // both count and cancel; where both go up (a valley) neither counts.
  auto notch = PolylinePath({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {6, 0}, {5, 2}, {4, 0}, {0, 0}});
  EXPECT_TRUE(notch->IsPointInsidePath(8, 2));
  auto valley = PolylinePath({{0, 10}, {10, 10}, {10, 4}, {5, 2}, {0, 4}, {0, 10}});
  EXPECT_FALSE(valley->IsPointInsidePath(7, 2));
  EXPECT_TRUE(valley->IsPointInsidePath(7, 3));
}

TEST(PathInside, OpenPathContainsNothing) {
  auto open = PolylinePath({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  EXPECT_FALSE(open->IsPointInsidePath(5, 5));
}

// One curve: a square, a square hole in it, and an open line.
class SquareWithHole : public ::testing::Test {
 protected:
  void SetUp() override {
    curve_.AddPathRectangle(0, 0, 10, 10);
    curve_.AddPathRectangle(3, 3, 7, 7);
    curve_.AddPathLine(20, 0, 30, 5);
  }
  TNorvOneCurve curve_;
};

TEST_F(SquareWithHole, ClassifiesOuterContourHoleAndOpenPath) {
  curve_.GetPath(0).Type_(5);
  curve_.ApproximateCurve(4);
  EXPECT_TRUE(curve_.Approximated());
  EXPECT_EQ(curve_.GetPath(0).Type_(), 1);
  EXPECT_EQ(curve_.GetPath(1).Type_(), -1);
  EXPECT_EQ(curve_.GetPath(2).Type_(), 0);
  EXPECT_EQ(curve_.BoundBox(), (TRectDbl{0, 10, 30, 0}));
}

TEST_F(SquareWithHole, PointInTheHoleIsOutsideTheCurve) {
  EXPECT_FALSE(curve_.IsPointInsideCurve(5, 5));
  EXPECT_TRUE(curve_.IsPointInsideCurve(1, 5));
  EXPECT_FALSE(curve_.IsPointInsideCurve(15, 5));
  EXPECT_FALSE(TNorvOneCurve().IsPointInsideCurve(0, 0));
}

TEST_F(SquareWithHole, IslandInTheHoleIsAnOuterContourAgain) {
  curve_.AddPathRectangle(4, 4, 6, 6);
  curve_.ApproximateCurve(4);
  EXPECT_EQ(curve_.GetPath(3).Type_(), 1);
  EXPECT_TRUE(curve_.IsPointInsideCurve(5, 5));
}

TEST_F(SquareWithHole, PathsAlreadyApproximatedAreLeftAsTheyAre) {
  TNorvOnePath& outer = curve_.GetPath(0);
  outer.ApproximatePath(4);
  outer.GetSegment(0).SetApproxNode(1, {0, 11});
  curve_.ApproximateCurve(4);
  EXPECT_EQ(outer.GetSegment(0).GetApproxNode(1), (TNodeSimple{0, 11}));
  EXPECT_EQ(curve_.GetPath(1).GetSegment(0).ApproxNodeCount(), 2);
}

TEST(PathDistance, MeasuresToTheNearestEdgeOrEnd) {
  auto path = PolylinePath({{0, 0}, {10, 0}, {10, 10}});
  EXPECT_DOUBLE_EQ(path->DistanceToPoint(5, 1), 1);
  EXPECT_DOUBLE_EQ(path->DistanceToPoint(-3, -4), 5);  // beyond the start
  EXPECT_DOUBLE_EQ(path->DistanceToPoint(13, 14), 5);  // beyond the end
  EXPECT_DOUBLE_EQ(path->DistanceToPoint(7, 5), 3);
  auto dot = PolylinePath({{1, 1}, {1, 1}});
  EXPECT_DOUBLE_EQ(dot->DistanceToPoint(4, 5), 5);
}

// An edge (1, 2) → (4, 6) of length 5, slanted and away from the axes, after a
// horizontal one of length 4; the points lie beside its middle, on either side.
TEST(PathNearestPoint, FootOnASlantedEdgeAwayFromTheAxes) {
  struct Case {
    TNodeSimple p;
    double distance;
  };
  for (const Case& c : {Case{{3.3, 3.4}, 1}, Case{{0.9, 5.2}, 2}}) {
    SCOPED_TRACE(::testing::PrintToString(c.p));
    auto path = PolylinePath({{5, 2}, {1, 2}, {4, 6}});
    EXPECT_NEAR(path->DistanceToPoint(c.p.X, c.p.Y), c.distance, 1e-12);
    double xp = 0, yp = 0, offset = 0;
    EXPECT_NEAR(path->GetNearestPoint(c.p.X, c.p.Y, xp, yp, offset), c.distance, 1e-12);
    EXPECT_NEAR(xp, 2.5, 1e-12);
    EXPECT_NEAR(yp, 4, 1e-12);
    EXPECT_NEAR(offset, 4 + 2.5, 1e-12);
  }
}

TEST(PathDistance, NothingToMeasureGivesTheLargeValue) {
  TNorvOnePath empty;
  EXPECT_EQ(empty.DistanceToPoint(1, 1), 2147483647.0);
  TNorvOneCurve curve;
  EXPECT_EQ(curve.DistanceToPoint(1, 1), 2147483647.0);
  curve.AddPathLine(0, 0, 0, 10);
  curve.AddPathLine(5, 0, 5, 10);
  EXPECT_DOUBLE_EQ(curve.DistanceToPoint(4, 5), 1);
}

TEST(PathNearestPoint, FootOfThePerpendicularWithItsOffset) {
  auto path = PolylinePath({{0, 0}, {10, 0}});
  double xp = -1, yp = -1, offset = -1;
  EXPECT_DOUBLE_EQ(path->GetNearestPoint(5, 1, xp, yp, offset), 1);
  EXPECT_DOUBLE_EQ(xp, 5);
  EXPECT_DOUBLE_EQ(yp, 0);
  EXPECT_DOUBLE_EQ(offset, 5);
}

TEST(PathNearestPoint, OffsetRunsAlongThePathAndTheFirstOfEqualsWins) {
  auto path = PolylinePath({{0, 0}, {10, 0}, {10, 10}});
  double xp, yp, offset;
  EXPECT_DOUBLE_EQ(path->GetNearestPoint(12, 6, xp, yp, offset), 2);
  EXPECT_DOUBLE_EQ(xp, 10);
  EXPECT_DOUBLE_EQ(yp, 6);
  EXPECT_DOUBLE_EQ(offset, 16);
  // (5, 5) is 5 from both edges: the foot on the first edge is kept.
  EXPECT_DOUBLE_EQ(path->GetNearestPoint(5, 5, xp, yp, offset), 5);
  EXPECT_DOUBLE_EQ(xp, 5);
  EXPECT_EQ(yp, 0);
  EXPECT_DOUBLE_EQ(offset, 5);
  // Past the end: the end itself.
  EXPECT_DOUBLE_EQ(path->GetNearestPoint(10, 13, xp, yp, offset), 3);
  EXPECT_EQ((TNodeSimple{xp, yp}), (TNodeSimple{10, 10}));
  EXPECT_DOUBLE_EQ(offset, 20);
}

TEST(PathNearestPoint, EmptyPathWritesOnlyTheOffset) {
  TNorvOnePath empty;
  double xp = 7, yp = 8, offset = 9;
  EXPECT_EQ(empty.GetNearestPoint(1, 1, xp, yp, offset), 2147483647.0);
  EXPECT_EQ(xp, 7);
  EXPECT_EQ(yp, 8);
  EXPECT_EQ(offset, 0);
}

TEST(PathPosition, WalksTheEdgesToTheOffset) {
  auto path = PolylinePath({{0, 0}, {10, 0}, {10, 10}});
  path->ApproximatePath(4);
  double x = 0, y = 0;
  EXPECT_EQ(path->GetPointPositionAt_New(x, y, 15), (TNodeSimple{10, 5}));
  EXPECT_EQ((TNodeSimple{x, y}), (TNodeSimple{10, 5}));
  EXPECT_EQ(path->GetPointPositionAt_New(x, y, 2.5), (TNodeSimple{2.5, 0}));
  EXPECT_EQ(path->GetPointPositionAt_New(x, y, 0), (TNodeSimple{0, 0}));
  EXPECT_EQ(path->GetPointPositionAt_New(x, y, 20), (TNodeSimple{10, 10}));
  for (double outside : {-0.5, 20.5}) {
    x = -7;
    y = -8;
    EXPECT_EQ(path->GetPointPositionAt_New(x, y, outside), (TNodeSimple{-7, -8})) << outside;
  }
}

TEST(PathPosition, ZeroLengthEdgeYieldsItsStart) {
  auto dot = PolylinePath({{3, 4}, {3, 4}});
  dot->ApproximatePath(4);
  double x = 0, y = 0;
  EXPECT_EQ(dot->GetPointPositionAt_New(x, y, 0), (TNodeSimple{3, 4}));
}

struct TangentCase {
  TNodeSimple to;
  double degrees;
};

TEST(PathTangent, DirectionInDegrees) {
  const TangentCase cases[] = {
      {{0, -10}, -90}, {{-10, 0}, 180}, {{10, 0}, 0},
      {{0, 10}, 90},   {{10, 10}, 45},  {{-10, -10}, -135},
  };
  for (const TangentCase& c : cases) {
    auto path = PolylinePath({{0, 0}, c.to});
    path->ApproximatePath(4);
    EXPECT_DOUBLE_EQ(path->GetTangentAt_New(5), c.degrees) << c.to.X << ", " << c.to.Y;
  }
}

TEST(PathTangent, BeyondEitherEndTheLastEdgeDecides) {
  auto path = PolylinePath({{0, 0}, {10, 0}, {10, 10}});
  path->ApproximatePath(4);
  EXPECT_DOUBLE_EQ(path->GetTangentAt_New(5), 0);
  EXPECT_DOUBLE_EQ(path->GetTangentAt_New(15), 90);
  EXPECT_DOUBLE_EQ(path->GetTangentAt_New(-1), 90);
  EXPECT_DOUBLE_EQ(path->GetTangentAt_New(100), 90);
  EXPECT_EQ(TNorvOnePath().GetTangentAt_New(0), 0);
}

}  // namespace
}  // namespace norv
