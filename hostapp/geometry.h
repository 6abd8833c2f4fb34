// Plane geometry of the host's documents, in points with the y axis up:
// points, affine maps, and the bounds and length of cubic Bézier paths.
#pragma once

#include <cstddef>
#include <vector>

namespace norv::hostapp {

struct HostPoint {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const HostPoint&, const HostPoint&) = default;
};

// x' = a x + c y + e, y' = b x + d y + f (the SVG matrix(a b c d e f) order).
struct Affine {
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

  HostPoint Apply(HostPoint p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // This map after `first`: (this * first)(p) = this(first(p)).
  Affine After(const Affine& first) const;
  // The map back; not finite when this one flattens the plane.
  Affine Inverse() const;
  static Affine Translate(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
  static Affine Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
};

// Left, top, right, bottom with top > bottom (y up).
struct HostRect {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  bool empty = true;

  void Include(HostPoint p);
  void Include(const HostRect& other);
  double Width() const { return empty ? 0.0 : right - left; }
  double Height() const { return empty ? 0.0 : top - bottom; }
};

// One anchor of a path with its incoming (left) and outgoing (right) handles.
struct BezierNode {
  HostPoint anchor;
  HostPoint left;
  HostPoint right;
};

// Adds the points where the cubic from `a` to `b` turns in x or in y.
void IncludeSegmentTurns(HostRect& rect, const BezierNode& a, const BezierNode& b);

// Exact bounds of the curve through the n nodes that at(i) gives (the closing
// segment included when closed), not just of the control points; every
// anchor first, then each segment's turning points.
template <typename NodeAt>
HostRect CurveBoundsOf(size_t n, bool closed, NodeAt at) {
  HostRect rect;
  for (size_t i = 0; i < n; ++i) rect.Include(at(i).anchor);
  if (n < 2) return rect;
  const size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) IncludeSegmentTurns(rect, at(i), at((i + 1) % n));
  return rect;
}

HostRect CurveBounds(const std::vector<BezierNode>& nodes, bool closed);

// Arc length of the curve, accurate to far below a thousandth of a point.
double CurveLength(const std::vector<BezierNode>& nodes, bool closed);

// Adds the terms of the segment from `a` to `b` to `total` one by one, in
// the order CurveLength adds them.
void AddSegmentLength(double& total, const BezierNode& a, const BezierNode& b);

// CurveLength of the n nodes that at(i) gives, read in place.
template <typename NodeAt>
double CurveLengthOf(size_t n, bool closed, NodeAt at) {
  double total = 0.0;
  if (n < 2) return total;
  const size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) AddSegmentLength(total, at(i), at((i + 1) % n));
  return total;
}

}  // namespace norv::hostapp
