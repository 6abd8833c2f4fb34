// Hit tests and measures of one path, on its approximated nodes.
#include <algorithm>
#include <cmath>

#include "module/base/norv_math.h"
#include "module/shapes/shape_path.h"

namespace norv {
namespace {

// How far a vertex at exactly the ray's height is moved up, mm.
constexpr double kVertexLift = 0.0001;

// Distance from p to the edge a → b (a ≠ b) and where the nearest point lies:
// `along` is its distance from a along the edge.
struct EdgeProjection {
  double distance;
  TNodeSimple nearest;
  double along;
};

EdgeProjection ProjectOnEdge(const TNodeSimple& p, const TNodeSimple& a, const TNodeSimple& b) {
  const double to_a = PointDistance(p.X, p.Y, a.X, a.Y);
  const double to_b = PointDistance(p.X, p.Y, b.X, b.Y);
  const double edge = PointDistance(a.X, a.Y, b.X, b.Y);
  // An obtuse angle at b (or at a) puts the nearest point on that end.
  if (to_a >= std::sqrt(to_b * to_b + edge * edge)) return {to_b, b, edge};
  if (to_b >= std::sqrt(to_a * to_a + edge * edge)) return {to_a, a, 0};
  const double perpendicular =
      std::fabs((p.X - a.X) * (b.Y - a.Y) - (p.Y - a.Y) * (b.X - a.X)) / edge;
  // Rounding can leave the square a hair below zero where the foot is at a.
  const double along = std::sqrt(std::max(0.0, to_a * to_a - perpendicular * perpendicular));
  return {
      perpendicular, {a.X + (b.X - a.X) * along / edge, a.Y + (b.Y - a.Y) * along / edge}, along};
}

}  // namespace

bool TNorvOnePath::IsPointInsidePath(double x, double y) {
  ApproximateIfNeeded();
  if (!Closed()) return false;
  const TRectDbl& box = FPathBoundBox;
  if (x < box.Left || x > box.Right || y < box.Bottom || y > box.Top) return false;

  int64_t crossings = 0;
  for (const auto& segment : FSegment) {
    const TNodeSimpleArr& nodes = segment->ApproxNodes();
    for (size_t i = 1; i < nodes.size(); ++i) {
      const double ax = nodes[i - 1].X;
      const double bx = nodes[i].X;
      double ay = nodes[i - 1].Y;
      double by = nodes[i].Y;
      // An end at the ray's height is lifted: first the upper end, then (with
      // the lifted value) the lower one.
      if (y == std::max(ay, by)) {
        if (ay > by) {
          ay += kVertexLift;
        } else {
          by += kVertexLift;
        }
      }
      if (y == std::min(ay, by)) {
        if (by > ay) {
          ay += kVertexLift;
        } else {
          by += kVertexLift;
        }
      }
      if (!(std::min(ay, by) < y && y < std::max(ay, by))) continue;
      if (x > std::max(ax, bx)) {
        ++crossings;
      } else if (std::min(ax, bx) <= x && x <= std::max(ax, bx)) {
        const double xc = ((bx - ax) * y + (ax * by - bx * ay)) / (by - ay);
        if (x > xc) ++crossings;
      }
    }
  }
  return crossings % 2 == 1;
}

double TNorvOnePath::DistanceToPoint(double x, double y) {
  ApproximateIfNeeded();
  const TNodeSimple p{x, y};
  double result = kNoDistance;
  for (const auto& segment : FSegment) {
    const TNodeSimpleArr& nodes = segment->ApproxNodes();
    for (size_t i = 1; i < nodes.size(); ++i) {
      const TNodeSimple& a = nodes[i - 1];
      const TNodeSimple& b = nodes[i];
      const double distance =
          a == b ? PointDistance(x, y, a.X, a.Y) : ProjectOnEdge(p, a, b).distance;
      if (distance < result) result = distance;
    }
  }
  return result;
}

double TNorvOnePath::GetNearestPoint(double x, double y, double& xp, double& yp, double& offset) {
  offset = 0;
  ApproximateIfNeeded();
  const TNodeSimple p{x, y};
  double result = kNoDistance;
  double run = 0;  // path length before the current edge
  for (const auto& segment : FSegment) {
    const TNodeSimpleArr& nodes = segment->ApproxNodes();
    for (size_t i = 1; i < nodes.size(); ++i) {
      const TNodeSimple& a = nodes[i - 1];
      const TNodeSimple& b = nodes[i];
      if (a == b) {
        const double distance = PointDistance(x, y, a.X, a.Y);
        if (distance < result) {
          result = distance;
          xp = a.X;
          yp = a.Y;
          offset = run;
        }
        continue;
      }
      const EdgeProjection hit = ProjectOnEdge(p, a, b);
      if (hit.distance < result) {
        result = hit.distance;
        xp = hit.nearest.X;
        yp = hit.nearest.Y;
        offset = run + hit.along;
      }
      run += PointDistance(a.X, a.Y, b.X, b.Y);
    }
  }
  return result;
}

TNodeSimple TNorvOnePath::GetPointPositionAt_New(double& x, double& y, double offset) const {
  double run = 0;
  for (const auto& segment : FSegment) {
    const double end = run + segment->ApproxLength();
    if (run <= offset && offset <= end) {
      const TNodeSimpleArr& nodes = segment->ApproxNodes();
      for (size_t i = 1; i < nodes.size(); ++i) {
        const TNodeSimple& a = nodes[i - 1];
        const TNodeSimple& b = nodes[i];
        const double edge = PointDistance(a.X, a.Y, b.X, b.Y);
        if (run <= offset && offset <= run + edge) {
          if (edge == 0) {  // a zero-length edge yields its start
            x = a.X;
            y = a.Y;
          } else {
            x = a.X + (b.X - a.X) * (offset - run) / edge;
            y = a.Y + (b.Y - a.Y) * (offset - run) / edge;
          }
          return {x, y};
        }
        x = a.X;
        y = a.Y;
        run += edge;
      }
      if (!nodes.empty()) {
        x = nodes.back().X;
        y = nodes.back().Y;
      }
    }
    run = end;
  }
  return {x, y};
}

double TNorvOnePath::GetTangentAt_New(double offset) const {
  double run = 0;
  for (size_t s = 0; s < FSegment.size(); ++s) {
    const TNorvOneSegment& segment = *FSegment[s];
    const bool last_segment = s + 1 == FSegment.size();
    const double end = run + segment.ApproxLength();
    if ((run <= offset && offset <= end) || last_segment) {
      const TNodeSimpleArr& nodes = segment.ApproxNodes();
      for (size_t i = 1; i < nodes.size(); ++i) {
        const TNodeSimple& a = nodes[i - 1];
        const TNodeSimple& b = nodes[i];
        const double edge = PointDistance(a.X, a.Y, b.X, b.Y);
        const bool last_edge = last_segment && i + 1 == nodes.size();
        if ((run <= offset && offset <= run + edge) || last_edge) {
          return DirectionAngle(a.X, a.Y, b.X, b.Y) * 180 / kNorvPi;
        }
        run += edge;
      }
    } else {
      run = end;
    }
  }
  return 0;
}

}  // namespace norv
