#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

#include "module/shapes/bezier_flattening_p.h"
#include "module/shapes/shape_segment.h"
#include "platform/base/errors.h"

namespace norv::flattening {
namespace {

constexpr size_t kGrowthStep = 100;
constexpr size_t kMinFreePlaces = 5;

// A piece whose control points lie closer to its chord than this (in the
// cross-product measure, mm²) counts as having them on the chord.
constexpr double kCollinearLimit = 1e-20;
// Flatness: 0.001 · chord² ≥ (d2 + d3)², i.e. the two control points together
// lie within √0.001 ≈ 0.0316 mm of the chord.
constexpr double kFlatnessTolerance = 0.001;
// A piece with its control points on the chord is split at most this deep.
constexpr int32_t kCollinearDepthLimit = 5;

// Four decimals as a person reads millimetres; numbers too large for that in
// their shortest exact form.
std::string MmText(double mm) {
  char text[64];
  const int n = std::fabs(mm) < 1e15 ? std::snprintf(text, sizeof text, "%.4f", mm)
                                     : std::snprintf(text, sizeof text, "%.17g", mm);
  return std::string(text, static_cast<size_t>(n));
}

double GridToMm(int64_t value) {
  return static_cast<double>(value) / kGridUnitsPerMm;
}

int64_t CoordinateToGrid(double mm, const TNodeSimple& node) {
  const double scaled = mm * kGridUnitsPerMm;
  // Written as a range test that NaN fails.
  if (!(scaled > -2147483649.0 && scaled < 2147483648.0)) {
    // Every number whole, however many digits it takes.
    ThrowDataError("curve point (" + MmText(node.X) + ", " + MmText(node.Y) +
                   ") mm lies outside the approximation grid of ±" + MmText(kGridLimitMm) + " mm");
  }
  return static_cast<int64_t>(scaled);  // truncates toward zero
}

GridPoint Midpoint(const GridPoint& a, const GridPoint& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};  // halves truncated toward zero
}

void Emit(const GridPoint& q, WorkingList& out) {
  out.Append({GridToMm(q.x), GridToMm(q.y)});
}

void Subdivide(const GridPoint& p1, const GridPoint& p2, const GridPoint& p3, const GridPoint& p4,
               int32_t level, int32_t max_level, WorkingList& out) {
  const GridPoint p12 = Midpoint(p1, p2);
  const GridPoint p23 = Midpoint(p2, p3);
  const GridPoint p34 = Midpoint(p3, p4);
  const GridPoint p123 = Midpoint(p12, p23);
  const GridPoint p234 = Midpoint(p23, p34);
  const GridPoint p1234 = Midpoint(p123, p234);

  if (level > max_level) {
    if (max_level > 0) Emit(p1234, out);
    return;
  }
  if (level > 0) {  // the whole curve is always split once
    const double x1 = GridToMm(p1.x), y1 = GridToMm(p1.y);
    const double x2 = GridToMm(p2.x), y2 = GridToMm(p2.y);
    const double x3 = GridToMm(p3.x), y3 = GridToMm(p3.y);
    const double x4 = GridToMm(p4.x), y4 = GridToMm(p4.y);
    const double dx = x4 - x1;
    const double dy = y4 - y1;
    const double chord_square = dx * dx + dy * dy;
    const double d2 = std::fabs((x2 - x4) * dy - (y2 - y4) * dx);
    const double d3 = std::fabs((x3 - x4) * dy - (y3 - y4) * dx);
    if (d2 > kCollinearLimit && d3 > kCollinearLimit) {
      if (kFlatnessTolerance * chord_square >= (d2 + d3) * (d2 + d3)) {
        Emit(p1234, out);
        return;
      }
    } else if (d2 > kCollinearLimit) {
      if (kFlatnessTolerance * chord_square >= d2 * d2) {
        Emit(p1234, out);
        return;
      }
    } else if (d3 > kCollinearLimit) {
      if (kFlatnessTolerance * chord_square >= d3 * d3) {
        Emit(p1234, out);
        return;
      }
    } else if (d2 < kCollinearLimit && d3 < kCollinearLimit) {
      if (level > kCollinearDepthLimit) return;
      // On the grid values themselves: is the midpoint of the curve the
      // midpoint of the chord?
      const double ex = static_cast<double>(p1234.x) - static_cast<double>(p1.x + p4.x) / 2;
      const double ey = static_cast<double>(p1234.y) - static_cast<double>(p1.y + p4.y) / 2;
      if (ex * ex + ey * ey <= kFlatnessTolerance) {
        Emit(p1234, out);
        return;
      }
    }
  }
  Subdivide(p1, p12, p123, p1234, level + 1, max_level, out);
  Subdivide(p1234, p234, p34, p4, level + 1, max_level, out);
}

}  // namespace

GridPoint ToGrid(const TNodeSimple& node) {
  return {CoordinateToGrid(node.X, node), CoordinateToGrid(node.Y, node)};
}

void WorkingList::Append(const TNodeSimple& node) {
  if (nodes_.empty()) {
    if (kInitialCapacity - count_ >= kMinFreePlaces) {
      first_[count_++] = node;
      return;
    }
    nodes_.reserve(kInitialCapacity + kGrowthStep);
    nodes_.assign(first_.begin(), first_.begin() + static_cast<std::ptrdiff_t>(count_));
  } else if (nodes_.capacity() - nodes_.size() < kMinFreePlaces) {
    nodes_.reserve(nodes_.capacity() + kGrowthStep);
  }
  nodes_.push_back(node);
}

TNodeSimpleArr WorkingList::Take() {
  TNodeSimpleArr taken =
      nodes_.empty()
          ? TNodeSimpleArr(first_.begin(), first_.begin() + static_cast<std::ptrdiff_t>(count_))
          : TNodeSimpleArr(nodes_.begin(), nodes_.end());
  nodes_.clear();
  count_ = 0;
  return taken;
}

void SubdivideCubic(const GridPoint& p1, const GridPoint& p2, const GridPoint& p3,
                    const GridPoint& p4, int32_t rec_div_max_lev, WorkingList& out) {
  Subdivide(p1, p2, p3, p4, 0, rec_div_max_lev, out);
}

}  // namespace norv::flattening
