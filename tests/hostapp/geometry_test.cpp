/*
 * Checks curve bounds, curve length and affine maps against values found by hand or by a second
 * method. A node lists its anchor, left handle and right handle; a segment leaves along the right
 * handle and arrives along the next node's left one. The bool argument tells whether the last node
 * is joined back to the first.
 */
#include "hostapp/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace norv::hostapp {
namespace {

TEST(GeometryTest, CurveBoundsIncludeTheBulgeOfASegment) {
  // A symmetric arch from (0,0) to (100,0) with handles at height 100 peaks at 75.
  const std::vector<BezierNode> nodes = {{{0, 0}, {0, 0}, {0, 100}},
                                         {{100, 0}, {100, 100}, {100, 0}}};
  // At t = 1/2 the two handles weigh 3/8 each, giving 37.5 + 37.5 = 75; a box around the handles
  // would wrongly reach 100.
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
  EXPECT_NEAR(CurveLength(square, false), 30, 1e-9);
  EXPECT_NEAR(CurveLength(square, true), 40, 1e-9);
  // The handle length with which one cubic follows a quarter circle of radius 100.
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

TEST(GeometryTest, AffineCompositionAppliesTheFirstMapFirst) {
  const Affine scale = Affine::Scale(2, 3);
  const Affine move = Affine::Translate(10, 20);
  // Scaling gives (2, 3) and moving then gives (12, 23); the opposite order would give (22, 63).
  const HostPoint p = move.After(scale).Apply({1, 1});
  EXPECT_DOUBLE_EQ(p.x, 12);
  EXPECT_DOUBLE_EQ(p.y, 23);
}

}  // namespace
}  // namespace norv::hostapp
