/*
 * Checks how drawn paths become a cutting time. Small builders make a store of shapes in
 * millimetres, which is converted to chains of integer control points in tenths of a micrometre
 * and then walked to add up travel, cutting, corner and lift times in seconds. The tests climb
 * from directions, speeds, lengths and turns to whole walks, and the later ones build their
 * expected values from the functions checked earlier, so the first failure is the one to look at.
 * The last test holds the walk that works straight from the store against the one over the list.
 */
#include "module/time/time_estimation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace norv::timing {
namespace {

// A node whose handles lie on the anchor unless given.
TBezierNodeData Node(double x, double y) {
  TBezierNodeData n;
  n.X = n.plx = n.prx = x;
  n.Y = n.ply = n.pry = y;
  return n;
}

// The pl handle belongs to the segment that arrives at the node and the pr handle to the one that
// leaves it. The pl handle of a path's first node and the pr handle of its last never reach a
// chain.
TBezierNodeData Node(double x, double y, double plx, double ply, double prx, double pry) {
  TBezierNodeData n = Node(x, y);
  n.plx = plx;
  n.ply = ply;
  n.prx = prx;
  n.pry = pry;
  return n;
}

TSbpData Path(std::vector<TBezierNodeData> nodes) {
  TSbpData sbp;
  sbp.IsCurve = true;
  // The count is read before the vector is moved away; after the move its size could no longer be
  // relied on.
  sbp.BezierCount = static_cast<int32_t>(nodes.size());
  sbp.Bezier = std::move(nodes);
  return sbp;
}

// An empty inner list gives a shape without paths, which is different from a shape holding a path
// without nodes. Tests use both, since neither may produce a chain.
TShapeData Store(std::vector<std::vector<TSbpData>> shapes) {
  TShapeData store;
  for (auto& paths : shapes) {
    TOneShapeData shape;
    shape.SbpCount = static_cast<int32_t>(paths.size());
    shape.Sbp = std::move(paths);
    store.Shape.push_back(std::move(shape));
  }
  store.count = static_cast<int32_t>(store.Shape.size());
  return store;
}

// A closed circle of four Bézier quarter arcs, counter-clockwise from (cx + r, cy).
TSbpData Circle(double cx, double cy, double r) {
  // Handles of 0.5523 times the radius bring a cubic very close to a quarter circle.
  const double k = 0.5523 * r;
  // The first anchor is repeated as the fifth node, because the closing arc must exist as a
  // segment of its own: five nodes make four segments.
  return Path({Node(cx + r, cy, cx + r, cy - k, cx + r, cy + k),
               Node(cx, cy + r, cx + k, cy + r, cx - k, cy + r),
               Node(cx - r, cy, cx - r, cy + k, cx - r, cy - k),
               Node(cx, cy - r, cx - k, cy - r, cx + k, cy - r),
               Node(cx + r, cy, cx + r, cy - k, cx + r, cy + k)});
}

// The corners run counter-clockwise with y upwards, and the start is repeated so that the left
// side is cut too.
TSbpData Rectangle(double left, double bottom, double right, double top) {
  return Path({Node(left, bottom), Node(right, bottom), Node(right, top), Node(left, top),
               Node(left, bottom)});
}

TTimeEstimate Estimate(const TShapeData& store, const TTimeParameters& parameters = {},
                       const TMeasureHooks& hooks = {}) {
  // The conversion is checked with a non-fatal expectation because a fatal one can return only
  // from a void function. After a failed conversion the list is empty and the measuring still runs
  // on it.
  TChainList chains;
  EXPECT_TRUE(ConvertStoreToChains(store, chains));
  return MeasureChains(chains, parameters, hooks);
}

// One corner of `radians` turn as the walk counts it, in seconds.
double CornerSeconds(double degrees) {
  // The argument is in degrees. A half turn costs 0.06 s, so a right angle costs 90 * 0.06 / 180 =
  // 0.03 s.
  return degrees * 0.06 / 180;
}
double Degrees(double radians) {
  return radians * 180 / kPi;
}

TEST(LineAngle, QuadrantsUseTheCoarseTurns) {
  struct Case {
    double dx, dy, expected;
  };
  // The vertical and leftward cases use 1.57 and 3.14, not fractions of kPi, and the comparison is
  // exact. For (-2, 1) the result is 3.14 - 0.4636 = 2.6764. A line of zero length gets the same
  // angle as one pointing down.
  const double q = std::atan(0.5);
  for (const Case& c :
       {Case{0, 0, -1.57}, Case{0, 2, 1.57}, Case{0, -2, -1.57}, Case{3, 0, 0.0}, Case{-3, 0, 3.14},
        Case{2, 1, q}, Case{-2, 1, 3.14 - q}, Case{2, -1, -q}, Case{-2, -1, q - 3.14}}) {
    SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
    EXPECT_EQ(LineAngle(5, 7, 5 + c.dx, 7 + c.dy), c.expected);
  }
}

TEST(Speeds, MovesTendToFourHundredAndTightCurvesFollowTheTable) {
  EXPECT_DOUBLE_EQ(MoveSpeed(10), 130.66426781626186);
  EXPECT_NEAR(MoveSpeed(1e12), 400.0, 1e-6);
  EXPECT_LT(MoveSpeed(0.1), 10.0);
  struct Case {
    double diameter, speed;
  };
  // A diameter takes the row of the first bound above it: 5.5 falls under bound 6 and gives 44,
  // while exactly 1.0 has already left the first row and gives 32.
  for (const Case& c : {Case{0.0, 20}, Case{0.999, 20}, Case{1.0, 32}, Case{5.5, 44},
                        Case{11.0, 75}, Case{11.999, 75}}) {
    EXPECT_EQ(CurveSpeed(c.diameter), c.speed) << c.diameter;
  }
  // Above the table the formula joins with a small step up.
  EXPECT_NEAR(CurveSpeed(12.0), 79.0, 0.5);
  EXPECT_GT(CurveSpeed(1e9), 409.0);
}

// Each row of the tight-curve table holds from the previous row's bound up to
// just below its own.
TEST(Speeds, EveryRowOfTheTightCurveTable) {
  struct Row {
    double bound, speed;
  };
  for (const Row& row :
       {Row{1, 20}, Row{2, 32}, Row{3, 40}, Row{4, 42}, Row{5, 43}, Row{6, 44}, Row{7, 50},
        Row{8, 56}, Row{9, 60}, Row{10, 63}, Row{11, 65}, Row{12, 75}}) {
    // For the row with bound 5 this tries 4, 4.5 and just under 5. The lower end belongs to the
    // row and the bound itself to the next one.
    for (const double diameter : {row.bound - 1, row.bound - 0.5, row.bound - 1e-9}) {
      EXPECT_EQ(CurveSpeed(diameter), row.speed) << "diameter " << diameter;
    }
  }
}

TEST(BezierLength, ChordsOfTheCubic) {
  // The control points lie evenly spaced on the line from (0, 0) to (3, 4), so the chords must add
  // up to 5 apart from rounding.
  EXPECT_NEAR(BezierLength({0, 0}, {1, 4.0 / 3}, {2, 8.0 / 3}, {3, 4}, 32), 5.0, 1e-12);
  // A quarter arc of radius 10: 32 chords come within 0.1 % of the arc.
  const double k = 0.5523 * 10;
  EXPECT_NEAR(BezierLength({10, 0}, {10, k}, {k, 10}, {0, 10}, 32), 10 * kPi / 2, 0.015);
  EXPECT_EQ(BezierLength({3, 3}, {3, 3}, {3, 3}, {3, 3}, 32), 0.0);
}

// The chords of de Casteljau samples, written out plainly: BezierLength must
// give exactly this sum, bit for bit, for any control points and chord count.
double PlainBezierLength(const TMmPoint& p0, const TMmPoint& p1, const TMmPoint& p2,
                         const TMmPoint& p3, int n) {
  // The exact form a + (b - a) * t matters. An algebraically equal form such as a * (1 - t) + b *
  // t rounds differently and would break the bit-for-bit comparison.
  const auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
  const auto at = [&](double t) {
    const double ax = lerp(p0.X, p1.X, t), ay = lerp(p0.Y, p1.Y, t);
    const double bx = lerp(p1.X, p2.X, t), by = lerp(p1.Y, p2.Y, t);
    const double cx = lerp(p2.X, p3.X, t), cy = lerp(p2.Y, p3.Y, t);
    return TMmPoint{lerp(lerp(ax, bx, t), lerp(bx, cx, t), t),
                    lerp(lerp(ay, by, t), lerp(by, cy, t), t)};
  };
  double length = 0.0;
  TMmPoint previous = at(0.0);
  for (int i = 1; i <= n; ++i) {
    // The parameter is computed afresh as i / n. Adding a step of 1 / n repeatedly would let
    // rounding errors pile up and shift the samples.
    const TMmPoint sample = at(static_cast<double>(i) / n);
    const double dx = sample.X - previous.X, dy = sample.Y - previous.Y;
    length += std::sqrt(dx * dx + dy * dy);
    previous = sample;
  }
  return length;
}

TEST(BezierLength, BitForBitThePlainChordSumOnSeededCurves) {
  // The fixed seed gives the same 2000 curves on each run, so a reported curve number can be
  // reproduced. The unsigned multiplication wraps by definition.
  uint64_t state = 0x9E3779B97F4A7C15u;
  const auto next = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // The shift leaves 53 bits, so the cast cannot turn negative. The remainder minus 1000000
    // spans -1000000 to 1000000, and dividing by 997 gives coordinates up to about 1003 whose
    // fractions binary cannot hold exactly, which brings rounding into play.
    return static_cast<double>(static_cast<int64_t>(state >> 11) % 2000001 - 1000000) / 997;
  };
  for (int c = 0; c < 2000; ++c) {
    const TMmPoint p0{next(), next()}, p1{next(), next()}, p2{next(), next()}, p3{next(), next()};
    // Seven chords give parameters i / 7 that have no exact binary value, so the sampling has to
    // round the same way as well.
    for (int n : {kBezierLengthChords, 7}) {
      const double expected = PlainBezierLength(p0, p1, p2, p3, n);
      ASSERT_EQ(BezierLength(p0, p1, p2, p3, n), expected)
          << "curve " << c << ", " << n << " chords";
    }
  }
}

TEST(IsStraightSegment, BothHandlesOnTheirAnchorsAsIntegers) {
  TCMXOneRecord chain;
  // Segment k uses points 3k to 3k + 3, neighbours sharing an anchor. In segment 1 the start
  // handle (5, 6) is a single unit off its anchor (5, 5), and that is enough to make it a curve.
  chain.Node = {{0, 0}, {0, 0}, {5, 5}, {5, 5}, {5, 6}, {9, 9}, {9, 9}};
  chain.NodeCount = 7;
  EXPECT_TRUE(IsStraightSegment(chain, 0));
  EXPECT_FALSE(IsStraightSegment(chain, 1));
}

// Turns come back without a sign: the counter-clockwise quarter arc and the clockwise curve after
// it both give positive values. That second curve starts with slope 1 and has slope 0.8 at t =
// 0.1, the slope of the line from (0.1, 0.09) to (0.2, 0.17), so its first tenth turns by 0.7854 -
// 0.6747 = 0.1107.
TEST(TenthTurnAngle, EndsUseTheHandlesAndTurnsAreAtMostAHalfTurn) {
  // A quarter arc turns by about a quarter in all.
  const double k = 0.5523 * 10;
  double total = 0;
  for (int i = 1; i <= 10; ++i) total += TenthTurnAngle({10, 0}, {10, k}, {k, 10}, {0, 10}, i);
  EXPECT_NEAR(total, kPi / 2, 0.01);
  // The first tenth starts at the direction of the first handle.
  EXPECT_NEAR(TenthTurnAngle({0, 0}, {1, 1}, {2, 1}, {3, 0}, 1),
              std::atan(1.0) - LineAngle(0.1, 0.09, 0.2, 0.17), 1e-3);
  // Heading left across the ±3.14 seam: no tenth counts the jump of a full turn.
  for (int i = 1; i <= 10; ++i) {
    // Directions jump from about 3.14 to -3.14 here. Without taking the short way round, the tenth
    // that crosses would count a turn of about 6.28.
    EXPECT_LT(TenthTurnAngle({0, 0}, {-1, 0.5}, {-2, -0.5}, {-3, 0}, i), 0.5) << i;
  }
  // A straight segment with handles along it does not turn.
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(TenthTurnAngle({0, 0}, {1, 0}, {2, 0}, {3, 0}, i), 0.0);
}

TEST(LineTenthTime, NotANumberIsReported) {
  // The speed follows from the whole length while the distance is a tenth of it: 10 mm gives 1 mm
  // at MoveSpeed(10).
  EXPECT_DOUBLE_EQ(*LineTenthTime(10), 1.0 / MoveSpeed(10));
  EXPECT_FALSE(LineTenthTime(std::numeric_limits<double>::infinity()).has_value());
  EXPECT_FALSE(LineTenthTime(std::nan("")).has_value());
}

TEST(ConvertStoreToChains, ControlPolygonInStoreOrderTruncatedToTenthMicrometres) {
  // One millimetre is 10000 units and fractions are cut towards zero: 12.34567 becomes 123456 and
  // -0.00009 becomes 0, not -1. The outer handles (9, 9) and (14, 15) must not appear in the
  // chain.
  TShapeData store = Store({{Path({Node(-0.00009, 12.34567, 9, 9, 1, 2), Node(3, 4, 5, 6, 7, 8),
                                   Node(10, 11, 12, 13, 14, 15)})},
                            {Path({}), Path({Node(1, 1)})},
                            {}});
  TChainList chains;
  ASSERT_TRUE(ConvertStoreToChains(store, chains));
  ASSERT_EQ(chains.Count(), 2);  // the path without nodes gives no chain
  // Chains are numbered from 1. Three nodes give 3 * 2 + 1 = 7 points: each segment adds two
  // handles and an anchor to the first anchor.
  const TCMXOneRecord& c = chains[1];
  EXPECT_EQ(c.NodeCount, 7);
  std::vector<std::pair<int32_t, int32_t>> xy;
  for (const TPoint& p : c.Node) xy.emplace_back(p.X, p.Y);
  EXPECT_THAT(xy, testing::ElementsAre(testing::Pair(0, 123456), testing::Pair(10000, 20000),
                                       testing::Pair(50000, 60000), testing::Pair(30000, 40000),
                                       testing::Pair(70000, 80000), testing::Pair(120000, 130000),
                                       testing::Pair(100000, 110000)));
  EXPECT_EQ(chains[2].NodeCount, 1);  // one node: a chain without segments
}

TEST(ConvertStoreToChains, FailsWhenNoChainOrACoordinateDoesNotFit) {
  TChainList chains;
  EXPECT_FALSE(ConvertStoreToChains(Store({{}, {Path({})}}), chains));
  EXPECT_TRUE(chains.Empty());
  // 300000 mm would be 3000000000 units, more than the 2147483647 of a 32-bit integer. The
  // rectangle before it fits, yet its chain must go too: a failed conversion leaves an empty list.
  TShapeData far = Store({{Rectangle(0, 0, 1, 1)}, {Path({Node(0, 0), Node(300000, 0)})}});
  // The index here counts from 0 but the message counts shapes from 1, hence "shape 2".
  far.Shape[1].Name = "banner";
  std::string failure;
  EXPECT_FALSE(ConvertStoreToChains(far, chains, &failure));
  EXPECT_TRUE(chains.Empty());
  // What failed and where, for the user.
  EXPECT_EQ(failure,
            "shape 2 'banner': the point (300000, 0) mm lies beyond the 214748 mm from the "
            "origin that the time tool measures");
}

TEST(MeasureChains, CoincidingEndAndStartAddNoTravel) {
  const auto e =
      Estimate(Store({{Path({Node(0, 0), Node(10, 0)})}, {Path({Node(10, 0), Node(10, 10)})}}));
  EXPECT_EQ(e.UpTime, 0.0);
  const auto gap =
      Estimate(Store({{Path({Node(0, 0), Node(10, 0)})}, {Path({Node(40, 40), Node(10, 10)})}}));
  // Travel runs from the end of one chain to the start of the next: (10, 0) to (40, 40) is 30 by
  // 40, so 50 mm.
  EXPECT_DOUBLE_EQ(gap.UpTime, 50 / MoveSpeed(50));
}

TEST(MeasureChains, ClosedRectangleAddsFourCornersOfAboutNinetyDegrees) {
  const auto e = Estimate(Store({{Rectangle(0, 0, 20, 10)}}));
  // Directions 0, 1.57, 3.14 and -1.57 in degrees of π = 3.14159265358.
  const double right = Degrees(1.57);
  const double up_to_left = Degrees(3.14) - Degrees(1.57);
  // From left (3.14) to down (-1.57) the plain difference is negative, so a full turn is added:
  // -89.95 + 360 - 179.91 = 90.14 degrees. The other three corners are 89.95 each, and together
  // they make the full 360.
  const double left_to_down = Degrees(-1.57) + 360 - Degrees(3.14);
  EXPECT_LT(right, 90.0);
  EXPECT_DOUBLE_EQ(e.CornerTime, CornerSeconds(right) + CornerSeconds(up_to_left) +
                                     CornerSeconds(left_to_down) + CornerSeconds(right));
  EXPECT_NEAR(e.CornerTime, 4 * 0.03, 1e-4);
}

TEST(MeasureChains, OpenPathsJoinTheirLastSegmentToTheirFirst) {
  EXPECT_EQ(Estimate(Store({{Path({Node(0, 0), Node(10, 5)})}})).CornerTime, 0.0);
  const auto l = Estimate(Store({{Path({Node(0, 0), Node(10, 0), Node(10, 10)})}}));
  // The second corner is the one from the last segment, going up, back to the first, going right.
  // It counts although the path is open.
  EXPECT_DOUBLE_EQ(l.CornerTime, 2 * CornerSeconds(Degrees(1.57)));
  // One curved segment: from its end tangent (up) back to its start tangent (right).
  const auto curve =
      Estimate(Store({{Path({Node(0, 0, 0, 0, 10, 0), Node(20, 20, 20, 10, 20, 20)})}}));
  EXPECT_DOUBLE_EQ(curve.CornerTime, CornerSeconds(Degrees(1.57)));
}

TEST(MeasureChains, StraightSegmentsCutAtTheStraightSpeed) {
  const auto e = Estimate(Store({{Path({Node(0, 0), Node(30, 40)})}}));
  // The added 1e-20 is far below the last digit of a double near 50, so it makes a difference only
  // for a length of zero.
  const double length = BezierLength({0, 0}, {0, 0}, {30, 40}, {30, 40}, 32) + 1e-20;
  EXPECT_DOUBLE_EQ(e.DownTime, 10 * *LineTenthTime(length));
}

TEST(MeasureChains, CurvesOfAtMostPointTwoMillimetresDoNotTurn) {
  // 0.2 mm or less: every tenth counts as straight, and the straight speed of
  // so short a cut is the slower one.
  const TMmPoint p0{0, 0}, p1{0.05, 0.05}, p2{0.1, 0.05}, p3{0.15, 0};
  const double length = BezierLength(p0, p1, p2, p3, 32) + 1e-20;
  // Guards the premise of the test. The control polygon is about 0.191 mm long and the curve
  // cannot be longer, so it stays under the limit.
  ASSERT_LE(length, 0.2);
  const auto e =
      Estimate(Store({{Path({Node(0, 0, 0, 0, 0.05, 0.05), Node(0.15, 0, 0.1, 0.05, 0.15, 0)})}}));
  EXPECT_DOUBLE_EQ(e.DownTime, 10 * *LineTenthTime(length));
}

TEST(MeasureChains, ACircleUnderOneMillimetreIsCutAtTwentyMillimetresPerSecond) {
  const auto e = Estimate(Store({{Circle(5, 5, 0.4)}}));
  TChainList chains;
  ASSERT_TRUE(ConvertStoreToChains(Store({{Circle(5, 5, 0.4)}}), chains));
  double expected = 0;
  for (int k = 0; k < 4; ++k) {
    // The lengths are taken from the converted integer points, because the truncated coordinates
    // are what the walk measures.
    const auto p = [&](int i) { return ChainPointMm(chains[1].Node[3 * k + i]); };
    const double length = BezierLength(p(0), p(1), p(2), p(3), 32) + 1e-20;
    // At a diameter of 0.8 mm the curve speed is 20 mm/s. The straight time must be the shorter
    // one here, otherwise it would not be the curve limit that decides the result.
    ASSERT_LT(*LineTenthTime(length), length / 10 / 20);
    for (int i = 0; i < 10; ++i) expected += length / 10 / 20;
  }
  EXPECT_NEAR(e.DownTime, expected, 1e-15);
}

TEST(MeasureChains, MixedArtworkMatchesAReferenceComputation) {
  // Reference values from an independent implementation of the same rules.
  const TShapeData store =
      Store({{Path({Node(10, 10, 10, 10, 20, 30), Node(40, 10, 30, -10, 40, 10), Node(40, 50)})},
             {Circle(100, 20, 3), Rectangle(0, 0, 7.5, 3.25)}});
  // T adds up as 1.2 * 0.526172 for travel, 0.9 * 1.148286 for cutting, 300 / 350 * 0.137680 for
  // corners and 3 * 0.12 for lifts, which is 2.142876. Less travel and lifts, 1.151469 remains, or
  // 53.7 % of T, cut to 53.
  const auto e = Estimate(store, {1.2, 0.9, 300, 120, 200});
  EXPECT_EQ(e.ChainCount, 3);
  EXPECT_DOUBLE_EQ(e.UpTime, 0.526172304378033);
  EXPECT_DOUBLE_EQ(e.DownTime, 1.1482864447015344);
  EXPECT_DOUBLE_EQ(e.CornerTime, 0.13767961667513326);
  EXPECT_DOUBLE_EQ(e.T, 2.142875665492278);
  EXPECT_EQ(e.Seconds, 2);
  EXPECT_EQ(e.DownShare, 53);
}

TEST(MeasureChains, KnifeOffsetAndLiftTimeOfZeroDropTheirTerms) {
  // The outlines total 1000 mm, which takes over two seconds even near 400 mm/s. A shorter job
  // would have T raised to one second, and the sums below would not hold.
  const TShapeData store = Store({{Rectangle(0, 0, 200, 100)}, {Rectangle(300, 0, 400, 100)}});
  const auto e = Estimate(store, {1.0, 1.0, 0.0, 0.0, 200});
  // The corner time is still reported when its weight is zero; it just does not enter T.
  EXPECT_GT(e.CornerTime, 0.0);
  EXPECT_EQ(e.T, e.UpTime + e.DownTime);
  const auto d = Estimate(store);
  EXPECT_DOUBLE_EQ(d.T, d.UpTime + d.DownTime + d.CornerTime + 2 * 0.15);
}

TEST(MeasureChains, UnderOneSecondCountsAsOneWhileTheSplitStaysZero) {
  const auto e = Estimate(Store({{Path({Node(0, 0), Node(1, 0)})}}));
  EXPECT_LT(e.UpTime + e.DownTime + 0.15, 1.0);
  EXPECT_EQ(e.T, 1.0);
  EXPECT_EQ(e.Hours, 0);
  EXPECT_EQ(e.Minutes, 0);
  // The split comes from the sum before it is raised to one second, so it shows 0 while T is 1.
  // The share uses the raised T: (1 - 0.15) / 1 = 85 %.
  EXPECT_EQ(e.Seconds, 0);
  // The share is taken of the one second.
  EXPECT_EQ(e.DownShare, 85);
}

TEST(MeasureChains, SplitsTheTotalIntoHoursMinutesAndSeconds) {
  // Only the lift time counts: 3725.4 s for the one path.
  const auto e = Estimate(Store({{Path({Node(0, 0), Node(1, 0)})}}), {0, 0, 0, 3725400, 0});
  EXPECT_NEAR(e.T, 3725.4, 1e-9);
  // 3725.4 s is 3600 + 2 * 60 + 5.4, and the remaining 0.4 s is dropped from the split.
  EXPECT_EQ(e.Hours, 1);
  EXPECT_EQ(e.Minutes, 2);
  EXPECT_EQ(e.Seconds, 5);
  EXPECT_EQ(e.DownShare, 0);
}

TEST(MeasureChains, AStopEndsAfterTheChainWithTheLiftsOfAllChains) {
  const TShapeData store = Store({{Path({Node(0, 0), Node(100, 0)})},
                                  {Path({Node(140, 0), Node(240, 0)})},
                                  {Path({Node(300, 0), Node(400, 0)})}});
  std::vector<int32_t> positions;
  TMeasureHooks hooks;
  hooks.Progress = [&](int32_t p) { positions.push_back(p); };
  // The request becomes true once the second position has been reported, so the third chain is
  // never measured, though its lift is still in T.
  hooks.StopRequested = [&] { return positions.size() == 2; };
  const auto e = Estimate(store, {}, hooks);
  EXPECT_TRUE(e.Stopped);
  EXPECT_EQ(e.ChainsDone, 2);
  EXPECT_THAT(positions, testing::ElementsAre(33, 66));
  EXPECT_DOUBLE_EQ(e.T, e.UpTime + e.DownTime + e.CornerTime + 3 * 0.15);
  // The single journey made is the 40 mm from x = 100 to x = 140; the one to x = 300 belongs to
  // the unmeasured chain.
  EXPECT_DOUBLE_EQ(e.UpTime, 40 / MoveSpeed(40));
  EXPECT_GT(e.T, 1.0);
}

TEST(MeasureChains, ProgressIsReportedOncePerWholePercent) {
  std::vector<std::vector<TSbpData>> shapes;
  for (int i = 0; i < 250; ++i) shapes.push_back({Path({Node(i, 0), Node(i, 1)})});
  std::vector<int32_t> positions;
  TMeasureHooks hooks;
  hooks.Progress = [&](int32_t p) { positions.push_back(p); };
  const auto e = Estimate(Store(std::move(shapes)), {}, hooks);
  EXPECT_FALSE(e.Stopped);
  EXPECT_EQ(e.ChainsDone, 250);
  // With 250 chains each is 0.4 %, so most steps repeat a percentage and stay silent. The first
  // two chains give 0, which is not reported; the third gives 1.2, reported as 1.
  ASSERT_EQ(positions.size(), 100u);
  for (size_t i = 0; i < positions.size(); ++i)
    EXPECT_EQ(positions[i], static_cast<int32_t>(i + 1));
}

TEST(MeasureChains, AnErrorInAHookEndsTheWalkWithTheCompletedChains) {
  const TShapeData store =
      Store({{Path({Node(0, 0), Node(500, 0)})}, {Path({Node(500, 0), Node(900, 0)})}});
  TMeasureHooks hooks;
  hooks.Progress = [](int32_t p) {
    // With two chains, 50 is reported after the first. The exception must not leave the measuring:
    // the result keeps that chain's times, and Stopped stays false because nobody asked to stop.
    if (p == 50) throw std::runtime_error("window gone");
  };
  const auto e = Estimate(store, {}, hooks);
  EXPECT_FALSE(e.Stopped);
  EXPECT_EQ(e.ChainsDone, 1);
  const auto first_only = Estimate(Store({{Path({Node(0, 0), Node(500, 0)})}}));
  EXPECT_DOUBLE_EQ(e.DownTime, first_only.DownTime);
  EXPECT_DOUBLE_EQ(e.T, first_only.T + 0.15);  // both lifts count from the first chain
}

// The walk that makes each chain as it reaches it against the list: the same
// estimate to the bit, the same check outcome, the same stops and progress.
TEST(MeasureStore, GivesWhatTheListOfChainsGives) {
  std::vector<std::vector<TSbpData>> many;
  for (int i = 0; i < 120; ++i) {
    // The radii run from 0.4 to 4.4, so the circles reach different rows of the tight-curve table.
    // The empty path in each shape checks that both walks skip it when counting.
    many.push_back({Path({}), Circle(i * 3.5, i % 7, 0.4 + i % 5), Rectangle(i, 1, i + 2, 3.7)});
  }
  const TShapeData stores[] = {
      Store({{Rectangle(0, 0, 10, 5), Path({})}, {}, {Circle(20, 3, 2), Path({Node(1, 1)})}}),
      Store(std::move(many)),
      Store({{}, {Path({})}}),
      Store({{Rectangle(0, 0, 1, 1)}, {Path({Node(0, 0), Node(300000, 0)})}}),
  };
  TTimeParameters parameters;
  // The default corner weight is 1 in T, so another value is needed to show that both walks apply
  // it.
  parameters.etOFF = 250;
  for (const TShapeData& store : stores) {
    TChainList chains;
    const bool converted = ConvertStoreToChains(store, chains);
    // Starting at -1 shows whether the check writes the count at all: for the stores that fail it
    // must become 0, the size of the emptied list.
    int32_t count = -1;
    ASSERT_EQ(CheckStoreForChains(store, count), converted);
    EXPECT_EQ(count, chains.Count());
    if (!converted) continue;
    for (const int stop_after : {0, 3}) {
      std::vector<int32_t> listed_positions;
      std::vector<int32_t> store_positions;
      TMeasureHooks listed_hooks;
      listed_hooks.Progress = [&](int32_t p) { listed_positions.push_back(p); };
      // Each walk has its own position list and a stop hook that looks at that list alone. The
      // walks stop at the same chain only if they report progress and ask for a stop at the same
      // moments.
      listed_hooks.StopRequested = [&] { return listed_positions.size() == size_t(stop_after); };
      TMeasureHooks store_hooks;
      store_hooks.Progress = [&](int32_t p) { store_positions.push_back(p); };
      store_hooks.StopRequested = [&] { return store_positions.size() == size_t(stop_after); };
      const TTimeEstimate want = MeasureChains(chains, parameters, listed_hooks);
      const TTimeEstimate got = MeasureStore(store, count, parameters, store_hooks);
      // Exact equality requires both walks to add the same terms in the same order, since another
      // order of summation could round differently.
      EXPECT_EQ(got.T, want.T);
      EXPECT_EQ(got.UpTime, want.UpTime);
      EXPECT_EQ(got.DownTime, want.DownTime);
      EXPECT_EQ(got.CornerTime, want.CornerTime);
      EXPECT_EQ(got.ChainsDone, want.ChainsDone);
      EXPECT_EQ(got.ChainCount, want.ChainCount);
      EXPECT_EQ(got.DownShare, want.DownShare);
      EXPECT_EQ(got.Stopped, want.Stopped);
      EXPECT_EQ(store_positions, listed_positions);
    }
  }
}

}  // namespace
}  // namespace norv::timing
