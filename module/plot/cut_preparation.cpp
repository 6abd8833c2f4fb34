#include "module/plot/cut_preparation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "module/plot/plot_geometry.h"
#include "module/plot/plot_job.h"
#include "platform/format/numbers.h"

namespace norv {
namespace {

constexpr double kPi = std::numbers::pi;

bool SamePosition(const TPoint& a, const TPoint& b) {
  return a.X == b.X && a.Y == b.Y;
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

// A path's first and last point in mm (JobUnitsToMm), the values every
// travel is computed from, worked out once per record.
struct PathEnds {
  double first_x, first_y;
  double last_x, last_y;
};

PathEnds EndsOf(const TCMXOneRecord& r) {
  const TPoint& first = r.Point.front();
  const TPoint& last = r.Point.back();
  return {JobUnitsToMm(first.X), JobUnitsToMm(first.Y), JobUnitsToMm(last.X), JobUnitsToMm(last.Y)};
}

// Squared travel in mm² from the end of `from` to the start of `to`.
double TravelSq(const PathEnds& from, const PathEnds& to) {
  const double dx = to.first_x - from.last_x;
  const double dy = to.first_y - from.last_y;
  return dx * dx + dy * dy;
}

// Travel in mm from the last point of one path to the first point of another.
double Travel(const PathEnds& from, const PathEnds& to) {
  return std::sqrt(TravelSq(from, to));
}

// Chooses, from the band's records in their order, a chain that always goes
// to the nearest start; `position` is the knife position carried across bands.
// The records still to choose from are kept packed in their order.
bool GreedyChain(const TCMXRecords& job, const std::vector<int32_t>& band, TPoint& position,
                 std::vector<int32_t>& chain) {
  struct Open {
    double first_x, first_y;  // job units
    int32_t index;
  };
  std::vector<Open> open;
  open.reserve(band.size());
  for (int32_t index : band) {
    const auto& points = job.Sbp[index].Point;
    // A record without points can never be chosen, so the chain cannot be
    // completed.
    if (points.empty()) return false;
    open.push_back(
        {static_cast<double>(points.front().X), static_cast<double>(points.front().Y), index});
  }
  chain.clear();
  while (!open.empty()) {
    const double px = position.X;
    const double py = position.Y;
    double best = std::numeric_limits<double>::infinity();
    size_t pick = 0;
    for (size_t i = 0; i < open.size(); ++i) {
      const double dx = open[i].first_x - px;
      const double dy = open[i].first_y - py;
      const double d = dx * dx + dy * dy;
      if (d <= best) {  // on equal distance the later record wins
        best = d;
        pick = i;
      }
    }
    const int32_t index = open[pick].index;
    open.erase(open.begin() + static_cast<std::ptrdiff_t>(pick));
    chain.push_back(index);
    position = job.Sbp[index].Point.back();
  }
  return true;
}

// The ring over the chain, nodes in chain order; `ends` gets each node's path
// ends by ring position.
std::vector<TGreedOrder> MakeRing(const TCMXRecords& job, const std::vector<int32_t>& chain,
                                  std::vector<PathEnds>& ends) {
  const int32_t n = static_cast<int32_t>(chain.size());
  ends.clear();
  for (int32_t index : chain) ends.push_back(EndsOf(job.Sbp[index]));
  std::vector<TGreedOrder> ring(chain.size());
  for (int32_t k = 0; k < n; ++k) {
    const int32_t next = k + 1 < n ? k + 1 : 0;
    ring[k].Curr = {k, chain[k], false, 0};
    ring[k].Next = {next, chain[next], false, Travel(ends[k], ends[next])};
  }
  for (int32_t k = 0; k < n; ++k) {
    const int32_t prev = k > 0 ? k - 1 : n - 1;
    ring[k].Prev = {prev, chain[prev], false, ring[prev].Next.Dist};
  }
  return ring;
}

// One pass over the ring that moves a node next to a nearer one when that
// shortens the travel. A link end names a node by position and record alike,
// so travels are looked up by position.
void ImproveRing(std::vector<TGreedOrder>& ring, const std::vector<PathEnds>& ends) {
  const int32_t n = static_cast<int32_t>(ring.size());
  // Nodes whose both links are locked are never chosen to move next to.
  std::vector<char> fixed(ring.size(), 0);
  const auto refresh = [&](int32_t k) { fixed[k] = ring[k].Prev.Locked && ring[k].Next.Locked; };
  for (int32_t q = 0; q < n; ++q) {
    TGreedOrder& node = ring[q];
    const double m = node.Prev.Dist;
    const double nn = node.Next.Dist;
    double best = nn < m ? nn : m;
    // A squared travel this far above best² has a root of best or more; only
    // the rest are measured exactly as Travel does.
    constexpr double kRootSlack = 1 + 1e-12;
    double best_sq = best * best * kRootSlack;
    int32_t w = -1;
    const PathEnds& to = ends[q];
    for (int32_t i = 0; i < n; ++i) {
      const double sq = TravelSq(ends[i], to);
      if (sq >= best_sq) continue;
      const int32_t rec = ring[i].Curr.CMX;
      if (rec == node.Curr.CMX || rec == node.Next.CMX || rec == node.Prev.CMX) continue;
      if (fixed[i]) continue;
      const double r = std::sqrt(sq);
      if (r < best) {
        best = r;
        best_sq = best * best * kRootSlack;
        w = i;
      }
    }
    if (w < 0) continue;
    const TGreedOrder& wn = ring[w];
    const double o = best;
    const double d = wn.Prev.Locked ? kLockedTravel : Travel(ends[wn.Prev.ShN], to);
    const double e = wn.Next.Locked ? kLockedTravel : Travel(ends[wn.Next.ShN], to);
    const double qq = Travel(ends[node.Next.ShN], ends[node.Prev.ShN]);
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
    refresh(q_prev.ShN);
    refresh(q_next.ShN);
    const TGreedRec self = node.Curr;
    if (a <= b) {
      // Between w and the node after it.
      const TGreedRec after = ring[w].Next;
      ring[w].Next = {self.ShN, self.CMX, true, o};
      node.Prev = {w, ring[w].Curr.CMX, true, o};
      node.Next = {after.ShN, after.CMX, true, e};
      ring[after.ShN].Prev = {self.ShN, self.CMX, true, e};
      refresh(after.ShN);
    } else {
      // Between the node before w and w.
      const TGreedRec before = ring[w].Prev;
      ring[before.ShN].Next = {self.ShN, self.CMX, true, d};
      node.Prev = {before.ShN, before.CMX, true, d};
      node.Next = {w, ring[w].Curr.CMX, true, o};
      ring[w].Prev = {self.ShN, self.CMX, true, o};
      refresh(before.ShN);
    }
    refresh(w);
    refresh(q);
  }
}

// The exchange sort by band, as a stable sort: both leave records of one band
// in their previous order, so the orders are the same.
void BlockSort(PlotState& plot) {
  OneBased<int32_t>& order = plot.PlotOrder.Item;
  const double block = plot.Layout.BlockHeight;
  struct Keyed {
    double band;
    int32_t index;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(static_cast<size_t>(order.Count()));
  for (int32_t index : order) {
    keyed.push_back({format::Int(plot.JobRecords.Sbp[index].PointRect.Bottom / block), index});
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const Keyed& x, const Keyed& y) { return x.band < y.band; });
  for (int32_t i = 1; i <= order.Count(); ++i) order[i] = keyed[static_cast<size_t>(i - 1)].index;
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
  std::vector<PathEnds> ends;
  for (const std::vector<int32_t>& band : members) {
    if (band.size() < 3) {
      result.insert(result.end(), band.begin(), band.end());
      continue;
    }
    if (!GreedyChain(job, band, position, chain)) {
      plot.SortFailed = true;
      return;
    }
    std::vector<TGreedOrder> ring = MakeRing(job, chain, ends);
    if (static_cast<int32_t>(ring.size()) < kMaxBandForImprovement) ImproveRing(ring, ends);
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
// coordinates move; `xy` is scratch space kept across records.
void RotateStart(TCMXOneRecord& r, int32_t k, std::vector<std::pair<int32_t, int32_t>>& xy) {
  const int32_t n = r.PointCount();
  xy.clear();
  for (int32_t i = k; i < n; ++i) xy.emplace_back(r.Point[i].X, r.Point[i].Y);
  for (int32_t i = 1; i <= k; ++i) xy.emplace_back(r.Point[i].X, r.Point[i].Y);
  for (int32_t i = 0; i < n; ++i) {
    r.Point[i].X = xy[static_cast<size_t>(i)].first;
    r.Point[i].Y = xy[static_cast<size_t>(i)].second;
  }
}

// How closely the segment from a to b points along (ce, se) = (cos e, sin e):
// the cosine of the angle between them, within 10^-15 of it. An empty
// segment counts as pointing down, the direction SegmentAngle gives it.
double Alignment(const TPoint& a, const TPoint& b, double ce, double se) {
  const double dx = static_cast<double>(b.X) - a.X;
  const double dy = static_cast<double>(b.Y) - a.Y;
  if (dx == 0 && dy == 0) return -se;
  return (dx * ce + dy * se) / std::sqrt(dx * dx + dy * dy);
}

// The first segment k of a closed record whose direction is nearest to e,
// |AngleDifference(e, direction)| smallest. The angles, both within 10^-14
// of the true ones, are only computed for segments whose alignment comes
// within kAlignmentSlack of the best: no other can be as near.
int32_t NearestDirection(const TCMXOneRecord& r, double e, std::vector<double>& alignment) {
  constexpr double kAlignmentSlack = 1e-9;
  const int32_t n = r.PointCount();
  const double ce = std::cos(e);
  const double se = std::sin(e);
  alignment.clear();
  double most = -std::numeric_limits<double>::infinity();
  for (int32_t k = 0; k <= n - 2; ++k) {
    alignment.push_back(Alignment(r.Point[k], r.Point[k + 1], ce, se));
    most = std::max(most, alignment.back());
  }
  int32_t best_k = 0;
  double best = std::numeric_limits<double>::infinity();
  for (int32_t k = 0; k <= n - 2; ++k) {
    if (alignment[static_cast<size_t>(k)] < most - kAlignmentSlack) continue;
    double direction = SegmentAngle(r.Point[k].X, r.Point[k].Y, r.Point[k + 1].X, r.Point[k + 1].Y);
    if (direction < 0) direction += 2 * kPi;
    const double diff = std::fabs(AngleDifference(e, direction));
    if (diff < best) {
      best = diff;
      best_k = k;
    }
  }
  return best_k;
}

void FirstPointsByAngle(PlotState& plot) {
  const TParameters& p = plot.Parameters;
  double e = p.RotateAxis ? 0.0 : kPi / 2;
  std::vector<double> alignment;
  std::vector<std::pair<int32_t, int32_t>> xy;
  for (int32_t index : plot.PlotOrder.Item) {
    TCMXOneRecord& r = plot.JobRecords.Sbp[index];
    const int32_t n = r.PointCount();
    if (IsClosed(r)) {
      const int32_t best_k = NearestDirection(r, e, alignment);
      if (best_k > 0 && best_k < n - 1) RotateStart(r, best_k, xy);

      // Start and end inside the first straight stretch rather than at a corner.
      const int32_t first_length =
          SegmentLength(r.Point[0].X, r.Point[0].Y, r.Point[1].X, r.Point[1].Y);
      if (first_length > kJobUnitsPerMm) {
        const double f = static_cast<double>(first_length) + 1;
        const double half = std::min(f / 2, 50000.0);  // at most 5 mm
        TPoint start = r.Point[0];
        start.X = format::TruncInt32(r.Point[0].X +
                                     (static_cast<double>(r.Point[1].X) - r.Point[0].X) * half / f);
        start.Y = format::TruncInt32(r.Point[0].Y +
                                     (static_cast<double>(r.Point[1].Y) - r.Point[0].Y) * half / f);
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
  std::vector<std::pair<int32_t, int32_t>> xy;
  for (int32_t index : plot.PlotOrder.Item) {
    TCMXOneRecord& r = plot.JobRecords.Sbp[index];
    if (IsClosed(r)) {
      int32_t best_k = 0;
      double best = std::numeric_limits<double>::infinity();
      for (int32_t k = 0; k <= r.PointCount() - 2; ++k) {
        const double dx = JobUnitsToMm(r.Point[k].X) - ref_x;
        const double dy = JobUnitsToMm(r.Point[k].Y) - ref_y;
        const double d = dx * dx + dy * dy;
        if (d < best) {
          best = d;
          best_k = k;
        }
      }
      if (best_k > 0) RotateStart(r, best_k, xy);
    }
    if (!r.Point.empty()) {
      ref_x = JobUnitsToMm(r.Point.back().X);
      ref_y = JobUnitsToMm(r.Point.back().Y);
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
    case 1:
      t = 50;
      break;
    case 2:
      t = 100;
      break;
    case 3:
      t = 500;
      break;
    case 4:
      t = 1000;
      break;
    default:
      break;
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
    case 1:
      BlockSort(plot);
      break;
    case 2:
      OptimisingSort(plot);
      break;
    default:
      break;
  }
}

void ChangeFirstPoints(PlotState& plot) {
  switch (plot.Parameters.ChangeFirstPointCombo) {
    case 1:
      FirstPointsByAngle(plot);
      break;
    case 2:
      FirstPointsByDistance(plot);
      break;
    default:
      break;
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
      const double dx = JobUnitsToMm(b.X) - JobUnitsToMm(a.X);
      const double dy = JobUnitsToMm(b.Y) - JobUnitsToMm(a.Y);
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
