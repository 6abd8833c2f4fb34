/*
 * Checks how chains of cubic curves become polylines, how those polylines are thinned and how
 * preview bounds are measured without keeping points. A record's Node list holds a start anchor,
 * then two controls and an end anchor per segment; FlattenRecords turns it into Point, BoundBox
 * and Length, and SimplifyRecord shortens Point. Coordinates are 32-bit job units, 10000 to the
 * millimetre, while tolerances are passed in square millimetres. Small hand-made jobs fix exact
 * results and failures. Seeded random jobs run through both the module and the reference code in
 * the plain namespace, and the two must agree point for point.
 */
#include "module/plot/flatten.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace norv {
namespace {

TPoint P(int32_t x, int32_t y) {
  return TPoint{x, y, false, 0};
}

// The nodes land in the job's first record, which is Sbp[1] because records are numbered from 1.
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
  // Both controls of each segment sit on its anchors, which marks it as straight, so no points
  // appear between the anchors. The sides are 100 and 50 units long, and 150 / 10000 gives the
  // expected length of 0.015 mm.
  auto job = JobWith({P(0, 0), P(0, 0), P(100, 0), P(100, 0), P(100, 0), P(100, 50), P(100, 50)});
  // The settings are the recursion limit, the squared tolerance and whether to compute the length.
  // The last argument is a record number, or -1 for the whole job.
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
  // One start point, then 32 midpoints and the end anchor for each curve. The first curve's end
  // anchor is therefore at index 33. With a tolerance of 0 the curves here are split all the way
  // to the limit.
  ASSERT_EQ(pts.size(), 1u + 33u + 33u);
  EXPECT_EQ(Xy({pts[33]}), Xy({P(500000, 0)}));
  EXPECT_EQ(Xy({pts.back()}), Xy({P(800000, 0)}));
}

TEST(FlattenRecords, RecursionLimitBoundsThePointsOfASegment) {
  // Neighbouring Y values differ by up to 4000000000, more than 32 bits can hold, so this also
  // fails if differences or midpoint sums are formed in 32-bit arithmetic.
  auto job = JobWith({P(0, 0), P(0, 2000000000), P(2000000000, -2000000000), P(2000000000, 0)});
  ASSERT_TRUE(FlattenRecords(job, {kRunRecursionLimit, 0, false}, 1));
  // The ceiling is 2^16 midpoints for the one segment plus its two anchors.
  EXPECT_LE(job.Sbp[1].Point.size(), 65536u + 2u);
  EXPECT_GT(job.Sbp[1].Point.size(), 1000u);
}

TEST(FlattenRecords, EmptyJobOrUnknownRecordFails) {
  TCMXRecords empty;
  EXPECT_FALSE(FlattenRecords(empty, {}, -1));
  // The nodes form a valid straight segment, so the failure can only come from asking for record 2
  // in a job with one record.
  auto job = JobWith({P(0, 0), P(0, 0), P(1, 1), P(1, 1)});
  EXPECT_FALSE(FlattenRecords(job, {}, 2));
}

// A point of the cubic at t, in job units.
std::pair<double, double> CubicAt(const std::vector<TPoint>& n, double t) {
  // The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. Working in double
  // keeps the reference curve free of the integer rounding that the flattening has.
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * n[0].X + b * n[1].X + c * n[2].X + d * n[3].X,
          a * n[0].Y + b * n[1].Y + c * n[2].Y + d * n[3].Y};
}

// Projects the point on each side of the polyline and keeps the smallest distance. A polyline of
// fewer than two points has no side and gives 1e300, which fails any tolerance check.
double DistanceToPolyline(std::pair<double, double> q, const std::vector<TPoint>& poly) {
  double best = 1e300;
  for (size_t i = 1; i < poly.size(); ++i) {
    const double ax = poly[i - 1].X, ay = poly[i - 1].Y, bx = poly[i].X, by = poly[i].Y;
    const double dx = bx - ax, dy = by - ay;
    const double l = dx * dx + dy * dy;
    // A side between two equal points would divide 0 by 0, so its start point is used instead. The
    // clamp then keeps the nearest spot between the side's ends rather than on its extension.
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
      // The tolerance is passed squared: q is in millimetres, so 0.025 goes in as 0.000625 and
      // allows 250 + 5 job units of deviation below.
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
  // The scan stops when it reaches the second-to-last point and drops only what lies between the
  // anchor and that point. Four points lose index 1, while three have nothing in between to lose.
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
  // Raised to 60 units, the second point throws both direction lines off: (2,0) is missed by 12 µm
  // from the first anchor and (3,0) by 6 µm from the second. Both exceed 5 µm, so all four points
  // stay.
  r.Point = {P(0, 0), P(10000, 60), P(20000, 0), P(30000, 0)};
  SimplifyRecord(r, 0.01);
  EXPECT_EQ(r.PointCount(), 4);
}

// The subdivision and the thinning in their plain form, as the steps read:
// 32-bit points, every flatness test computed with its divisions, a keep flag
// per point.
namespace plain {

// Keeps a reference to the settings, which must outlive it, and collects into out without clearing
// it, so each path needs a new instance.
struct Flattener {
  const FlattenSettings& settings;
  std::vector<TPoint> out;

  // The sum is formed in 64 bits because two coordinates near 2000000000 overflow 32. The division
  // truncates toward zero, so -3 and 0 give -1; the module must round the same way at every level
  // for the points to match.
  static TPoint Mid(const TPoint& a, const TPoint& b) {
    return P(static_cast<int32_t>((static_cast<int64_t>(a.X) + b.X) / 2),
             static_cast<int32_t>((static_cast<int64_t>(a.Y) + b.Y) / 2));
  }

  // Splits the curve at its middle by repeated halving; p1234 is the point on the curve where the
  // halves meet. Only such midpoints are added here, since Flatten adds the anchors.
  void Subdivide(TPoint p1, TPoint c1, TPoint c2, TPoint p4, int depth) {
    const TPoint p12 = Mid(p1, c1), p23 = Mid(c1, c2), p34 = Mid(c2, p4);
    const TPoint p123 = Mid(p12, p23), p234 = Mid(p23, p34), p1234 = Mid(p123, p234);
    // A limit of L allows at most 2^(L+1) points per segment: with L = 1, the four pieces at depth
    // 2 each add one.
    if (depth > settings.RecursionLimit) {
      out.push_back(p1234);
      return;
    }
    // The whole curve is split before any flatness test, so a segment that is not straight is
    // never judged by its outer control polygon alone.
    if (depth > 0) {
      const double dx = (static_cast<double>(p4.X) - p1.X) / 10000;
      const double dy = (static_cast<double>(p4.Y) - p1.Y) / 10000;
      // The cross product equals the control's distance from the chord times the chord's length.
      // Comparing squares against tol * l therefore needs no root: for a 10 mm chord and controls
      // 0.04 mm off, d2 + d3 is 0.8, and 0.64 passes against 0.01 * 100 = 1.
      const double d2 = std::fabs((static_cast<double>(c1.X) - p4.X) / 10000 * dy -
                                  (static_cast<double>(c1.Y) - p4.Y) / 10000 * dx);
      const double d3 = std::fabs((static_cast<double>(c2.X) - p4.X) / 10000 * dy -
                                  (static_cast<double>(c2.Y) - p4.Y) / 10000 * dx);
      const double l = dx * dx + dy * dy;
      const double tol = settings.ToleranceSq;
      if (d2 > kCollinearEpsilon && d3 > kCollinearEpsilon) {
        // A tolerance of 0 can never pass here, so such a curve is split on until the recursion
        // limit or the collinear case ends it.
        if (tol * l >= (d2 + d3) * (d2 + d3)) return out.push_back(p1234);
      } else if (d2 > kCollinearEpsilon && tol * l >= d2 * d2) {
        return out.push_back(p1234);
      } else if (d3 > kCollinearEpsilon && tol * l >= d3 * d3) {
        return out.push_back(p1234);
      } else if (d2 < kCollinearEpsilon && d3 < kCollinearEpsilon) {
        // Both controls lie on the chord's line, or the piece's ends coincide and make both
        // products 0. Past depth 5 such a piece adds nothing, which keeps flat stretches from
        // filling the path with points.
        if (depth > 5) return;
        const double kx = p1234.X - (static_cast<double>(p1.X) + p4.X) / 2;
        const double ky = p1234.Y - (static_cast<double>(p1.Y) + p4.Y) / 2;
        if (tol >= kx * kx + ky * ky) return out.push_back(p1234);
      }
    }
    // The first half must be finished before the second, because points are appended in path order
    // and never sorted.
    Subdivide(p1, p12, p123, p1234, depth + 1);
    Subdivide(p1234, p234, p34, p4, depth + 1);
  }

  // Needs at least one node, as node[0] is read unchecked. Controls left over after the last full
  // group of three are ignored: 8 nodes still give two segments.
  std::vector<TPoint> Flatten(const std::vector<TPoint>& node) {
    out.push_back(node[0]);
    for (size_t i = 0; i + 3 < node.size(); i += 3) {
      const TPoint &p1 = node[i], &c1 = node[i + 1], &c2 = node[i + 2], &p4 = node[i + 3];
      // Both controls must sit on their anchors for the segment to count as straight; with only
      // one there, it is still subdivided.
      if (p1.X != c1.X || p1.Y != c1.Y || c2.X != p4.X || c2.Y != p4.Y)
        Subdivide(p1, c1, c2, p4, 0);
      out.push_back(p4);
    }
    return out;
  }
};

// Walks from anchor j, testing later points against the line through j and j + 1, then testing the
// points in between against the line from j to the candidate. A failure ends the run at k, the
// last point that still fitted.
std::vector<TPoint> Simplify(const std::vector<TPoint>& points, double tolerance_sq) {
  const int64_t n = static_cast<int64_t>(points.size());
  if (n < 3) return points;
  // The distances compared are squared, so this is the square of q²/2: q = 0.1 mm gives 0.005 mm.
  const double bound = tolerance_sq * tolerance_sq / 4;
  std::vector<bool> keep(points.size(), true);
  const auto mm = [&](int64_t i) {
    return PointMm{points[static_cast<size_t>(i)].X / 10000.0,
                   points[static_cast<size_t>(i)].Y / 10000.0};
  };
  const auto drop = [&](int64_t from, int64_t to) {
    for (int64_t i = from; i <= to; ++i) keep[static_cast<size_t>(i)] = false;
  };
  int64_t j = 0;
  while (j < n - 2) {
    const PointMm a = mm(j), b = mm(j + 1);
    int64_t k = j + 1;
    while (k < n - 1) {
      const PointMm c = mm(k + 1);
      if (LineDistanceSq(a, b, c) > bound) {
        drop(j + 1, k - 1);
        // The increment after the inner loop makes k the next anchor. As k is at least j + 1, the
        // walk moves forward every time, even when the dropped range is empty.
        j = k - 1;
        break;
      }
      bool ended = false;
      for (int64_t m = j + 1; m <= k; ++m) {
        // Reaching n - 2 ends the run even when every point fits, which is why the last two points
        // survive.
        if (LineDistanceSq(a, c, mm(m)) > bound || k == n - 2) {
          drop(j + 1, k - 1);
          j = k - 1;
          ended = true;
          break;
        }
      }
      if (ended) break;
      ++k;
    }
    ++j;
  }
  keep.front() = keep.back() = true;
  std::vector<TPoint> kept;
  for (size_t i = 0; i < points.size(); ++i) {
    if (keep[i]) kept.push_back(points[i]);
  }
  return kept;
}

}  // namespace plain

// Control polygons of the kinds the flattening treats apart: all coordinates
// ≥ 0, some negative, straddling zero, far apart (differences beyond 31 bits),
// controls on the chord (flat), and curves a few units across.
std::vector<TPoint> RandomNodes(std::mt19937& random, int kind, int segments) {
  std::uniform_int_distribution<int32_t> wide(-2000000000, 2000000000);
  std::uniform_int_distribution<int32_t> small(-8, 8);
  std::uniform_int_distribution<int32_t> span(0, 2000000);
  std::uniform_int_distribution<int32_t> t(0, 10);
  std::vector<TPoint> nodes;
  TPoint at = P(span(random), span(random));
  if (kind == 1) at = P(-span(random), -span(random));
  nodes.push_back(at);
  for (int s = 0; s < segments; ++s) {
    // Reads the current anchor by reference, so for kind 5 each control and end point stays within
    // 8 units of the segment's start.
    const auto next = [&]() {
      switch (kind) {
        case 0:
          return P(span(random), span(random));
        case 1:
          return P(-span(random), -span(random));
        case 2:
          return P(span(random) - 1000000, span(random) - 1000000);
        case 3:
          return P(wide(random), wide(random));
        case 5:
          return P(at.X + small(random), at.Y + small(random));
        default:
          return P(span(random), span(random));
      }
    };
    TPoint c1 = next(), c2 = next(), p4 = next();
    if (kind == 4) {
      // On the line from the start to the end, at whole tenths.
      const int32_t dx = (p4.X - at.X) / 10, dy = (p4.Y - at.Y) / 10;
      c1 = P(at.X + dx * t(random), at.Y + dy * t(random) * (s % 2));
      c2 = P(at.X + dx * t(random), at.Y + dy * t(random) * (s % 2));
      // Even segments get a single Y for all four points, which puts both controls exactly on a
      // horizontal chord.
      if (s % 2 == 0) c1.Y = c2.Y = at.Y, p4.Y = at.Y;
    }
    if (s % 5 == 4) c1 = at;  // one control on its anchor
    nodes.push_back(c1);
    nodes.push_back(c2);
    nodes.push_back(p4);
    at = p4;
  }
  return nodes;
}

TEST(FlattenRecords, GivesThePlainSubdivisionsPoints) {
  std::mt19937 random(0xF1A7);
  const FlattenSettings settings[] = {{kPreviewRecursionLimit, 0, true},
                                      {kRunRecursionLimit, 0.025 * 0.025, false},
                                      {kRunRecursionLimit, 0.05 * 0.05, true},
                                      {kRunRecursionLimit, 0.5 * 0.5, false},
                                      {kRunRecursionLimit, 1.0, false},
                                      {1, 0.01, false},
                                      {8, 0, false}};
  for (int trial = 0; trial < 120; ++trial) {
    const int kind = trial % 6;
    // Six trials in a row share one setting while the kind changes, so 42 trials cover all pairs
    // of kind and setting and 120 go round more than twice.
    const FlattenSettings& s = settings[trial / 6 % 7];
    auto job = JobWith(RandomNodes(random, kind, kind == 3 ? 2 : 6));
    ASSERT_TRUE(FlattenRecords(job, s, 1));
    plain::Flattener reference{s, {}};
    const std::vector<TPoint> want = reference.Flatten(job.Sbp[1].Node);
    ASSERT_EQ(Xy(job.Sbp[1].Point), Xy(want)) << "trial " << trial;
    TCMXRect box = kEmptyJobRect;
    double length = 0;
    for (size_t i = 0; i < want.size(); ++i) {
      box = {std::min(box.Left, want[i].X), std::max(box.Right, want[i].X),
             std::min(box.Bottom, want[i].Y), std::max(box.Top, want[i].Y)};
      if (i > 0) {
        const double dx = (static_cast<double>(want[i].X) - want[i - 1].X) / 10000;
        const double dy = (static_cast<double>(want[i].Y) - want[i - 1].Y) / 10000;
        length += std::sqrt(dx * dx + dy * dy);
      }
    }
    EXPECT_EQ(job.Sbp[1].BoundBox, box) << "trial " << trial;
    // The lengths are compared exactly, not within a margin, so the module must add the same side
    // lengths in the same order as this loop.
    EXPECT_EQ(job.Sbp[1].Length, s.ComputeLength ? length : 0) << "trial " << trial;
  }
}

// The bounds-only preview flattening against the kept points' bounds, on
// every kind of random chain (negative coordinates included); a later run
// replaces the pending points and ComputePathRects keeps a pending record's
// bounds.
TEST(MeasurePreviewRecords, GivesTheBoundsOfThePreviewFlattening) {
  std::mt19937 random(0xB0B5);
  TCMXRecords measured;
  TCMXRecords flattened;
  for (int trial = 0; trial < 60; ++trial) {
    const int kind = trial % 6;
    std::vector<TPoint> nodes = RandomNodes(random, kind, kind == 3 ? 2 : 6);
    measured.Sbp.Append().Node = nodes;
    flattened.Sbp.Append().Node = std::move(nodes);
  }
  // Quarter arcs, handles within their anchors' box, on both sides of zero;
  // one handle just outside it.
  for (const int32_t o : {0, -3000000}) {
    const std::vector<TPoint> arcs = {P(o + 100000, o),         P(o + 100000, o + 55230),
                                      P(o + 55230, o + 100000), P(o, o + 100000),
                                      P(o - 55230, o + 100000), P(o - 100000, o + 55230),
                                      P(o - 100000, o),         P(o - 100001, o - 55230),
                                      P(o - 55230, o - 100000), P(o, o - 100000)};
    measured.Sbp.Append().Node = arcs;
    flattened.Sbp.Append().Node = arcs;
  }
  measured.Sbp.Append();  // no node: the empty bounds
  flattened.Sbp.Append();
  measured.Sbp[1].Point = {P(-5, -5)};  // what an earlier run left
  // The record without nodes does not make the run fail as long as the job has records.
  ASSERT_TRUE(FlattenRecords(flattened, {kPreviewRecursionLimit, 0, false}, -1));
  ComputePathRects(flattened);
  MeasurePreviewRecords(measured);
  // The measured records have no points to take a rectangle from, so this call must leave the one
  // already measured in place.
  ComputePathRects(measured);
  for (int32_t i = 1; i <= measured.SbpCount(); ++i) {
    const TCMXOneRecord& got = measured.Sbp[i];
    const TCMXOneRecord& want = flattened.Sbp[i];
    EXPECT_TRUE(got.PreviewPointsPending) << i;
    EXPECT_TRUE(got.Point.empty()) << i;
    EXPECT_EQ(got.BoundBox, want.BoundBox) << i;
    EXPECT_EQ(got.PointRect, want.PointRect) << i;
    EXPECT_EQ(got.Length, 0) << i;
  }
  // Flattening record 2 alone ends its pending state and leaves record 3 pending. The next
  // ComputePathRects must then read record 2's new single point but keep record 3's measured
  // rectangle.
  ASSERT_TRUE(FlattenRecords(measured, {kRunRecursionLimit, 0.01, false}, 2));
  EXPECT_FALSE(measured.Sbp[2].PreviewPointsPending);
  EXPECT_FALSE(measured.Sbp[2].Point.empty());
  measured.Sbp[2].Point = {P(7, 9)};
  ComputePathRects(measured);
  EXPECT_EQ(measured.Sbp[2].PointRect, (TCMXRect{7, 7, 9, 9}));
  EXPECT_EQ(measured.Sbp[3].PointRect, flattened.Sbp[3].PointRect);
}

TEST(SimplifyRecord, KeepsThePointsOfThePlainThinning) {
  std::mt19937 random(0x5111);
  std::uniform_int_distribution<int32_t> step(50, 3000);
  // The noise of up to 12 units lies on both sides of the smaller bounds: q²/2 is about 3 units
  // for q = 0.025 and 12.5 for q = 0.05.
  std::uniform_int_distribution<int32_t> wobble(-12, 12);
  std::uniform_int_distribution<int> kind(0, 5);
  for (int trial = 0; trial < 200; ++trial) {
    // Runs along gently turning lines with a little noise, repeated points,
    // straight stretches and sharp turns.
    std::vector<TPoint> points{P(0, 0)};
    double heading = 0;
    for (int i = 0; i < 80; ++i) {
      const int k = kind(random);
      if (k == 0) {
        // A repeated point can leave an anchor and its successor equal, so the direction line has
        // no direction.
        points.push_back(points.back());
        continue;
      }
      heading += k == 1 ? 1.2 : (k == 2 ? 0.0 : 0.02);
      const double len = step(random);
      const int32_t noise = k == 3 ? wobble(random) : 0;
      points.push_back(P(points.back().X + static_cast<int32_t>(len * std::cos(heading)) + noise,
                         points.back().Y + static_cast<int32_t>(len * std::sin(heading))));
    }
    const double q = std::vector<double>{0.025, 0.05, 0.1, 0.5, 1.0}[trial % 5];
    TCMXOneRecord r;
    r.Point = points;
    SimplifyRecord(r, q * q);
    ASSERT_EQ(Xy(r.Point), Xy(plain::Simplify(points, q * q))) << "trial " << trial;
  }
}

TEST(LineDistanceSq, MeasuresFromTheLineAndIsZeroForAPointLine) {
  EXPECT_DOUBLE_EQ(LineDistanceSq({0, 0}, {10, 0}, {5, 3}), 9.0);
  // With no direction to measure from, the distance counts as 0 instead of dividing by zero. In
  // the thinning, a repeated anchor point thus never ends a run through its direction line.
  EXPECT_EQ(LineDistanceSq({1, 1}, {1, 1}, {5, 3}), 0.0);
}

}  // namespace
}  // namespace norv
