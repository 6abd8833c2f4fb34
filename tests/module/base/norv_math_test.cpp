/*
 * Tests the plane geometry helpers with small cases that can be worked out by hand: distance,
 * direction angle, and the intersection of infinite lines and of segments. The results are
 * compared exactly, so the inputs are chosen to give exact values. The intersection helpers return
 * an optional that is empty when there is no usable crossing.
 */
#include "module/base/norv_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace norv {
namespace {

TEST(NorvMath, PointDistanceAndItsSquare) {
  EXPECT_EQ(PointDistance(1, 2, 4, 6), 5);
  // With the flag set the root is left out: 3² + 4² = 25.
  EXPECT_EQ(PointDistance(1, 2, 4, 6, true), 25);
  EXPECT_EQ(PointDistance(-3, 0, -3, 0), 0);
}

struct AngleCase {
  double dx, dy;
  double angle;
};

TEST(NorvMath, DirectionAngleCoversTheHalfOpenCircle) {
  const double pi = 3.141592653589793;
  const AngleCase cases[] = {
      {1, 0, 0},           {0, 1, pi / 2},
      {0, -1, -pi / 2},    {0, 0, -pi / 2},
      {-1, 0, pi},         {-1, -0.0, pi},
      {1, 1, pi / 4},      {-1, -1, -3 * pi / 4},
      {-1, 1, 3 * pi / 4}, {2, -1, std::atan2(-1.0, 2.0)},
  };
  for (const AngleCase& c : cases) {
    // A direction of zero length counts as straight down, -π/2, instead of failing.
    EXPECT_EQ(DirectionAngle(10, 20, 10 + c.dx, 20 + c.dy), c.angle) << c.dx << ", " << c.dy;
  }
  // Starting at the origin keeps the sign of -0.0, for which atan2 alone would give -π. In the
  // table above, 20 + -0.0 is plain 20 and the sign is lost.
  EXPECT_EQ(DirectionAngle(0, 0, -1, -0.0), pi);  // never −π
}

TEST(NorvMath, LineIntersectionOfInfiniteLines) {
  const auto crossing = LineIntersection({0, 0}, {1, 1}, {10, 0}, {9, 1});
  ASSERT_TRUE(crossing);
  EXPECT_EQ(*crossing, (MathPoint{5, 5}));
  // Outside both segments still counts: the lines are infinite.
  const auto far = LineIntersection({0, 0}, {1, 0}, {20, 1}, {20, 2});
  ASSERT_TRUE(far);
  EXPECT_EQ(*far, (MathPoint{20, 0}));
}

TEST(NorvMath, LineIntersectionTreatsASmallDeterminantAsParallel) {
  // Determinant (Y4 − Y3)(X2 − X1) − (X4 − X3)(Y2 − Y1) = 0.0005.
  EXPECT_FALSE(LineIntersection({0, 0}, {1, 0}, {0, 1}, {1, 1.0005}));
  // Twice as steep crosses: determinant 0.002.
  EXPECT_TRUE(LineIntersection({0, 0}, {1, 0}, {0, 1}, {1, 1.002}));
  // The same angle as the first with longer vectors crosses too.
  EXPECT_TRUE(LineIntersection({0, 0}, {100, 0}, {0, 1}, {100, 1.05}));
}

TEST(NorvMath, SegmentIntersectionIncludesTheEnds) {
  const auto inside = SegmentIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0}, 0.00001);
  ASSERT_TRUE(inside);
  EXPECT_EQ(*inside, (MathPoint{5, 5}));
  const auto at_end = SegmentIntersection({0, 0}, {10, 0}, {10, -5}, {10, 5}, 0.00001);
  ASSERT_TRUE(at_end);
  EXPECT_EQ(*at_end, (MathPoint{10, 0}));
  // The crossing lies 0.001 past the end. The last argument does not stretch the segments; it is
  // the limit for the determinant.
  EXPECT_FALSE(SegmentIntersection({0, 0}, {10, 0}, {10.001, -5}, {10.001, 5}, 0.00001));
  EXPECT_FALSE(SegmentIntersection({0, 0}, {10, 0}, {5, 1}, {5, 5}, 0.00001));
}

TEST(NorvMath, SegmentIntersectionRejectsParallelSegmentsByTheTolerance) {
  EXPECT_FALSE(SegmentIntersection({0, 0}, {10, 0}, {5, 0}, {15, 0}, 0.00001));  // overlapping
  // Nearly parallel: determinant 0.01 crosses at tolerance 0.001, not at 0.1.
  EXPECT_TRUE(SegmentIntersection({0, 0}, {10, 0}, {0, -0.0005}, {10, 0.0005}, 0.001));
  EXPECT_FALSE(SegmentIntersection({0, 0}, {10, 0}, {0, -0.0005}, {10, 0.0005}, 0.1));
  // NaN fails every ordered comparison, so a careless range check could let it through; the result
  // has to be empty.
  EXPECT_FALSE(SegmentIntersection({0, 0}, {10, 0}, {NAN, 0}, {5, 5}, 0.00001));
}

}  // namespace
}  // namespace norv
