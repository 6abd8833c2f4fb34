// The sorts and the first-point choice by angle in their plain form: the
// exchange sort as written, travels measured by record every time, every
// segment's angle computed. Tests compare the faster versions against these.
#pragma once

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "module/plot/cut_preparation.h"
#include "module/plot/plot_geometry.h"
#include "platform/format/numbers.h"

namespace norv::test::plain {

// Exchange sort by the block in which a record's bottom edge lies. It makes count full passes with
// no early exit. With a block height of 100, bottoms 250, 120 and 130 get the keys 2, 1 and 1 and
// end as 120, 130, 250.
inline void BlockSort(PlotState& plot) {
  OneBased<int32_t>& order = plot.PlotOrder.Item;
  const double block = plot.Layout.BlockHeight;
  const auto key = [&](int32_t index) {
    return format::Int(plot.JobRecords.Sbp[index].PointRect.Bottom / block);
  };
  const int32_t count = order.Count();
  for (int32_t pass = 0; pass < count; ++pass) {
    for (int32_t i = 1; i < count; ++i) {
      // Only a strictly greater key is exchanged, so records of one block keep their order. With
      // >= equal neighbours would swap in every pass.
      if (key(order[i]) > key(order[i + 1])) std::swap(order[i], order[i + 1]);
    }
  }
}

// Pen-up distance in mm from the end of record a to the start of b, so swapping the arguments
// generally changes the result. Both records need at least one point. Dividing before subtracting
// avoids 32-bit overflow and fixes the rounding that near-ties depend on.
inline double Travel(const TCMXRecords& job, int32_t a, int32_t b) {
  const TPoint& from = job.Sbp[a].Point.back();
  const TPoint& to = job.Sbp[b].Point.front();
  const double dx = to.X / 10000.0 - from.X / 10000.0;
  const double dy = to.Y / 10000.0 - from.Y / 10000.0;
  return std::sqrt(dx * dx + dy * dy);
}

// One end of a connection in the ring: ShN is the zero-based place in the ring vector, CMX the
// record's index in the job, Dist the travel in mm. Locked marks a link made by ImproveRing that
// later nodes should not be inserted into.
struct Link {
  int32_t ShN = 0;
  int32_t CMX = 0;
  bool Locked = false;
  double Dist = 0;
};

// Each connection is stored twice, as Next of one node and Prev of the other, so both sides must
// be changed together. Curr.ShN is the node's own place.
struct Node {
  Link Curr, Prev, Next;
};

// Goes from position to the nearest start point, then on from that record's end. position is
// carried out to the next band. Returns false when only records without points are left; chain and
// position are then partly advanced.
inline bool GreedyChain(const TCMXRecords& job, const std::vector<int32_t>& band, TPoint& position,
                        std::vector<int32_t>& chain) {
  std::vector<bool> taken(band.size(), false);
  chain.clear();
  for (size_t step = 0; step < band.size(); ++step) {
    double best = std::numeric_limits<double>::infinity();
    size_t pick = band.size();
    for (size_t i = 0; i < band.size(); ++i) {
      if (taken[i]) continue;
      const auto& points = job.Sbp[band[i]].Point;
      if (points.empty()) continue;
      const double dx = static_cast<double>(points.front().X) - position.X;
      const double dy = static_cast<double>(points.front().Y) - position.Y;
      const double d = dx * dx + dy * dy;
      // On equal distance the later record wins: from (0,0), starts at (3,4) and (5,0) both give
      // 25 and the second is taken.
      if (d <= best) {
        best = d;
        pick = i;
      }
    }
    if (pick == band.size()) return false;
    taken[pick] = true;
    chain.push_back(band[pick]);
    position = job.Sbp[band[pick]].Point.back();
  }
  return true;
}

// Visits the nodes by place in the vector and moves a node beside another one, w, if w's end is
// closer to the node's start than the shorter of its two links. Nodes never change place in the
// vector; only their links do.
inline void ImproveRing(const TCMXRecords& job, std::vector<Node>& ring) {
  constexpr double kLocked = 2147483647;
  const int32_t n = static_cast<int32_t>(ring.size());
  for (int32_t q = 0; q < n; ++q) {
    Node& node = ring[q];
    const double m = node.Prev.Dist;
    const double nn = node.Next.Dist;
    double best = nn < m ? nn : m;
    int32_t w = -1;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t rec = ring[i].Curr.CMX;
      if (rec == node.Curr.CMX || rec == node.Next.CMX || rec == node.Prev.CMX) continue;
      // A node locked on both sides has no free side, so at least one of the costs a and b below
      // stays realistic.
      if (ring[i].Prev.Locked && ring[i].Next.Locked) continue;
      const double r = Travel(job, rec, node.Curr.CMX);
      // Strictly smaller, so the first candidate wins a tie, the opposite of GreedyChain.
      if (r < best) {
        best = r;
        w = i;
      }
    }
    if (w < 0) continue;
    const Node& wn = ring[w];
    const double o = best;
    // d and e are measured to the node's own start, also where the new link leaves the node. A
    // faster version has to measure the same way to give the same order.
    const double d = wn.Prev.Locked ? kLocked : Travel(job, wn.Prev.CMX, node.Curr.CMX);
    const double e = wn.Next.Locked ? kLocked : Travel(job, wn.Next.CMX, node.Curr.CMX);
    const double qq = Travel(job, node.Next.CMX, node.Prev.CMX);
    const double pw = wn.Prev.Dist;
    const double nw = wn.Next.Dist;
    const double u = m + nn + pw + nw;
    const double a = pw + o + e;
    const double b = d + o + nw;
    const double longer = nn > m ? nn : m;
    // With m=10, nn=12, pw=3, nw=4, o=2, d=6, e=5 and qq=8, u is 29, a is 10 and b is 12; 29 > 8 +
    // 10, so the node moves behind w. The second condition allows a move without a shorter total
    // when o is below a tenth of the longer link.
    if (!(u > qq + (a <= b ? a : b) || longer / 10 > o)) continue;
    // Copies, because the node's own links are overwritten below. The gap it leaves is closed
    // first, with an unlocked link.
    const Link q_prev = node.Prev;
    const Link q_next = node.Next;
    ring[q_prev.ShN].Next = {q_next.ShN, q_next.CMX, false, qq};
    ring[q_next.ShN].Prev = {q_prev.ShN, q_prev.CMX, false, qq};
    const Link self = node.Curr;
    if (a <= b) {
      const Link after = ring[w].Next;
      ring[w].Next = {self.ShN, self.CMX, true, o};
      node.Prev = {w, ring[w].Curr.CMX, true, o};
      node.Next = {after.ShN, after.CMX, true, e};
      ring[after.ShN].Prev = {self.ShN, self.CMX, true, e};
    } else {
      const Link before = ring[w].Prev;
      ring[before.ShN].Next = {self.ShN, self.CMX, true, d};
      node.Prev = {before.ShN, before.CMX, true, d};
      node.Next = {w, ring[w].Curr.CMX, true, o};
      ring[w].Prev = {self.ShN, self.CMX, true, o};
    }
  }
}

// Bands listed one by one from the bottom, every band scanned in full.
inline void OptimisingSort(PlotState& plot) {
  const TCMXRecords& job = plot.JobRecords;
  const OneBased<int32_t>& order = plot.PlotOrder.Item;
  // At least 1, since a block height below 1 truncates to 0 and would divide by zero.
  const int64_t h = std::max<int64_t>(1, format::Trunc(plot.Layout.BlockHeight));
  const int64_t bands = plot.JobRect.Top / h + 1;
  std::vector<int32_t> result;
  TPoint position;
  std::vector<int32_t> chain;
  for (int64_t band = 0; band < bands; ++band) {
    std::vector<int32_t> members;
    for (int32_t index : order) {
      // Integer division: with h = 1000 a bottom of 2500 is in band 2. A bottom of -1500 gives -1
      // and falls in no band, which the size check at the end notices.
      if (job.Sbp[index].PointRect.Bottom / h == band) members.push_back(index);
    }
    // Such small bands keep their order and leave position where the last chained band ended.
    if (members.size() < 3) {
      result.insert(result.end(), members.begin(), members.end());
      continue;
    }
    if (!GreedyChain(job, members, position, chain)) {
      plot.SortFailed = true;
      return;
    }
    const int32_t n = static_cast<int32_t>(chain.size());
    std::vector<Node> ring(chain.size());
    for (int32_t k = 0; k < n; ++k) {
      const int32_t next = k + 1 < n ? k + 1 : 0;
      ring[k].Curr = {k, chain[k], false, 0};
      ring[k].Next = {next, chain[next], false, Travel(job, chain[k], chain[next])};
    }
    // A second pass, because node 0 needs the Next link of the last node, which the first pass
    // sets last.
    for (int32_t k = 0; k < n; ++k) {
      const int32_t prev = k > 0 ? k - 1 : n - 1;
      ring[k].Prev = {prev, chain[prev], false, ring[prev].Next.Dist};
    }
    if (n < kMaxBandForImprovement) ImproveRing(job, ring);
    int32_t at = 0;
    for (int32_t step = 0; step < n; ++step) {
      result.push_back(ring[at].Curr.CMX);
      at = ring[at].Next.ShN;
    }
  }
  // The order is replaced only if the result has the same number of records and none twice;
  // otherwise it stays as it was.
  if (static_cast<int32_t>(result.size()) != order.Count()) return;
  std::vector<bool> seen(static_cast<size_t>(job.SbpCount()) + 1, false);
  for (int32_t index : result) {
    if (seen[static_cast<size_t>(index)]) return;
    seen[static_cast<size_t>(index)] = true;
  }
  for (int32_t i = 1; i <= order.Count(); ++i) {
    plot.PlotOrder.Item[i] = result[static_cast<size_t>(i - 1)];
  }
}

// The first points by angle, every segment's direction measured.
inline void FirstPointsByAngle(PlotState& plot) {
  constexpr double kPi = std::numbers::pi;
  const TParameters& p = plot.Parameters;
  // The direction to match, carried from record to record: each closed contour starts with the
  // segment closest to the direction in which the previous record ended, unless the setting fixes
  // it.
  double e = p.RotateAxis ? 0.0 : kPi / 2;
  for (int32_t index : plot.PlotOrder.Item) {
    TCMXOneRecord& r = plot.JobRecords.Sbp[index];
    const int32_t n = r.PointCount();
    const bool closed =
        n >= 3 && r.Point.front().X == r.Point.back().X && r.Point.front().Y == r.Point.back().Y;
    if (closed) {
      int32_t best_k = 0;
      double best = std::numeric_limits<double>::infinity();
      for (int32_t k = 0; k <= n - 2; ++k) {
        double direction =
            SegmentAngle(r.Point[k].X, r.Point[k].Y, r.Point[k + 1].X, r.Point[k + 1].Y);
        if (direction < 0) direction += 2 * kPi;
        const double diff = std::fabs(AngleDifference(e, direction));
        // On a tie the earlier segment stays, so a start that is already as good as another is not
        // turned.
        if (diff < best) {
          best = diff;
          best_k = k;
        }
      }
      if (best_k > 0 && best_k < n - 1) {
        // The closing duplicate is dropped and a new one added, so the count stays: A B C D A with
        // best_k = 2 becomes C D A B C. Only X and Y are written back; other fields of a point
        // stay at their place.
        std::vector<TPoint> turned;
        for (int32_t i = best_k; i < n; ++i) turned.push_back(r.Point[i]);
        for (int32_t i = 1; i <= best_k; ++i) turned.push_back(r.Point[i]);
        for (int32_t i = 0; i < n; ++i) {
          r.Point[i].X = turned[static_cast<size_t>(i)].X;
          r.Point[i].Y = turned[static_cast<size_t>(i)].Y;
        }
      }
      const int32_t first = SegmentLength(r.Point[0].X, r.Point[0].Y, r.Point[1].X, r.Point[1].Y);
      // A first segment over 10000 units (1 mm) gets its start moved to its middle, by at most
      // 50000 units. From (0,0) to (100000,0), f is 100001 and half 50000, so x is 49999.5,
      // truncated to 49999.
      if (first > 10000) {
        const double f = static_cast<double>(first) + 1;
        const double half = std::min(f / 2, 50000.0);
        const int32_t x = format::TruncInt32(
            r.Point[0].X + (static_cast<double>(r.Point[1].X) - r.Point[0].X) * half / f);
        const int32_t y = format::TruncInt32(
            r.Point[0].Y + (static_cast<double>(r.Point[1].Y) - r.Point[0].Y) * half / f);
        r.Point[0].X = x;
        r.Point[0].Y = y;
        // The old corner remains as the last point, so the new start is added once more to close
        // the contour.
        r.Point.push_back(r.Point[0]);
      }
    }
    // Read again, as the contour may have gained a point. Open records also pass on their end
    // direction; a record with fewer than two points leaves e unchanged.
    const int32_t count = r.PointCount();
    if (p.ChangeFirstPointAngleCombo == 1) {
      e = 0;
    } else if (p.ChangeFirstPointAngleCombo == 2) {
      e = kPi / 2;
    } else if (count >= 2) {
      e = SegmentAngle(r.Point[count - 2].X, r.Point[count - 2].Y, r.Point[count - 1].X,
                       r.Point[count - 1].Y);
    }
  }
}

}  // namespace norv::test::plain
