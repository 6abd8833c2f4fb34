/*
 * Measures and maps plane geometry: affine maps compose and invert, boxes grow to take in points,
 * and cubic segments yield their turning points and length. A segment between two nodes is the
 * cubic through a.anchor, a.right, b.left and b.anchor, so a.left and b.right play no part in it.
 * The vector versions of bounds and length hand a node accessor to the header's templates, which
 * walk the segments and call back into the per-segment functions here.
 */
#include "hostapp/geometry.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace norv::hostapp {

namespace {

struct Cubic {
  HostPoint p0, p1, p2, p3;
};

HostPoint At(const Cubic& c, double t) {
  const double u = 1.0 - t;
  const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
  return {w0 * c.p0.x + w1 * c.p1.x + w2 * c.p2.x + w3 * c.p3.x,
          w0 * c.p0.y + w1 * c.p1.y + w2 * c.p2.y + w3 * c.p3.y};
}

// Length of the first derivative at t; integrating it over 0 to 1 gives the arc length.
double Speed(const Cubic& c, double t) {
  const double u = 1.0 - t;
  const double dx =
      3 * u * u * (c.p1.x - c.p0.x) + 6 * u * t * (c.p2.x - c.p1.x) + 3 * t * t * (c.p3.x - c.p2.x);
  const double dy =
      3 * u * u * (c.p1.y - c.p0.y) + 6 * u * t * (c.p2.y - c.p1.y) + 3 * t * t * (c.p3.y - c.p2.y);
  return std::hypot(dx, dy);
}

// Up to two turning points per coordinate, kept without touching the heap.
struct Turns {
  // Four slots, because x and y are both collected into the same object and each adds at most two.
  double t[4];
  int count = 0;
};

// Parameters in (0, 1) where one coordinate of the cubic has a turning point.
void Extrema(double p0, double p1, double p2, double p3, Turns& out) {
  // Derivative / 3 = a t^2 + b t + c.
  const double a = -p0 + 3 * p1 - 3 * p2 + p3;
  const double b = 2 * (p0 - 2 * p1 + p2);
  const double c = p1 - p0;
  // The ends are left out because they are anchors, which CurveBoundsOf has already included; a
  // NaN fails both comparisons and is dropped too.
  auto keep = [&out](double t) {
    if (t > 0.0 && t < 1.0) out.t[out.count++] = t;
  };
  // With no quadratic term the root formula would divide by almost zero, so b t + c = 0 is solved
  // instead. Coordinates 0, 1, 1, 0 give a = 0, b = -2, c = 1 and a turn at t = 0.5.
  if (std::abs(a) < 1e-12) {
    if (std::abs(b) > 1e-12) keep(-c / b);
    return;
  }
  const double disc = b * b - 4 * a * c;
  if (disc < 0) return;
  const double root = std::sqrt(disc);
  keep((-b + root) / (2 * a));
  keep((-b - root) / (2 * a));
}

}  // namespace

// The translation of `m` passes through this map's linear part before e and f are added: Scale(2,
// 2) after Translate(3, 0) has e = 6 and takes x = 1 to 8.
Affine Affine::After(const Affine& m) const {
  return {a * m.a + c * m.b, b * m.a + d * m.b,     a * m.c + c * m.d,
          b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
}

Affine Affine::Inverse() const {
  const double det = a * d - b * c;
  return {d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
}

void HostRect::Include(HostPoint p) {
  // The first point sets all four edges, otherwise the default zeros would pull the origin into
  // the box.
  if (empty) {
    left = right = p.x;
    top = bottom = p.y;
    empty = false;
    return;
  }
  left = std::min(left, p.x);
  right = std::max(right, p.x);
  bottom = std::min(bottom, p.y);
  top = std::max(top, p.y);
}

void HostRect::Include(const HostRect& other) {
  if (other.empty) return;
  Include(HostPoint{other.left, other.top});
  Include(HostPoint{other.right, other.bottom});
}

// Covers only the inside of the segment, so the caller must include the anchors itself.
void IncludeSegmentTurns(HostRect& rect, const BezierNode& a, const BezierNode& b) {
  const Cubic c{a.anchor, a.right, b.left, b.anchor};
  Turns turns;
  Extrema(c.p0.x, c.p1.x, c.p2.x, c.p3.x, turns);
  Extrema(c.p0.y, c.p1.y, c.p2.y, c.p3.y, turns);
  for (int i = 0; i < turns.count && i < static_cast<int>(std::size(turns.t)); ++i) {
    rect.Include(At(c, turns.t[i]));
  }
}

HostRect CurveBounds(const std::vector<BezierNode>& nodes, bool closed) {
  return CurveBoundsOf(nodes.size(), closed,
                       [&nodes](size_t i) -> const BezierNode& { return nodes[i]; });
}

void AddSegmentLength(double& total, const BezierNode& a, const BezierNode& b) {
  // Five-point Gauss-Legendre on 16 equal pieces of every segment.
  static constexpr double kNodes[5] = {-0.9061798459386640, -0.5384693101056831, 0.0,
                                       0.5384693101056831, 0.9061798459386640};
  static constexpr double kWeights[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                         0.4786286704993665, 0.2369268850561891};
  constexpr int kPieces = 16;
  const Cubic c{a.anchor, a.right, b.left, b.anchor};
  for (int piece = 0; piece < kPieces; ++piece) {
    const double t0 = double(piece) / kPieces;
    const double half = 0.5 / kPieces;
    for (int k = 0; k < 5; ++k) {
      // Maps the node from -1..1 onto this piece, with half = 1/32: in piece 0 the middle node 0.0
      // samples t = 0.03125. The weights sum to 2, so each piece contributes its full width of
      // 1/16.
      total += half * kWeights[k] * Speed(c, t0 + half * (kNodes[k] + 1.0));
    }
  }
}

double CurveLength(const std::vector<BezierNode>& nodes, bool closed) {
  return CurveLengthOf(nodes.size(), closed,
                       [&nodes](size_t i) -> const BezierNode& { return nodes[i]; });
}

}  // namespace norv::hostapp
