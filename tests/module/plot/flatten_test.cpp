#include "module/plot/flatten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace norv {
namespace {

TPoint P(int32_t x, int32_t y) { return TPoint{x, y, false, 0}; }

TCMXRecords JobWith(std::vector<TPoint> nodes) {
  TCMXRecords job;
  job.Sbp.Append().Node = std::move(nodes);
  return job;
}

std::vector<std::pair<int32_t, int32_t>> Xy(const std::vector<TPoint>& points) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const auto& p : points) out.emplace_back(p.X, p.Y);
  return out;
}

TEST(FlattenRecords, StraightSegmentsGiveTheirAnchors) {
  auto job = JobWith({P(0, 0), P(0, 0), P(100, 0), P(100, 0), P(100, 0), P(100, 50), P(100, 50)});
  ASSERT_TRUE(FlattenRecords(job, {kRunRecursionLimit, 0.01, true}, -1));
  using V = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(Xy(job.Sbp[1].Point), (V{{0, 0}, {100, 0}, {100, 50}}));
  EXPECT_EQ(job.Sbp[1].BoundBox, (TCMXRect{0, 100, 0, 50}));
  EXPECT_DOUBLE_EQ(job.Sbp[1].Length, 0.015);
}

TEST(FlattenRecords, PreviewGivesThirtyTwoPointsPerCurve) {
  auto job = JobWith({P(0, 0), P(0, 500000), P(500000, 500000), P(500000, 0), P(600000, -100000),
                      P(700000, 100000), P(800000, 0)});
  ASSERT_TRUE(FlattenRecords(job, {kPreviewRecursionLimit, 0, false}, 1));
  const auto& pts = job.Sbp[1].Point;
  ASSERT_EQ(pts.size(), 1u + 33u + 33u);
  EXPECT_EQ(Xy({pts[33]}), Xy({P(500000, 0)}));
  EXPECT_EQ(Xy({pts.back()}), Xy({P(800000, 0)}));
}

TEST(FlattenRecords, RecursionLimitBoundsThePointsOfASegment) {
  auto job = JobWith({P(0, 0), P(0, 2000000000), P(2000000000, -2000000000), P(2000000000, 0)});
  ASSERT_TRUE(FlattenRecords(job, {kRunRecursionLimit, 0, false}, 1));
  EXPECT_LE(job.Sbp[1].Point.size(), 65536u + 2u);
  EXPECT_GT(job.Sbp[1].Point.size(), 1000u);
}

TEST(FlattenRecords, EmptyJobOrUnknownRecordFails) {
  TCMXRecords empty;
  EXPECT_FALSE(FlattenRecords(empty, {}, -1));
  auto job = JobWith({P(0, 0), P(0, 0), P(1, 1), P(1, 1)});
  EXPECT_FALSE(FlattenRecords(job, {}, 2));
}

// A point of the cubic at t, in job units.
std::pair<double, double> CubicAt(const std::vector<TPoint>& n, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * n[0].X + b * n[1].X + c * n[2].X + d * n[3].X,
          a * n[0].Y + b * n[1].Y + c * n[2].Y + d * n[3].Y};
}

double DistanceToPolyline(std::pair<double, double> q, const std::vector<TPoint>& poly) {
  double best = 1e300;
  for (size_t i = 1; i < poly.size(); ++i) {
    const double ax = poly[i - 1].X, ay = poly[i - 1].Y, bx = poly[i].X, by = poly[i].Y;
    const double dx = bx - ax, dy = by - ay;
    const double l = dx * dx + dy * dy;
    double t = l == 0 ? 0 : ((q.first - ax) * dx + (q.second - ay) * dy) / l;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(q.first - (ax + t * dx), q.second - (ay + t * dy)));
  }
  return best;
}

TEST(FlattenRecords, PolylineStaysWithinTheTolerance) {
  std::mt19937 random(0x5EED1234);
  std::uniform_int_distribution<int32_t> coord(-1000000, 1000000);  // ±100 mm
  for (double q : {0.025, 0.1, 1.0}) {
    for (int trial = 0; trial < 40; ++trial) {
      std::vector<TPoint> nodes;
      for (int k = 0; k < 4; ++k) nodes.push_back(P(coord(random), coord(random)));
      auto job = JobWith(nodes);
      ASSERT_TRUE(FlattenRecords(job, {kRunRecursionLimit, q * q, false}, 1));
      double worst = 0;
      for (int s = 0; s <= 400; ++s) {
        worst = std::max(worst, DistanceToPolyline(CubicAt(nodes, s / 400.0), job.Sbp[1].Point));
      }
      // In job units; a few units of slack for the integer midpoints.
      EXPECT_LE(worst, q * 10000 + 5) << "q " << q << " trial " << trial;
    }
  }
}

std::vector<TPoint> Line(int count) {
  std::vector<TPoint> pts;
  for (int i = 0; i < count; ++i) pts.push_back(P(i * 10000, 0));
  return pts;
}

TEST(SimplifyRecord, CollinearRunsKeepTheSecondToLastPoint) {
  using V = std::vector<std::pair<int32_t, int32_t>>;
  TCMXOneRecord r;
  r.Point = Line(2);
  SimplifyRecord(r, 0.0025);
  EXPECT_EQ(r.PointCount(), 2);
  r.Point = Line(3);
  SimplifyRecord(r, 0.0025);
  EXPECT_EQ(r.PointCount(), 3);
  r.Point = Line(4);
  SimplifyRecord(r, 0.0025);
  EXPECT_EQ(Xy(r.Point), (V{{0, 0}, {20000, 0}, {30000, 0}}));
}

TEST(SimplifyRecord, TheDirectionLineOfEachAnchorDecides) {
  // q = 0.1 mm gives a bound of 0.005 mm. From (0,0) the direction line runs
  // through the raised second point and misses (2,0) by 8 µm, so the second
  // point becomes the anchor; from there (3,0) is within bound of its line but
  // (4,0) is not, so (2,0) goes.
  using V = std::vector<std::pair<int32_t, int32_t>>;
  TCMXOneRecord r;
  r.Point = {P(0, 0), P(10000, 40), P(20000, 0), P(30000, 0), P(40000, 0), P(50000, 0)};
  SimplifyRecord(r, 0.01);
  EXPECT_EQ(Xy(r.Point), (V{{0, 0}, {10000, 40}, {30000, 0}, {40000, 0}, {50000, 0}}));
  r.Point = {P(0, 0), P(10000, 60), P(20000, 0), P(30000, 0)};
  SimplifyRecord(r, 0.01);
  EXPECT_EQ(r.PointCount(), 4);
}

TEST(LineDistanceSq, MeasuresFromTheLineAndIsZeroForAPointLine) {
  EXPECT_DOUBLE_EQ(LineDistanceSq({0, 0}, {10, 0}, {5, 3}), 9.0);
  EXPECT_EQ(LineDistanceSq({1, 1}, {1, 1}, {5, 3}), 0.0);
}

}  // namespace
}  // namespace norv
