#include "module/plot/flatten.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace norv {
namespace {

// Grows in blocks of this many points, reused across the records of one call.
constexpr size_t kBufferBlock = 1000;

// Integer mean truncated toward zero, without 32-bit overflow.
int32_t Mid(int32_t a, int32_t b) {
  return static_cast<int32_t>((static_cast<int64_t>(a) + static_cast<int64_t>(b)) / 2);
}

TPoint Mid(const TPoint& a, const TPoint& b) {
  TPoint m;
  m.X = Mid(a.X, b.X);
  m.Y = Mid(a.Y, b.Y);
  return m;
}

bool SamePosition(const TPoint& a, const TPoint& b) { return a.X == b.X && a.Y == b.Y; }

class PointBuffer {
 public:
  void Reset() {
    points_.clear();
    box_ = kEmptyJobRect;
  }
  void Append(const TPoint& p) {
    if (points_.capacity() - points_.size() < 2) points_.reserve(points_.capacity() + kBufferBlock);
    TPoint copy;
    copy.X = p.X;
    copy.Y = p.Y;
    points_.push_back(copy);
    box_.Left = std::min(box_.Left, p.X);
    box_.Right = std::max(box_.Right, p.X);
    box_.Bottom = std::min(box_.Bottom, p.Y);
    box_.Top = std::max(box_.Top, p.Y);
  }
  const std::vector<TPoint>& Points() const { return points_; }
  const TCMXRect& Box() const { return box_; }

 private:
  std::vector<TPoint> points_;
  TCMXRect box_ = kEmptyJobRect;
};

class Flattener {
 public:
  Flattener(const FlattenSettings& settings, PointBuffer& buffer)
      : settings_(settings), buffer_(buffer) {}

  void SubdivideCubic(const TPoint& p1, const TPoint& c1, const TPoint& c2, const TPoint& p4,
                      int depth) {
    const TPoint p12 = Mid(p1, c1);
    const TPoint p23 = Mid(c1, c2);
    const TPoint p34 = Mid(c2, p4);
    const TPoint p123 = Mid(p12, p23);
    const TPoint p234 = Mid(p23, p34);
    const TPoint p1234 = Mid(p123, p234);

    if (depth > settings_.RecursionLimit) {
      buffer_.Append(p1234);
      return;
    }
    if (depth > 0) {
      const double dx = (static_cast<double>(p4.X) - p1.X) / 10000;
      const double dy = (static_cast<double>(p4.Y) - p1.Y) / 10000;
      const double d2 = std::fabs((static_cast<double>(c1.X) - p4.X) / 10000 * dy -
                                  (static_cast<double>(c1.Y) - p4.Y) / 10000 * dx);
      const double d3 = std::fabs((static_cast<double>(c2.X) - p4.X) / 10000 * dy -
                                  (static_cast<double>(c2.Y) - p4.Y) / 10000 * dx);
      const double l = dx * dx + dy * dy;
      const double tol = settings_.ToleranceSq;
      if (d2 > kCollinearEpsilon && d3 > kCollinearEpsilon) {
        if (tol * l >= (d2 + d3) * (d2 + d3)) {
          buffer_.Append(p1234);
          return;
        }
      } else if (d2 > kCollinearEpsilon && tol * l >= d2 * d2) {
        buffer_.Append(p1234);
        return;
      } else if (d3 > kCollinearEpsilon && tol * l >= d3 * d3) {
        buffer_.Append(p1234);
        return;
      } else if (d2 < kCollinearEpsilon && d3 < kCollinearEpsilon) {
        if (depth > 5) return;
        const double kx = p1234.X - (static_cast<double>(p1.X) + p4.X) / 2;
        const double ky = p1234.Y - (static_cast<double>(p1.Y) + p4.Y) / 2;
        if (tol >= kx * kx + ky * ky) {
          buffer_.Append(p1234);
          return;
        }
      }
    }
    SubdivideCubic(p1, p12, p123, p1234, depth + 1);
    SubdivideCubic(p1234, p234, p34, p4, depth + 1);
  }

  void FlattenRecord(TCMXOneRecord& record) {
    buffer_.Reset();
    const std::vector<TPoint>& node = record.Node;
    if (!node.empty()) buffer_.Append(node[0]);
    // Whole segments only: surplus nodes of a malformed count are ignored.
    const size_t segments = node.empty() ? 0 : (node.size() - 1) / 3;
    for (size_t i = 0; i < segments; ++i) {
      const TPoint& p1 = node[3 * i];
      const TPoint& c1 = node[3 * i + 1];
      const TPoint& c2 = node[3 * i + 2];
      const TPoint& p4 = node[3 * i + 3];
      if (!SamePosition(p1, c1) || !SamePosition(c2, p4)) SubdivideCubic(p1, c1, c2, p4, 0);
      buffer_.Append(p4);
    }
    record.Point = buffer_.Points();
    record.BoundBox = buffer_.Box();
    record.Length = 0;
    if (settings_.ComputeLength) {
      double length = 0;
      for (size_t k = 1; k < record.Point.size(); ++k) {
        const double dx = (static_cast<double>(record.Point[k].X) - record.Point[k - 1].X) / 10000;
        const double dy = (static_cast<double>(record.Point[k].Y) - record.Point[k - 1].Y) / 10000;
        length += std::sqrt(dx * dx + dy * dy);
      }
      record.Length = length;
    }
  }

 private:
  const FlattenSettings& settings_;
  PointBuffer& buffer_;
};

PointMm ToMm(const TPoint& p) { return PointMm{p.X / 10000.0, p.Y / 10000.0}; }

}  // namespace

bool FlattenRecords(TCMXRecords& job, const FlattenSettings& settings, int32_t record_index) {
  if (job.SbpCount() == 0) return false;
  try {
    PointBuffer buffer;
    Flattener flattener(settings, buffer);
    if (record_index <= -1) {
      for (TCMXOneRecord& record : job.Sbp) flattener.FlattenRecord(record);
    } else if (record_index >= 1 && record_index <= job.SbpCount()) {
      flattener.FlattenRecord(job.Sbp[record_index]);
    } else {
      return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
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
  const int64_t n = static_cast<int64_t>(record.Point.size());
  if (n < 3) return;
  const double bound = tolerance_sq * tolerance_sq / 4;
  std::vector<bool> keep(static_cast<size_t>(n), true);
  const auto point = [&](int64_t i) { return ToMm(record.Point[static_cast<size_t>(i)]); };
  const auto drop = [&](int64_t from, int64_t to) {
    for (int64_t i = from; i <= to; ++i) keep[static_cast<size_t>(i)] = false;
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
  keep.front() = true;
  keep.back() = true;

  std::vector<TPoint> kept;
  kept.reserve(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) {
    if (keep[static_cast<size_t>(i)]) kept.push_back(record.Point[static_cast<size_t>(i)]);
  }
  record.Point = std::move(kept);
}

}  // namespace norv
