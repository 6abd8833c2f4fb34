/*
 * Checks how a segment becomes a polyline, first with exact nodes and counts for chosen lines and
 * curves, then with properties that must hold on seeded random ones. Curves are halved on an
 * integer grid while lines bypass it, and both keep their ends exactly as given. A test builds a
 * segment, calls ApproximateSegment and then reads nodes, length and box; after MakeCurve these
 * can be read at once. The distance helpers measure deviation in both directions, and ArcLength
 * supplies the upper bound for the polyline's length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "module/shapes/shapes.h"
#include "platform/base/errors.h"
#include "tests/module/shapes/shape_test_support.h"

namespace norv {
namespace {

using test::CubicAt;
using test::CubicSegment;

constexpr double kKappa = 0.5522847498307936;  // quarter-circle handle length / radius

bool OnGrid(double mm) {
  const double grid = mm * kGridUnitsPerMm;
  // The product of a node and the grid factor carries rounding error. Near the grid's end, about
  // 2.1e9 units, that error can reach roughly 5e-7, so a much tighter limit than 1e-6 would reject
  // true grid points.
  return std::fabs(grid - std::round(grid)) < 1e-6;
}

TEST(MakeLine, SetsALineWithMidpointHandlesAndItsLength) {
  TNorvOneSegment segment;
  // The segment is a curve first, so that a type, handle mark or approximated flag left over by
  // MakeLine would show. The handles then come from ((1 + 4) / 2, (2 + 6) / 2) = (2.5, 4), and the
  // length from sides 3 and 4.
  segment.MakeCurve(9, 9, 1, 1, 2, 2, 8, 8);
  segment.MakeLine(1, 2, 4, 6);
  EXPECT_EQ(segment.Type_(), 0);
  EXPECT_EQ(segment.StartNodeType(), 0);
  EXPECT_EQ(segment.EndNodeType(), 0);
  EXPECT_FALSE(segment.Approximated());
  EXPECT_EQ(segment.StartControlNode(), (TNodeSimple{2.5, 4}));
  EXPECT_EQ(segment.EndControlNode(), (TNodeSimple{2.5, 4}));
  EXPECT_EQ(segment.LengthFromCDR(), 5);
}

TEST(ApproximateSegment, LineGivesExactlyItsTwoEnds) {
  TNorvOneSegment segment;
  // The x values have more decimals than the grid holds, so exact equality below shows that a
  // line's ends do not pass through it. The box lists left, top, right, bottom, with the larger y
  // as top.
  segment.MakeLine(0.123456789, -7, 3.123456789, -3);
  segment.ApproximateSegment(4);
  EXPECT_TRUE(segment.Approximated());
  EXPECT_EQ(segment.ApproxNodes(), (TNodeSimpleArr{{0.123456789, -7}, {3.123456789, -3}}));
  EXPECT_DOUBLE_EQ(segment.ApproxLength(), 5);
  EXPECT_EQ(segment.BoundBox(), (TRectDbl{0.123456789, -3, 3.123456789, -7}));
}

TEST(ApproximateSegment, CurveOfFourEqualPointsGivesFourEqualNodes) {
  TNorvOneSegment segment;
  segment.MakeCurve(10, 20, 10, 20, 10, 20, 10, 20);
  EXPECT_EQ(segment.Type_(), 1);
  EXPECT_EQ(segment.StartNodeType(), 1);  // marked as handles whatever the points
  EXPECT_EQ(segment.EndNodeType(), 1);
  // Even a curve without extent is halved once: two ends plus one midpoint from each half make
  // four nodes, and equal ones are not merged.
  EXPECT_EQ(segment.ApproxNodes(), (TNodeSimpleArr(4, TNodeSimple{10, 20})));
  EXPECT_EQ(segment.ApproxLength(), 0);
  EXPECT_EQ(segment.LengthFromCDR(), 0);
}

TEST(ApproximateSegment, QuarterCircleStaysOnTheGridWithExactEnds) {
  const double r = 100, k = r * kKappa;
  TNorvOneSegment segment;
  segment.MakeCurve(r, 0, r, k, k, r, 0, r);
  const TNodeSimpleArr& nodes = segment.ApproxNodes();
  EXPECT_GE(nodes.size(), 4u);
  // The upper bound is the two ends plus one midpoint from each of the 2^5 = 32 pieces at the
  // deepest level.
  EXPECT_LE(nodes.size(), 34u);
  EXPECT_EQ(nodes.front(), (TNodeSimple{r, 0}));
  EXPECT_EQ(nodes.back(), (TNodeSimple{0, r}));
  for (size_t i = 1; i + 1 < nodes.size(); ++i) {
    EXPECT_TRUE(OnGrid(nodes[i].X) && OnGrid(nodes[i].Y)) << "node " << i;
    EXPECT_NEAR(std::hypot(nodes[i].X, nodes[i].Y), r, 0.03) << "node " << i;
  }
  EXPECT_NEAR(segment.ApproxLength(), r * std::acos(-1.0) / 2, 0.01);
  EXPECT_EQ(segment.LengthFromCDR(), segment.ApproxLength());
  // A quarter circle reaches its extremes on both axes at its ends. Those are kept exactly, so the
  // box can be compared without a tolerance although the inner nodes are moved to the grid.
  EXPECT_EQ(segment.BoundBox(), (TRectDbl{0, r, r, 0}));
}

TEST(ApproximateSegment, AnchorsOffTheGridKeepTheirPrecision) {
  // On the grid 0.00003 mm is 0.3 units and would become 0, and 3.00009 mm would become 3.0000.
  // The ends therefore have to be taken from the segment, not from the converted points.
  TNorvOneSegment segment = CubicSegment({0.00003, 0}, {1, 1.00007}, {2, 1}, {3.00009, 0.00001});
  segment.ApproximateSegment(4);
  EXPECT_EQ(segment.ApproxNodes().front(), (TNodeSimple{0.00003, 0}));
  EXPECT_EQ(segment.ApproxNodes().back(), (TNodeSimple{3.00009, 0.00001}));
  for (size_t i = 1; i + 1 < segment.ApproxNodes().size(); ++i) {
    EXPECT_TRUE(OnGrid(segment.ApproxNodes()[i].X));
  }
}

TEST(ApproximateSegment, DepthZeroOrLessGivesTheChord) {
  for (int32_t depth : {0, -3}) {
    TNorvOneSegment segment = CubicSegment({0, 0}, {0, 50}, {50, 50}, {50, 0});
    segment.ApproximateSegment(depth);
    // No inner node appears although the handles lie 50 mm off the chord, so the length is the
    // plain distance between the ends.
    EXPECT_EQ(segment.ApproxNodes(), (TNodeSimpleArr{{0, 0}, {50, 0}})) << "depth " << depth;
    EXPECT_EQ(segment.ApproxLength(), 50);
  }
}

TEST(ApproximateSegment, PiecesBelowTheDepthLimitEmitTheirMidpointsOnly) {
  // A wide loop is never flat enough: every piece goes down to level 5, so
  // the curve gets all 32 piece midpoints between its ends.
  TNorvOneSegment loop = CubicSegment({0, 0}, {1000, 1000}, {-1000, 1000}, {0, 0.5});
  loop.ApproximateSegment(4);
  EXPECT_EQ(loop.ApproxNodeCount(), 34);
  // A second call replaces the 34 nodes instead of appending to them. With a limit of 1 the pieces
  // stop at level 2, giving 2^2 midpoints and two ends.
  loop.ApproximateSegment(1);
  EXPECT_EQ(loop.ApproxNodeCount(), 6);
}

TEST(ApproximateSegment, ControlPointsOnTheChordSplitAtMostFiveLevelsDeep) {
  // Evenly spaced handles: the curve's midpoint is the chord's, flat at once.
  TNorvOneSegment even = CubicSegment({0, 0}, {10, 0}, {20, 0}, {30, 0});
  even.ApproximateSegment(4);
  // The first halving splits at x = 15, and the halves contribute their own midpoints 7.5 and
  // 22.5. The split point itself is not a node.
  EXPECT_EQ(even.ApproxNodes(), (TNodeSimpleArr{{0, 0}, {7.5, 0}, {22.5, 0}, {30, 0}}));

  // Uneven handles on the chord never pass the midpoint test, and pieces on
  // the chord stop (without a node) below level 5 whatever depth is asked.
  TNorvOneSegment uneven = CubicSegment({0, 0}, {29, 0}, {29.5, 0}, {30, 0});
  uneven.ApproximateSegment(12);
  EXPECT_LE(uneven.ApproxNodeCount(), 34);
  TNorvOneSegment loop = CubicSegment({0, 0}, {1000, 1000}, {-1000, 1000}, {0, 0.5});
  // The same depth limit raised to 6 does take this loop past 34 nodes, so the stop at level 5
  // applies to pieces on their chord and not to curves in general.
  loop.ApproximateSegment(6);
  EXPECT_GT(loop.ApproxNodeCount(), 34);
}

TEST(ApproximateSegment, CoordinatesBeyondTheOldSumLimitStillApproximate) {
  // 150 000 mm × 10000 fits 32 bits, the sum of two such values does not.
  const double x = 150000, r = 50, k = r * kKappa;
  TNorvOneSegment segment = CubicSegment({x + r, x}, {x + r, x + k}, {x + k, x + r}, {x, x + r});
  segment.ApproximateSegment(4);
  for (const TNodeSimple& node : segment.ApproxNodes()) {
    // Halving a sum wrapped to 32 bits would give (3.0e9 − 2^32) / 2, about −64748 mm instead of
    // 150000, so a single overflow puts a node far outside this tolerance.
    EXPECT_NEAR(std::hypot(node.X - x, node.Y - x), r, 0.03);
  }
}

TEST(ApproximateSegment, CurveBeyondTheGridFailsAndChangesNothing) {
  // The first value is 2^31 grid units, one more than a signed 32-bit integer holds. NaN compares
  // false with both limits, so a check that only asks whether a value is too large or too small
  // would let it through.
  for (double far : {214748.3648, -250000.0, std::numeric_limits<double>::quiet_NaN()}) {
    TNorvOneSegment segment = CubicSegment({0, 0}, {1, 1}, {2, 1}, {3, 0});
    segment.ApproximateSegment(4);
    // This has to be a copy: a reference would follow the segment's own list and the comparison
    // after the failed call would prove nothing.
    const TNodeSimpleArr before = segment.ApproxNodes();
    segment.EndControlNode({2, far});
    EXPECT_THROW(segment.ApproximateSegment(4), DataError) << far;
    EXPECT_EQ(segment.ApproxNodes(), before);
  }
  // The grid's last value still works, and lines never use the grid.
  TNorvOneSegment edge = CubicSegment({0, 0}, {214748.3647, 1}, {2, 1}, {3, 0});
  EXPECT_NO_THROW(edge.ApproximateSegment(4));
  TNorvOneSegment line;
  line.MakeLine(0, 0, 1e9, 0);
  EXPECT_NO_THROW(line.ApproximateSegment(4));
}

TEST(ApproximateSegment, FailureMessageNamesThePointAndTheLimit) {
  struct Case {
    TNodeSimple far;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {{300000, 1},
            "curve point (300000.0000, 1.0000) mm lies outside the approximation grid of "
            "±214748.3647 mm"},
           // However long the numbers, the message is whole.
           {{-1e300, 1},
            "curve point (-1.0000000000000001e+300, 1.0000) mm lies outside the approximation "
            "grid of ±214748.3647 mm"},
       }) {
    TNorvOneSegment segment = CubicSegment({0, 0}, {1, 1}, c.far, {3, 0});
    try {
      segment.ApproximateSegment(4);
      // Without this line a call that does not throw would leave the try block quietly and the
      // case would pass.
      ADD_FAILURE() << "no error";
    } catch (const DataError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// Distance from p to the cubic, by dense sampling refined around the best sample.
double DistanceToCubic(const TNorvOneSegment& s, const TNodeSimple& p) {
  constexpr int kSamples = 512;
  auto distance = [&](double t) {
    const TNodeSimple q = CubicAt(s, t);
    return std::hypot(q.X - p.X, q.Y - p.Y);
  };
  int best = 0;
  for (int i = 1; i <= kSamples; ++i) {
    if (distance(double(i) / kSamples) < distance(double(best) / kSamples)) best = i;
  }
  // The bracket spans one sample on either side of the best and is cut off at the curve's ends;
  // for best = 0 it is [0, 1/512].
  double lo = std::max(0.0, (best - 1.0) / kSamples), hi = std::min(1.0, (best + 1.0) / kSamples);
  // Each round keeps two thirds of the bracket, so 60 rounds shrink 2/512 to about 1e-13. A missed
  // minimum can only make the result too large, which makes the callers' upper limits stricter,
  // not looser.
  for (int i = 0; i < 60; ++i) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (distance(m1) < distance(m2)) {
      hi = m2;
    } else {
      lo = m1;
    }
  }
  return distance((lo + hi) / 2);
}

// Sums 20000 chords between points of the curve, so apart from rounding the result does not exceed
// the true arc length.
double ArcLength(const TNorvOneSegment& s) {
  double length = 0;
  TNodeSimple previous = s.StartNode();
  for (int i = 1; i <= 20000; ++i) {
    const TNodeSimple q = CubicAt(s, i / 20000.0);
    length += std::hypot(q.X - previous.X, q.Y - previous.Y);
    previous = q;
  }
  return length;
}

// Each node on the grid is a point of the curve up to the truncations of the
// halvings: at most 1 + 3 grid units per level per coordinate, six levels.
constexpr double kNodeOnCurveTolerance = 19.0 * std::numbers::sqrt2 / kGridUnitsPerMm;

TEST(ApproximateSegmentProperty, NodesLieOnTheCurveBetweenExactEnds) {
  std::mt19937_64 random(0x5EED0009);
  for (int round = 0; round < 300; ++round) {
    const double scale = std::pow(10.0, std::uniform_real_distribution<double>(-2, 5)(random));
    std::uniform_real_distribution<double> coordinate(-scale, scale);
    // The shift and the widest scale add up to at most 200000 mm, which keeps each point inside
    // the grid's 214748.3647 mm; a wider range would make ApproximateSegment throw.
    const double cx = std::uniform_real_distribution<double>(-100000, 100000)(random);
    auto point = [&] { return TNodeSimple{cx + coordinate(random), coordinate(random)}; };
    // C++ leaves the order of these four calls open, so which control point receives which draw
    // can differ between compilers even with the fixed seed.
    TNorvOneSegment segment = CubicSegment(point(), point(), point(), point());
    segment.ApproximateSegment(4);
    SCOPED_TRACE(::testing::Message() << "round " << round << " scale " << scale);

    const TNodeSimpleArr& nodes = segment.ApproxNodes();
    ASSERT_GE(nodes.size(), 4u);
    ASSERT_LE(nodes.size(), 34u);
    EXPECT_EQ(nodes.front(), segment.StartNode());
    EXPECT_EQ(nodes.back(), segment.EndNode());
    for (size_t i = 1; i + 1 < nodes.size(); ++i) {
      ASSERT_TRUE(OnGrid(nodes[i].X) && OnGrid(nodes[i].Y)) << "node " << i;
      ASSERT_LE(DistanceToCubic(segment, nodes[i]), kNodeOnCurveTolerance) << "node " << i;
    }
    // Points of the curve joined in order: no shorter than the chord, no
    // longer than the arc (beyond what the grid moves the nodes).
    const TNodeSimple &a = segment.StartNode(), &d = segment.EndNode();
    EXPECT_GE(segment.ApproxLength(), std::hypot(d.X - a.X, d.Y - a.Y) * (1 - 1e-12));
    // Moving a node by the tolerance can lengthen both edges that meet there. For at most 34 nodes
    // that allows 2 · 34 · 0.00269, about 0.18 mm, on top of the arc.
    EXPECT_LE(segment.ApproxLength(),
              ArcLength(segment) * (1 + 1e-9) + 2 * 34 * kNodeOnCurveTolerance);
  }
}

// Distance from p to the polyline.
double DistanceToPolyline(const TNodeSimpleArr& nodes, const TNodeSimple& p) {
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 1; i < nodes.size(); ++i) {
    const TNodeSimple &a = nodes[i - 1], &b = nodes[i];
    const double ex = b.X - a.X, ey = b.Y - a.Y, len2 = ex * ex + ey * ey;
    // The foot on the edge's line is clamped to the edge: for (0, 0) to (10, 0) and the point (13,
    // 4), t = 1.3 becomes 1 and the distance is 5. Equal neighbouring nodes would divide by zero,
    // hence the separate case.
    const double t =
        len2 == 0 ? 0 : std::clamp(((p.X - a.X) * ex + (p.Y - a.Y) * ey) / len2, 0.0, 1.0);
    best = std::min(best, std::hypot(a.X + t * ex - p.X, a.Y + t * ey - p.Y));
  }
  return best;
}

TEST(ApproximateSegmentProperty, ArcsUpToAQuarterOfRadius100StayWithinTolerance) {
  // Smooth arcs: the polyline stays within 0.05 mm of the curve both ways.
  constexpr double kTolerance = 0.05;
  std::mt19937_64 random(0xA5C0009);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int round = 0; round < 200; ++round) {
    const double r = 0.5 + 99.5 * unit(random);
    const double sweep = (5 + 85 * unit(random)) * std::acos(-1.0) / 180;
    const double start = 2 * std::acos(-1.0) * unit(random);
    const double cx = 2000 * unit(random) - 1000, cy = 2000 * unit(random) - 1000;
    // Handle length for an arc of any sweep up to the quarter used here. At 90 degrees 4/3 ·
    // tan(22.5°) gives 0.5523, the same ratio as kKappa.
    const double h = r * 4.0 / 3.0 * std::tan(sweep / 4);
    const double e = start + sweep;
    TNorvOneSegment segment = CubicSegment(
        {cx + r * std::cos(start), cy + r * std::sin(start)},
        {cx + r * std::cos(start) - h * std::sin(start),
         cy + r * std::sin(start) + h * std::cos(start)},
        {cx + r * std::cos(e) + h * std::sin(e), cy + r * std::sin(e) - h * std::cos(e)},
        {cx + r * std::cos(e), cy + r * std::sin(e)});
    segment.ApproximateSegment(4);
    SCOPED_TRACE(::testing::Message() << "round " << round << " r " << r << " sweep " << sweep);

    const TNodeSimpleArr& nodes = segment.ApproxNodes();
    for (int i = 0; i <= 400; ++i) {
      ASSERT_LE(DistanceToPolyline(nodes, CubicAt(segment, i / 400.0)), kTolerance) << "t " << i;
    }
    // The samples above would not notice a polyline that covers the curve but also strays from it,
    // so the middle of each edge is measured back to the curve.
    for (size_t i = 1; i < nodes.size(); ++i) {
      const TNodeSimple middle{(nodes[i - 1].X + nodes[i].X) / 2,
                               (nodes[i - 1].Y + nodes[i].Y) / 2};
      ASSERT_LE(DistanceToCubic(segment, middle), kTolerance) << "edge " << i;
    }
  }
}

}  // namespace
}  // namespace norv
