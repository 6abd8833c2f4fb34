#include "module/plot/cut_preparation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "module/plot/plot_geometry.h"
#include "platform/format/numbers.h"

namespace norv {
namespace {

constexpr double kPi = std::numbers::pi;

bool SamePosition(const TPoint& a, const TPoint& b) { return a.X == b.X && a.Y == b.Y; }

// Travel in mm from the last point of record a to the first point of record b.
double Travel(const TCMXRecords& job, int32_t a, int32_t b) {
  const TPoint& from = job.Sbp[a].Point.back();
  const TPoint& to = job.Sbp[b].Point.front();
  const double dx = to.X / 10000.0 - from.X / 10000.0;
  const double dy = to.Y / 10000.0 - from.Y / 10000.0;
  return std::sqrt(dx * dx + dy * dy);
}

// One end of a ring node: the node it names, its record, and the travel.
struct TGreedRec {
  int32_t ShN = 0;
  int32_t CMX = 0;
  bool Locked = false;
  double Dist = 0;
};

struct TGreedOrder {
  TGreedRec Curr;
  TGreedRec Prev;
  TGreedRec Next;
};

constexpr double kLockedTravel = 2147483647;

// Chooses, from the band's records in their order, a chain that always goes
// to the nearest start; `position` is the knife position carried across bands.
bool GreedyChain(const TCMXRecords& job, const std::vector<int32_t>& band, TPoint& position,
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
      if (d <= best) {  // on equal distance the later record wins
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

std::vector<TGreedOrder> MakeRing(const TCMXRecords& job, const std::vector<int32_t>& chain) {
  const int32_t n = static_cast<int32_t>(chain.size());
  std::vector<TGreedOrder> ring(chain.size());
  for (int32_t k = 0; k < n; ++k) {
    const int32_t next = k + 1 < n ? k + 1 : 0;
    ring[k].Curr = {k, chain[k], false, 0};
    ring[k].Next = {next, chain[next], false, Travel(job, chain[k], chain[next])};
  }
  for (int32_t k = 0; k < n; ++k) {
    const int32_t prev = k > 0 ? k - 1 : n - 1;
    ring[k].Prev = {prev, chain[prev], false, ring[prev].Next.Dist};
  }
  return ring;
}

// One pass over the ring that moves a node next to a nearer one when that
// shortens the travel.
void ImproveRing(const TCMXRecords& job, std::vector<TGreedOrder>& ring) {
  const int32_t n = static_cast<int32_t>(ring.size());
  for (int32_t q = 0; q < n; ++q) {
    TGreedOrder& node = ring[q];
    const double m = node.Prev.Dist;
    const double nn = node.Next.Dist;
    double best = nn < m ? nn : m;
    int32_t w = -1;
    for (int32_t i = 0; i < n; ++i) {
      const TGreedOrder& cand = ring[i];
      const int32_t rec = cand.Curr.CMX;
      if (rec == node.Curr.CMX || rec == node.Next.CMX || rec == node.Prev.CMX) continue;
      if (cand.Prev.Locked && cand.Next.Locked) continue;
      const double r = Travel(job, rec, node.Curr.CMX);
      if (r < best) {
        best = r;
        w = i;
      }
    }
    if (w < 0) continue;
    const TGreedOrder& wn = ring[w];
    const double o = best;
    const double d = wn.Prev.Locked ? kLockedTravel : Travel(job, wn.Prev.CMX, node.Curr.CMX);
    const double e = wn.Next.Locked ? kLockedTravel : Travel(job, wn.Next.CMX, node.Curr.CMX);
    const double qq = Travel(job, node.Next.CMX, node.Prev.CMX);
    const double pw = wn.Prev.Dist;
    const double nw = wn.Next.Dist;
    const double u = m + nn + pw + nw;
    const double a = pw + o + e;
    const double b = d + o + nw;
    const double longer = nn > m ? nn : m;
    if (!(u > qq + (a <= b ? a : b) || longer / 10 > o)) continue;

    // Unlink q: its neighbours now meet directly.
    const TGreedRec q_prev = node.Prev;
    const TGreedRec q_next = node.Next;
    ring[q_prev.ShN].Next = {q_next.ShN, q_next.CMX, false, qq};
    ring[q_next.ShN].Prev = {q_prev.ShN, q_prev.CMX, false, qq};
    const TGreedRec self = node.Curr;
    if (a <= b) {
      // Between w and the node after it.
      const TGreedRec after = ring[w].Next;
      ring[w].Next = {self.ShN, self.CMX, true, o};
      node.Prev = {w, ring[w].Curr.CMX, true, o};
      node.Next = {after.ShN, after.CMX, true, e};
      ring[after.ShN].Prev = {self.ShN, self.CMX, true, e};
    } else {
      // Between the node before w and w.
      const TGreedRec before = ring[w].Prev;
      ring[before.ShN].Next = {self.ShN, self.CMX, true, d};
      node.Prev = {before.ShN, before.CMX, true, d};
      node.Next = {w, ring[w].Curr.CMX, true, o};
      ring[w].Prev = {self.ShN, self.CMX, true, o};
    }
  }
}

void BlockSort(PlotState& plot) {
  OneBased<int32_t>& order = plot.PlotOrder.Item;
  const double block = plot.Layout.BlockHeight;
  const auto key = [&](int32_t index) {
    return format::Int(plot.JobRecords.Sbp[index].PointRect.Bottom / block);
  };
  const int32_t count = order.Count();
  // Exchange passes as written; stops early once a pass swaps nothing, which
  // gives the same order.
  for (int32_t pass = 0; pass < count; ++pass) {
    bool swapped = false;
    for (int32_t i = 1; i < count; ++i) {
      if (key(order[i]) > key(order[i + 1])) {
        std::swap(order[i], order[i + 1]);
        swapped = true;
      }
    }
    if (!swapped) break;
  }
}

void OptimisingSort(PlotState& plot) {
  const TCMXRecords& job = plot.JobRecords;
  const OneBased<int32_t>& order = plot.PlotOrder.Item;
  // A band height below one job unit would divide by zero; one unit is the
  // finest band there is.
  const int64_t h = std::max<int64_t>(1, format::Trunc(plot.Layout.BlockHeight));
  const int64_t bands = plot.JobRect.Top / h + 1;

  // Records of each band in their current order; those outside every band are
  // never taken, and the check at the end then keeps the old order.
  std::vector<std::vector<int32_t>> members;
  if (bands > 0 && bands <= static_cast<int64_t>(order.Count()) * 4 + 1024) {
    members.resize(static_cast<size_t>(bands));
    for (int32_t index : order) {
      const int64_t band = job.Sbp[index].PointRect.Bottom / h;
      if (band >= 0 && band < bands) members[static_cast<size_t>(band)].push_back(index);
    }
  } else {
    // Far more bands than records: only the bands that hold a record matter.
    std::vector<std::pair<int64_t, int32_t>> keyed;
    for (int32_t index : order) {
      const int64_t band = job.Sbp[index].PointRect.Bottom / h;
      if (band >= 0 && band < bands) keyed.emplace_back(band, index);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (size_t i = 0; i < keyed.size(); ++i) {
      if (i == 0 || keyed[i].first != keyed[i - 1].first) members.emplace_back();
      members.back().push_back(keyed[i].second);
    }
  }

  std::vector<int32_t> result;
  result.reserve(static_cast<size_t>(order.Count()));
  TPoint position;  // the origin
  std::vector<int32_t> chain;
  for (const std::vector<int32_t>& band : members) {
    if (band.size() < 3) {
      result.insert(result.end(), band.begin(), band.end());
      continue;
    }
    if (!GreedyChain(job, band, position, chain)) {
      plot.SortFailed = true;
      return;
    }
    std::vector<TGreedOrder> ring = MakeRing(job, chain);
    if (static_cast<int32_t>(ring.size()) < kMaxBandForImprovement) ImproveRing(job, ring);
    int32_t at = 0;
    for (size_t step = 0; step < ring.size(); ++step) {
      result.push_back(ring[at].Curr.CMX);
      at = ring[at].Next.ShN;
    }
  }

  if (static_cast<int32_t>(result.size()) != order.Count()) return;
  std::vector<bool> seen(static_cast<size_t>(job.SbpCount()) + 1, false);
  for (int32_t index : result) {
    if (index < 1 || index > job.SbpCount() || seen[static_cast<size_t>(index)]) return;
    seen[static_cast<size_t>(index)] = true;
  }
  OneBased<int32_t> sorted;
  sorted.Reserve(static_cast<int32_t>(result.size()));
  for (int32_t index : result) sorted.Append(index);
  plot.PlotOrder.Item = std::move(sorted);
}

bool IsClosed(const TCMXOneRecord& r) {
  return r.PointCount() >= 3 && SamePosition(r.Point.front(), r.Point.back());
}

// Starts a closed path at point k: P[k] … P[n−1], P[1] … P[k]. Only the
// coordinates move.
void RotateStart(TCMXOneRecord& r, int32_t k) {
  const int32_t n = r.PointCount();
  std::vector<std::pair<int32_t, int32_t>> xy;
  xy.reserve(static_cast<size_t>(n));
  for (int32_t i = k; i < n; ++i) xy.emplace_back(r.Point[i].X, r.Point[i].Y);
  for (int32_t i = 1; i <= k; ++i) xy.emplace_back(r.Point[i].X, r.Point[i].Y);
  for (int32_t i = 0; i < n; ++i) {
    r.Point[i].X = xy[static_cast<size_t>(i)].first;
    r.Point[i].Y = xy[static_cast<size_t>(i)].second;
  }
}

void FirstPointsByAngle(PlotState& plot) {
  const TParameters& p = plot.Parameters;
  double e = p.RotateAxis ? 0.0 : kPi / 2;
  for (int32_t index : plot.PlotOrder.Item) {
    TCMXOneRecord& r = plot.JobRecords.Sbp[index];
    const int32_t n = r.PointCount();
    if (IsClosed(r)) {
      int32_t best_k = 0;
      double best = std::numeric_limits<double>::infinity();
      for (int32_t k = 0; k <= n - 2; ++k) {
        double direction = SegmentAngle(r.Point[k].X, r.Point[k].Y, r.Point[k + 1].X,
                                        r.Point[k + 1].Y);
        if (direction < 0) direction += 2 * kPi;
        const double diff = std::fabs(AngleDifference(e, direction));
        if (diff < best) {
          best = diff;
          best_k = k;
        }
      }
      if (best_k > 0 && best_k < n - 1) RotateStart(r, best_k);

      // Start and end inside the first straight stretch rather than at a corner.
      const int32_t first_length =
          SegmentLength(r.Point[0].X, r.Point[0].Y, r.Point[1].X, r.Point[1].Y);
      if (first_length > kJobUnitsPerMm) {
        const double f = static_cast<double>(first_length) + 1;
        const double half = std::min(f / 2, 50000.0);  // at most 5 mm
        TPoint start = r.Point[0];
        start.X = format::TruncInt32(
            r.Point[0].X + (static_cast<double>(r.Point[1].X) - r.Point[0].X) * half / f);
        start.Y = format::TruncInt32(
            r.Point[0].Y + (static_cast<double>(r.Point[1].Y) - r.Point[0].Y) * half / f);
        r.Point[0].X = start.X;
        r.Point[0].Y = start.Y;
        r.Point.push_back(r.Point[0]);
      }
    }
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

void FirstPointsByDistance(PlotState& plot) {
  double ref_x = 0;  // mm
  double ref_y = 0;
  for (int32_t index : plot.PlotOrder.Item) {
    TCMXOneRecord& r = plot.JobRecords.Sbp[index];
    if (IsClosed(r)) {
      int32_t best_k = 0;
      double best = std::numeric_limits<double>::infinity();
      for (int32_t k = 0; k <= r.PointCount() - 2; ++k) {
        const double dx = r.Point[k].X / 10000.0 - ref_x;
        const double dy = r.Point[k].Y / 10000.0 - ref_y;
        const double d = dx * dx + dy * dy;
        if (d < best) {
          best = d;
          best_k = k;
        }
      }
      if (best_k > 0) RotateStart(r, best_k);
    }
    if (!r.Point.empty()) {
      ref_x = r.Point.back().X / 10000.0;
      ref_y = r.Point.back().Y / 10000.0;
    }
  }
}

}  // namespace

void BuildPlotOrder(PlotState& plot) {
  plot.PenIsUp = true;
  plot.SortFailed = false;
  plot.JobRect = kEmptyJobRect;
  int t = 25;
  switch (plot.Parameters.CurveQualityCombo) {
    case 1: t = 50; break;
    case 2: t = 100; break;
    case 3: t = 500; break;
    case 4: t = 1000; break;
    default: break;
  }
  plot.Parameters.CurveQualityVal = t / 1000.0;
  plot.PlotOrder.Item.Clear();
  for (const TCMXColorOneRec& group : plot.JobColors.Item) {
    if (!group.Enable) continue;
    for (int32_t index : group.Shape) plot.PlotOrder.Item.Append(index);
  }
}

void SortPlotOrder(PlotState& plot) {
  if (plot.PlotOrder.Count() <= 1 || !(plot.Layout.BlockHeight > 0)) return;
  switch (plot.Parameters.SortCombo) {
    case 1: BlockSort(plot); break;
    case 2: OptimisingSort(plot); break;
    default: break;
  }
}

void ChangeFirstPoints(PlotState& plot) {
  switch (plot.Parameters.ChangeFirstPointCombo) {
    case 1: FirstPointsByAngle(plot); break;
    case 2: FirstPointsByDistance(plot); break;
    default: break;
  }
}

void AddOvercut(PlotState& plot) {
  const TParameters& p = plot.Parameters;
  if (plot.Layout.PassCount > 1 || !p.CloseCurve || !(p.CloseCurveVal > 0)) return;
  const double length = p.CloseCurveVal;
  for (int32_t index : plot.PlotOrder.Item) {
    TCMXOneRecord& r = plot.JobRecords.Sbp[index];
    if (r.PointCount() <= 1 || !SamePosition(r.Point.front(), r.Point.back())) continue;
    const int32_t n = r.PointCount();
    double acc = 0;
    for (int32_t j = 0; j <= n - 2; ++j) {
      const TPoint a = r.Point[j];
      const TPoint b = r.Point[j + 1];
      const double dx = b.X / 10000.0 - a.X / 10000.0;
      const double dy = b.Y / 10000.0 - a.Y / 10000.0;
      const double l = std::sqrt(dx * dx + dy * dy);
      if (length > acc + l) {
        r.Point.push_back(b);
        acc += l;
        if (acc * 1.1 > length) break;
      } else {
        TPoint end = b;
        end.X = format::TruncInt32(a.X + (static_cast<double>(b.X) - a.X) * (length - acc) / l);
        end.Y = format::TruncInt32(a.Y + (static_cast<double>(b.Y) - a.Y) * (length - acc) / l);
        r.Point.push_back(end);
        break;
      }
    }
  }
}

}  // namespace norv
