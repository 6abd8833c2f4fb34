// Small line-geometry helpers shared by the preview, the weeding generator and
// the shape model: distances, directions, and crossings of lines and segments.
// All values are doubles in model units (millimetres here); angles are radians.
#pragma once

#include <optional>

namespace norv {

// The value of π every angle of this system is computed with.
inline constexpr double kNorvPi = 3.141592653589793;

struct MathPoint {
  double X = 0;
  double Y = 0;
  bool operator==(const MathPoint&) const = default;
};

// Euclidean distance of (x1, y1) and (x2, y2), or its square.
double PointDistance(double x1, double y1, double x2, double y2, bool squared = false);

// Direction of the vector from (x1, y1) to (x2, y2), in (−π, π]. A vertical
// vector pointing down, and the zero vector, give −π/2; a horizontal one
// pointing left gives π.
double DirectionAngle(double x1, double y1, double x2, double y2);

// Below this absolute determinant two infinite lines count as parallel. The
// determinant is not normalised, so the test depends on the lengths of the
// two direction vectors as well as on their angle.
inline constexpr double kLineParallelLimit = 0.001;

// Crossing of the infinite line through p1, p2 with the one through p3, p4;
// none when the lines are parallel (see kLineParallelLimit).
std::optional<MathPoint> LineIntersection(MathPoint p1, MathPoint p2, MathPoint p3, MathPoint p4);

// Crossing of the segments p1 → p2 and p3 → p4, end points included; none when
// the absolute determinant is below `tolerance` (parallel or overlapping
// segments give none) or the crossing lies outside either segment. The point
// is computed on p1 → p2.
std::optional<MathPoint> SegmentIntersection(MathPoint p1, MathPoint p2, MathPoint p3, MathPoint p4,
                                             double tolerance);

}  // namespace norv
