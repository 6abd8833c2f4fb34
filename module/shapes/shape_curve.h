// The geometry of one shape: its owned paths (the sub-paths of a compound path
// or all paths of a group), classified into outer contours and holes when the
// curve is approximated.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "module/shapes/shape_path.h"
#include "module/shapes/shape_types.h"

namespace norv {

class TNorvOneCurve {
 public:
  TNorvOneCurve() = default;
  // Copies are made only on purpose, through GetCopy.
  TNorvOneCurve(const TNorvOneCurve&) = delete;
  TNorvOneCurve& operator=(const TNorvOneCurve&) = delete;
  ~TNorvOneCurve() = default;

  // A new curve with every field equal and a copy of every path.
  std::unique_ptr<TNorvOneCurve> GetCopy() const;

  bool HasPath() const { return !FPath.empty(); }
  int32_t PathCount() const { return static_cast<int32_t>(FPath.size()); }
  // Shrinking releases the paths beyond `count`; growing appends new empty
  // paths. A negative count throws DataError.
  void PathCount(int32_t count);
  // The host object's box after reading, the union of the paths' boxes after
  // approximation.
  const TRectDbl& BoundBox() const { return FCurveBoundBox; }
  void BoundBox(const TRectDbl& value) { FCurveBoundBox = value; }
  // The colour found while reading the host object.
  const TShapeColor& Color() const { return FColor; }
  void Color(const TShapeColor& value) { FColor = value; }
  bool Approximated() const { return FCurveApproximationWasMade; }

  // Path `item`, still owned by the curve. An index outside the paths gives
  // path 0. A curve without paths gives an empty path that is not one of its
  // paths (PathCount stays 0): the curve keeps one such scratch path, empties
  // it on every such call and releases it with itself.
  TNorvOnePath& GetPath(int32_t item);
  const TNorvOnePath& GetPath(int32_t item) const;
  // Store a copy of `value`; the caller keeps its own path. SetPath throws
  // DataError for an index outside 0 … PathCount − 1.
  void SetPath(int32_t item, const TNorvOnePath& value);
  void AddPath(const TNorvOnePath& path);

  // Approximates the paths not yet approximated, takes the union of their
  // boxes and sets each path's Type_: 0 open, 1 for a closed path whose first
  // node lies inside an even number of the other closed paths, −1 inside an odd
  // number (a hole).
  void ApproximateCurve(int32_t rec_div_max_lev);
  // Inside an odd number of the paths (so a point in a hole is outside).
  bool IsPointInsideCurve(double x, double y);
  // The smallest distance to any path; kNoDistance without paths.
  double DistanceToPoint(double x, double y);

  // Builders. The new paths are open, of type 0, not approximated, with
  // Length and LengthFromCDR 0.
  // One line segment from (x1, y1) to (x2, y2), control nodes (0, 0).
  void AddPathLine(double x1, double y1, double x2, double y2);
  // Four line segments around the box of the two corners, from the lower left
  // corner clockwise in the y-up frame (so the Area is positive).
  void AddPathRectangle(double x1, double y1, double x2, double y2);
  // A chain anchor, control, control, anchor, … of 3n + 1 nodes (n ≥ 1), each
  // multiplied by `scale`, becomes n cubic segments; a segment whose control
  // nodes sit on their anchors becomes a line. Other node counts add nothing.
  void AddPathFromNodesArray(std::span<const TNodeSimple> nodes, double scale);

 private:
  void AppendPath(std::unique_ptr<TNorvOnePath> path);

  std::vector<std::unique_ptr<TNorvOnePath>> FPath;  // its size is PathCount
  TRectDbl FCurveBoundBox;
  bool FCurveApproximationWasMade = false;
  TShapeColor FColor;
  std::unique_ptr<TNorvOnePath> empty_path_;  // what GetPath hands out without paths
};

}  // namespace norv
