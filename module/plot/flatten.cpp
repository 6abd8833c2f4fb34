#include "module/plot/flatten.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "module/plot/plot_job.h"

namespace norv {
namespace {

// A curve's positions in job units as the recursion carries them.
// WideXY takes any coordinates, each held in 64 bits so that sums cannot
// overflow. PackedXY is for a curve whose control points all have x, y ≥ 0:
// both coordinates share one word (x low, y high), and as means of values
// ≥ 0 truncate like floors, one addition and shift make both halves' means.
struct WideXY {
  int64_t x;
  int64_t y;
  int64_t X() const { return x; }
  int64_t Y() const { return y; }
  static WideXY Of(const TPoint& p) { return {p.X, p.Y}; }
  static constexpr bool kBelow31Bits = false;
};

struct PackedXY {
  uint64_t v;
  int64_t X() const { return static_cast<int64_t>(v & 0xFFFFFFFFu); }
  int64_t Y() const { return static_cast<int64_t>(v >> 32); }
  static PackedXY Of(const TPoint& p) {
    return {static_cast<uint32_t>(p.X) | static_cast<uint64_t>(static_cast<uint32_t>(p.Y)) << 32};
  }
  // Coordinates and their differences are below 2^31 in magnitude.
  static constexpr bool kBelow31Bits = true;
};

// Integer means truncated toward zero.
WideXY Mid(WideXY a, WideXY b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}
PackedXY Mid(PackedXY a, PackedXY b) {
  return {((a.v + b.v) >> 1) & 0x7FFFFFFF7FFFFFFFu};
}

bool SamePosition(const TPoint& a, const TPoint& b) {
  return a.X == b.X && a.Y == b.Y;
}

bool NotNegative(const TPoint& p) {
  return p.X >= 0 && p.Y >= 0;
}

// True when the flatness test is sure to find d2 or d3 (see Flatness) at
// least kCollinearEpsilon, decided in exact integers: the computed d2 is the
// cross product C = A·DY − B·DX over 10^8, each of its two terms rounded
// three times (relative error below 2^-51 each), so it lies within
// 2^-51 · (|A·DY| + |B·DX|) / 10^8 of |C| / 10^8. An integer |C| that exceeds
// that bound by at least 1 puts d2 above 10^-8, far above ε. Differences
// beyond 31 bits would overflow the products; those curves go the exact way.
template <bool kBelow31Bits>
bool CrossClearlyNonZero(int64_t a, int64_t b, int64_t dx, int64_t dy) {
  constexpr int64_t kLimit = (int64_t{1} << 31) - 1;
  if (!kBelow31Bits && (a > kLimit || a < -kLimit || b > kLimit || b < -kLimit)) return false;
  const int64_t t1 = a * dy;
  const int64_t t2 = b * dx;
  const int64_t c = t1 - t2;
  const uint64_t size = static_cast<uint64_t>(c < 0 ? -c : c);
  // Both terms are below 2^62, so the bound is at most 4096.
  if (size >= 4098) return true;
  const uint64_t bound =
      (static_cast<uint64_t>(t1 < 0 ? -t1 : t1) + static_cast<uint64_t>(t2 < 0 ? -t2 : t2)) >> 51;
  return size >= bound + 2;
}

template <typename P>
bool ClearlyNotFlat(P p1, P c1, P c2, P p4) {
  constexpr int64_t kLimit = (int64_t{1} << 31) - 1;
  const int64_t dx = p4.X() - p1.X();
  const int64_t dy = p4.Y() - p1.Y();
  if (!P::kBelow31Bits && (dx > kLimit || dx < -kLimit || dy > kLimit || dy < -kLimit)) {
    return false;
  }
  return CrossClearlyNonZero<P::kBelow31Bits>(c1.X() - p4.X(), c1.Y() - p4.Y(), dx, dy) ||
         CrossClearlyNonZero<P::kBelow31Bits>(c2.X() - p4.X(), c2.Y() - p4.Y(), dx, dy);
}

// Where the flattened points go: into the record's polyline, or only into
// their bounds (the preview's flattening, whose points nobody reads).
class PolylineSink {
 public:
  explicit PolylineSink(std::vector<TPoint>& out) : out_(out) {}
  void Start() { out_.clear(); }
  void Reserve(size_t n) { out_.reserve(n); }
  void Add(int32_t x, int32_t y) {
    TPoint point;
    point.X = x;
    point.Y = y;
    out_.push_back(point);
  }
  TCMXRect Bounds() const {
    TCMXRect box = kEmptyJobRect;
    for (const TPoint& p : out_) {
      box.Left = std::min(box.Left, p.X);
      box.Right = std::max(box.Right, p.X);
      box.Bottom = std::min(box.Bottom, p.Y);
      box.Top = std::max(box.Top, p.Y);
    }
    return box;
  }
  const std::vector<TPoint>& Points() const { return out_; }
  static constexpr bool kKeepsPoints = true;

 private:
  std::vector<TPoint>& out_;
};

class BoundsSink {
 public:
  void Start() { box_ = kEmptyJobRect; }
  void Reserve(size_t) {}
  void Add(int32_t x, int32_t y) {
    box_.Left = std::min(box_.Left, x);
    box_.Right = std::max(box_.Right, x);
    box_.Bottom = std::min(box_.Bottom, y);
    box_.Top = std::max(box_.Top, y);
  }
  TCMXRect Bounds() const { return box_; }
  static constexpr bool kKeepsPoints = false;

 private:
  TCMXRect box_ = kEmptyJobRect;
};

template <typename Sink>
class Flattener {
 public:
  Flattener(const FlattenSettings& settings, Sink& out)
      : settings_(settings), out_(out), zero_tolerance_(settings.ToleranceSq <= 0) {}

  template <typename P>
  void SubdivideCubic(P p1, P c1, P c2, P p4, int depth) {
    const P p12 = Mid(p1, c1);
    const P p23 = Mid(c1, c2);
    const P p34 = Mid(c2, p4);
    const P p123 = Mid(p12, p23);
    const P p234 = Mid(p23, p34);
    const P p1234 = Mid(p123, p234);

    if (depth > settings_.RecursionLimit) {
      Append(p1234);
      return;
    }
    if (depth > 0) {
      switch (Flatness(p1, c1, c2, p4, p1234, depth)) {
        case Outcome::kAppend:
          Append(p1234);
          return;
        case Outcome::kStop:
          return;
        case Outcome::kSplit:
          break;
      }
    }
    if (depth + 1 > settings_.RecursionLimit) {
      // Both halves stop at once with their own midpoint.
      Append(Mid(Mid(Mid(p1, p12), Mid(p12, p123)), Mid(Mid(p12, p123), Mid(p123, p1234))));
      Append(Mid(Mid(Mid(p1234, p234), Mid(p234, p34)), Mid(Mid(p234, p34), Mid(p34, p4))));
      return;
    }
    SubdivideCubic(p1, p12, p123, p1234, depth + 1);
    SubdivideCubic(p1234, p234, p34, p4, depth + 1);
  }

  void FlattenRecord(TCMXOneRecord& record) {
    const std::vector<TPoint>& node = record.Node;
    out_.Start();
    if (!node.empty()) Append(WideXY::Of(node[0]));
    // Whole segments only: surplus nodes of a malformed count are ignored.
    const size_t segments = node.empty() ? 0 : (node.size() - 1) / 3;
    ReserveForShallowLimit(node, segments);
    for (size_t i = 0; i < segments; ++i) {
      const TPoint& p1 = node[3 * i];
      const TPoint& c1 = node[3 * i + 1];
      const TPoint& c2 = node[3 * i + 2];
      const TPoint& p4 = node[3 * i + 3];
      if (!SamePosition(p1, c1) || !SamePosition(c2, p4)) {
        if (NotNegative(p1) && NotNegative(c1) && NotNegative(c2) && NotNegative(p4)) {
          // The curve stays inside its control points, so all its means are ≥ 0.
          SubdivideCubic(PackedXY::Of(p1), PackedXY::Of(c1), PackedXY::Of(c2), PackedXY::Of(p4), 0);
        } else {
          SubdivideCubic(WideXY::Of(p1), WideXY::Of(c1), WideXY::Of(c2), WideXY::Of(p4), 0);
        }
      }
      Append(WideXY::Of(p4));
    }
    record.BoundBox = out_.Bounds();
    record.Length = 0;
    if constexpr (Sink::kKeepsPoints) {
      if (settings_.ComputeLength) {
        const std::vector<TPoint>& points = out_.Points();
        double length = 0;
        for (size_t k = 1; k < points.size(); ++k) {
          const double dx = JobUnitsToMm(static_cast<double>(points[k].X) - points[k - 1].X);
          const double dy = JobUnitsToMm(static_cast<double>(points[k].Y) - points[k - 1].Y);
          length += std::sqrt(dx * dx + dy * dy);
        }
        record.Length = length;
      }
    }
  }

 private:
  enum class Outcome { kAppend, kStop, kSplit };

  // A curve yields at most 2^(RecursionLimit + 1) points before its end. For
  // shallow limits (the preview's) room for that many is made up front, so
  // the points are not moved as the array grows.
  void ReserveForShallowLimit(const std::vector<TPoint>& node, size_t segments) {
    constexpr int kShallowLimit = 5;
    if (settings_.RecursionLimit > kShallowLimit) return;
    const size_t per_curve =
        settings_.RecursionLimit < 0 ? 1 : size_t{2} << settings_.RecursionLimit;
    size_t total = 1 + segments;
    for (size_t i = 0; i < segments; ++i) {
      if (!SamePosition(node[3 * i], node[3 * i + 1]) ||
          !SamePosition(node[3 * i + 2], node[3 * i + 3])) {
        total += per_curve;
      }
    }
    out_.Reserve(total);
  }

  template <typename P>
  void Append(P p) {
    out_.Add(static_cast<int32_t>(p.X()), static_cast<int32_t>(p.Y()));
  }

  // The flatness tests of one level below the first.
  template <typename P>
  Outcome Flatness(P p1, P c1, P c2, P p4, P p1234, int depth) const {
    // Without a tolerance only a flat curve can stop, and most curves are
    // shown not to be flat without the divisions below.
    if (zero_tolerance_ && ClearlyNotFlat(p1, c1, c2, p4)) return Outcome::kSplit;
    const double dx = JobUnitsToMm(static_cast<double>(p4.X() - p1.X()));
    const double dy = JobUnitsToMm(static_cast<double>(p4.Y() - p1.Y()));
    const double d2 = std::fabs(JobUnitsToMm(static_cast<double>(c1.X() - p4.X())) * dy -
                                JobUnitsToMm(static_cast<double>(c1.Y() - p4.Y())) * dx);
    const double d3 = std::fabs(JobUnitsToMm(static_cast<double>(c2.X() - p4.X())) * dy -
                                JobUnitsToMm(static_cast<double>(c2.Y() - p4.Y())) * dx);
    const double l = dx * dx + dy * dy;
    const double tol = settings_.ToleranceSq;
    if (d2 > kCollinearEpsilon && d3 > kCollinearEpsilon) {
      if (tol * l >= (d2 + d3) * (d2 + d3)) return Outcome::kAppend;
    } else if (d2 > kCollinearEpsilon && tol * l >= d2 * d2) {
      return Outcome::kAppend;
    } else if (d3 > kCollinearEpsilon && tol * l >= d3 * d3) {
      return Outcome::kAppend;
    } else if (d2 < kCollinearEpsilon && d3 < kCollinearEpsilon) {
      if (depth > 5) return Outcome::kStop;
      const double kx = static_cast<double>(p1234.X()) -
                        (static_cast<double>(p1.X()) + static_cast<double>(p4.X())) / 2;
      const double ky = static_cast<double>(p1234.Y()) -
                        (static_cast<double>(p1.Y()) + static_cast<double>(p4.Y())) / 2;
      if (tol >= kx * kx + ky * ky) return Outcome::kAppend;
    }
    return Outcome::kSplit;
  }

  const FlattenSettings& settings_;
  Sink& out_;
  const bool zero_tolerance_;
};

PointMm ToMm(const TPoint& p) {
  return PointMm{JobUnitsToMm(p.X), JobUnitsToMm(p.Y)};
}

void FlattenRecord(const FlattenSettings& settings, TCMXOneRecord& record) {
  record.PreviewPointsPending = false;
  PolylineSink sink(record.Point);
  Flattener<PolylineSink>(settings, sink).FlattenRecord(record);
}

}  // namespace

bool FlattenRecords(TCMXRecords& job, const FlattenSettings& settings, int32_t record_index) {
  if (job.SbpCount() == 0) return false;
  try {
    if (record_index <= -1) {
      for (TCMXOneRecord& record : job.Sbp) FlattenRecord(settings, record);
    } else if (record_index >= 1 && record_index <= job.SbpCount()) {
      FlattenRecord(settings, job.Sbp[record_index]);
    } else {
      return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

bool Inside(const TCMXRect& box, const TPoint& p) {
  return p.X >= box.Left && p.X <= box.Right && p.Y >= box.Bottom && p.Y <= box.Top;
}

// The bounds FlattenRecord gives the record. Every point a curve yields is a
// mean of means of its control points, and a mean of two integers truncated
// toward zero lies between them: the points stay within the control points'
// box. The anchors are all part of the polyline, so a curve whose handles lie
// within the box the anchors and the curves measured so far span adds
// nothing to it and need not be subdivided.
TCMXRect PreviewBounds(const TCMXOneRecord& record, const FlattenSettings& settings) {
  const std::vector<TPoint>& node = record.Node;
  BoundsSink sink;
  sink.Start();
  if (node.empty()) return sink.Bounds();
  const size_t segments = (node.size() - 1) / 3;
  sink.Add(node[0].X, node[0].Y);
  for (size_t i = 0; i < segments; ++i) sink.Add(node[3 * i + 3].X, node[3 * i + 3].Y);
  Flattener<BoundsSink> flattener(settings, sink);
  for (size_t i = 0; i < segments; ++i) {
    const TPoint& p1 = node[3 * i];
    const TPoint& c1 = node[3 * i + 1];
    const TPoint& c2 = node[3 * i + 2];
    const TPoint& p4 = node[3 * i + 3];
    if (SamePosition(p1, c1) && SamePosition(c2, p4)) continue;
    const TCMXRect box = sink.Bounds();
    if (Inside(box, c1) && Inside(box, c2)) continue;
    if (NotNegative(p1) && NotNegative(c1) && NotNegative(c2) && NotNegative(p4)) {
      flattener.SubdivideCubic(PackedXY::Of(p1), PackedXY::Of(c1), PackedXY::Of(c2),
                               PackedXY::Of(p4), 0);
    } else {
      flattener.SubdivideCubic(WideXY::Of(p1), WideXY::Of(c1), WideXY::Of(c2), WideXY::Of(p4), 0);
    }
  }
  return sink.Bounds();
}

}  // namespace

void MeasurePreviewRecords(TCMXRecords& job) {
  const FlattenSettings settings{kPreviewRecursionLimit, 0, false};
  for (TCMXOneRecord& record : job.Sbp) {
    record.BoundBox = PreviewBounds(record, settings);
    record.Length = 0;
    record.PointRect = record.BoundBox;
    record.Point.clear();
    record.Point.shrink_to_fit();
    record.PreviewPointsPending = true;
  }
}

double LineDistanceSq(PointMm a, PointMm b, PointMm c) {
  const double dx = b.X - a.X;
  const double dy = b.Y - a.Y;
  const double l = dx * dx + dy * dy;
  if (l == 0) return 0;
  const double cross = (c.X - b.X) * dy - (c.Y - b.Y) * dx;
  return cross * cross / l;
}

void SimplifyRecord(TCMXOneRecord& record, double tolerance_sq) {
  std::vector<TPoint>& points = record.Point;
  const int64_t n = static_cast<int64_t>(points.size());
  if (n < 3) return;
  const double bound = tolerance_sq * tolerance_sq / 4;
  // Every point in mm once; the tests below read them many times.
  std::vector<PointMm> mm;
  mm.reserve(static_cast<size_t>(n));
  for (const TPoint& p : points) mm.push_back(ToMm(p));
  const auto point = [&](int64_t i) { return mm[static_cast<size_t>(i)]; };

  // Dropped runs come in ascending order and never touch the first or the
  // last point, so the kept points are moved down as each run is found.
  size_t write = 0;
  size_t unread = 0;  // first point not yet kept or dropped
  const auto drop = [&](int64_t from, int64_t to) {
    if (from > to) return;
    for (; unread < static_cast<size_t>(from); ++unread) points[write++] = points[unread];
    unread = static_cast<size_t>(to) + 1;
  };

  int64_t j = 0;
  while (j < n - 2) {
    const PointMm a = point(j);
    const PointMm b = point(j + 1);
    int64_t k = j + 1;
    while (k < n - 1) {
      const PointMm c = point(k + 1);
      if (LineDistanceSq(a, b, c) > bound) {
        drop(j + 1, k - 1);
        j = k - 1;
        break;
      }
      bool ended = false;
      for (int64_t m = j + 1; m <= k; ++m) {
        if (LineDistanceSq(a, c, point(m)) > bound || k == n - 2) {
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
  for (; unread < points.size(); ++unread) points[write++] = points[unread];
  points.resize(write);
}

}  // namespace norv
