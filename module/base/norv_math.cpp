#include "module/base/norv_math.h"

#include <cmath>

namespace norv {

double PointDistance(double x1, double y1, double x2, double y2, bool squared) {
  const double dx = x1 - x2;
  const double dy = y1 - y2;
  const double square = dx * dx + dy * dy;
  return squared ? square : std::sqrt(square);
}

double DirectionAngle(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  // The axis directions are settled without the arc tangent so that they are
  // exact, and so that a downward zero (dy = −0) still gives π, not −π.
  if (dx == 0) return dy > 0 ? kNorvPi / 2 : -kNorvPi / 2;
  if (dy == 0) return dx > 0 ? 0.0 : kNorvPi;
  return std::atan2(dy, dx);
}

std::optional<MathPoint> LineIntersection(MathPoint p1, MathPoint p2, MathPoint p3, MathPoint p4) {
  const double det = (p4.Y - p3.Y) * (p2.X - p1.X) - (p4.X - p3.X) * (p2.Y - p1.Y);
  if (std::fabs(det) < kLineParallelLimit) return std::nullopt;
  const double t = ((p4.X - p3.X) * (p1.Y - p3.Y) - (p4.Y - p3.Y) * (p1.X - p3.X)) / det;
  return MathPoint{p1.X + t * (p2.X - p1.X), p1.Y + t * (p2.Y - p1.Y)};
}

std::optional<MathPoint> SegmentIntersection(MathPoint p1, MathPoint p2, MathPoint p3, MathPoint p4,
                                             double tolerance) {
  // p1 + m·(p2 − p1) = p3 + n·(p4 − p3), solved by Cramer's rule.
  const double det = (p1.X - p2.X) * (p4.Y - p3.Y) - (p1.Y - p2.Y) * (p4.X - p3.X);
  if (std::fabs(det) < tolerance) return std::nullopt;
  const double m = ((p1.X - p3.X) * (p4.Y - p3.Y) - (p1.Y - p3.Y) * (p4.X - p3.X)) / det;
  const double n = ((p1.X - p2.X) * (p1.Y - p3.Y) - (p1.Y - p2.Y) * (p1.X - p3.X)) / det;
  if (!(m >= 0 && m <= 1 && n >= 0 && n <= 1)) return std::nullopt;  // also rejects NaN
  return MathPoint{p1.X + m * (p2.X - p1.X), p1.Y + m * (p2.Y - p1.Y)};
}

}  // namespace norv
