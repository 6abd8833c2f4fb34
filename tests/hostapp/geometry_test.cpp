/*
 * Checks curve bounds, curve length and affine maps against answers worked out apart from the code
 * under test. Simple shapes have known results, a quarter circle is measured against a fine
 * polyline, and random curves are summed by a second copy of the quadrature that must agree to the
 * last bit, so a change to the rule or its summing order must be made here too. Nodes are written
 * anchor, left handle, right handle.
 */
#include "hostapp/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "hostapp/page_items.h"

namespace norv::hostapp {
namespace {

TEST(GeometryTest, CurveBoundsIncludeTheBulgeOfASegment) {
  // A symmetric arch from (0,0) to (100,0) with handles at height 100 peaks at 75.
  const std::vector<BezierNode> nodes = {{{0, 0}, {0, 0}, {0, 100}},
                                         {{100, 0}, {100, 100}, {100, 0}}};
  const HostRect r = CurveBounds(nodes, false);
  EXPECT_DOUBLE_EQ(r.left, 0);
  EXPECT_DOUBLE_EQ(r.right, 100);
  EXPECT_DOUBLE_EQ(r.bottom, 0);
  EXPECT_NEAR(r.top, 75, 1e-12);
}

TEST(GeometryTest, LengthOfLinesAndOfAQuarterCircle) {
  const std::vector<BezierNode> square = {{{0, 0}, {0, 0}, {0, 0}},
                                          {{10, 0}, {10, 0}, {10, 0}},
                                          {{10, 10}, {10, 10}, {10, 10}},
                                          {{0, 10}, {0, 10}, {0, 10}}};
  // Handles on their anchors make straight sides. Open, the four nodes give three sides of 10;
  // closing adds the side from (0,10) back to (0,0).
  EXPECT_NEAR(CurveLength(square, false), 30, 1e-9);
  EXPECT_NEAR(CurveLength(square, true), 40, 1e-9);
  // The usual handle length for a quarter circle, 4/3 · (√2 − 1) times the radius of 100.
  const double k = 0.5522847498307936 * 100;
  const std::vector<BezierNode> quarter = {{{100, 0}, {100, 0}, {100, k}},
                                           {{0, 100}, {k, 100}, {0, 100}}};
  // Oracle: the same cubic as a fine polyline (the cubic is a little longer than the arc).
  double polyline = 0;
  auto at = [k](double t) {
    const double u = 1 - t;
    return HostPoint{u * u * u * 100 + 3 * u * u * t * 100 + 3 * u * t * t * k,
                     3 * u * u * t * k + 3 * u * t * t * 100 + t * t * t * 100};
  };
  constexpr int kSteps = 200000;
  for (int i = 0; i < kSteps; ++i) {
    const HostPoint a = at(double(i) / kSteps), b = at(double(i + 1) / kSteps);
    polyline += std::hypot(b.x - a.x, b.y - a.y);
  }
  EXPECT_NEAR(CurveLength(quarter, false), polyline, 1e-6);
  EXPECT_NEAR(CurveLength(quarter, false), std::numbers::pi * 50, 0.03);
}

// The plain quadrature, one running total over every segment in order: the
// length read in place (a path item's) and from a node list give its bits.
TEST(GeometryTest, LengthIsThePlainRunningSumBitForBit) {
  std::mt19937 random(0x1E46);
  std::uniform_real_distribution<double> coordinate(-500, 500);
  const double kNodes[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                            0.9061798459386640};
  const double kWeights[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                              0.4786286704993665, 0.2369268850561891};
  for (int trial = 0; trial < 40; ++trial) {
    // Counts run from 1 to 6. One node has no segment, so its expected length stays 0.
    std::vector<BezierNode> nodes(1 + trial % 6);
    for (BezierNode& n : nodes) {
      n = {{coordinate(random), coordinate(random)},
           {coordinate(random), coordinate(random)},
           {coordinate(random), coordinate(random)}};
    }
    const bool closed = trial % 2 == 1;
    double want = 0;
    const size_t n = nodes.size();
    for (size_t i = 0; n >= 2 && i < (closed ? n : n - 1); ++i) {
      const HostPoint p0 = nodes[i].anchor, p1 = nodes[i].right;
      const HostPoint p2 = nodes[(i + 1) % n].left, p3 = nodes[(i + 1) % n].anchor;
      for (int piece = 0; piece < 16; ++piece) {
        const double t0 = double(piece) / 16, half = 0.5 / 16;
        for (int k = 0; k < 5; ++k) {
          // Moves a quadrature node from [-1, 1] into this sixteenth: in piece 0 the middle node
          // 0.0 lands on t = 1/32. The weights add up to 2, hence the factor half.
          const double t = t0 + half * (kNodes[k] + 1.0), u = 1.0 - t;
          const double dx =
              3 * u * u * (p1.x - p0.x) + 6 * u * t * (p2.x - p1.x) + 3 * t * t * (p3.x - p2.x);
          const double dy =
              3 * u * u * (p1.y - p0.y) + 6 * u * t * (p2.y - p1.y) + 3 * t * t * (p3.y - p2.y);
          // Floating-point addition depends on its order, so a subtotal per piece or segment could
          // change the last bits and fail the exact comparisons below.
          want += half * kWeights[k] * std::hypot(dx, dy);
        }
      }
    }
    EXPECT_EQ(CurveLength(nodes, closed), want) << trial;
    PathItem path;
    path.SetNodes(nodes);
    path.closed = closed;
    EXPECT_EQ(path.Length(), want) << trial;
  }
}

TEST(GeometryTest, AffineCompositionAppliesTheFirstMapFirst) {
  const Affine scale = Affine::Scale(2, 3);
  const Affine move = Affine::Translate(10, 20);
  // Scaling takes (1,1) to (2,3) and the move to (12,23); the other order would give (22,63).
  const HostPoint p = move.After(scale).Apply({1, 1});
  EXPECT_DOUBLE_EQ(p.x, 12);
  EXPECT_DOUBLE_EQ(p.y, 23);
}

}  // namespace
}  // namespace norv::hostapp
