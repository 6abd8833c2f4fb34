// One open or closed path of the shape model: owned segments in drawing order,
// with the measures, hit tests, intersections and offsets the weeding tool
// asks of it. Everything works on the segments' approximated nodes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "module/shapes/shape_segment.h"
#include "module/shapes/shape_types.h"

namespace norv {

// What DistanceToPoint and GetNearestPoint report when a path has no edge.
inline constexpr double kNoDistance = 2147483647.0;

class TNorvOnePath {
 public:
  TNorvOnePath() = default;
  // Copies are made only on purpose, through GetCopy.
  TNorvOnePath(const TNorvOnePath&) = delete;
  TNorvOnePath& operator=(const TNorvOnePath&) = delete;
  TNorvOnePath(TNorvOnePath&&) = default;
  TNorvOnePath& operator=(TNorvOnePath&&) = default;
  ~TNorvOnePath() = default;

  // A new path with every field equal and a copy of every segment.
  std::unique_ptr<TNorvOnePath> GetCopy() const;

  // True when the first segment starts exactly where the last one ends;
  // computed from the geometry, never from HostClosed.
  bool Closed() const;
  // The closed flag as the host reported it.
  bool HostClosed() const { return FClosed; }
  void HostClosed(bool value) { FClosed = value; }
  // 0 = open path, 1 = closed outer contour, −1 = closed hole; set by
  // TNorvOneCurve::ApproximateCurve.
  int8_t Type_() const { return FType_; }
  void Type_(int8_t value) { FType_ = value; }
  int32_t SegmentCount() const { return static_cast<int32_t>(FSegment.size()); }
  // Length in mm; reading approximates the path first when it is not.
  double Length();
  void Length(double value) { FLength = value; }
  // The length given when the path was made (see the builders); 0 otherwise.
  double LengthFromCDR() const { return FLengthFromCDR; }
  void LengthFromCDR(double value) { FLengthFromCDR = value; }
  const TRectDbl& BoundBox() const { return FPathBoundBox; }
  void BoundBox(const TRectDbl& value) { FPathBoundBox = value; }
  // Free for the client.
  int32_t Tag() const { return FTag; }
  void Tag(int32_t value) { FTag = value; }
  // All segments approximated and Length and BoundBox computed from them.
  bool Approximated() const { return FPathApproximatedWasMade; }
  // Signed area, mm²: positive for a path running clockwise in the y-up
  // frame, negative counter-clockwise, 0 when not Closed. Approximates first
  // when the path is not.
  double Area();

  // The stored segment, still owned by the path. Throws DataError for an index
  // outside 0 … SegmentCount − 1.
  TNorvOneSegment& GetSegment(int32_t item);
  const TNorvOneSegment& GetSegment(int32_t item) const;
  // Store a copy of `value`; the caller keeps its own segment. Neither
  // changes the approximated flag, Length or BoundBox.
  void SetSegment(int32_t item, const TNorvOneSegment& value);
  void AddSegment(const TNorvOneSegment& segment);
  // The segment itself is taken over, its approximation without a copy.
  void AddSegment(TNorvOneSegment&& segment);
  // Releases every segment.
  void ClearSegments() { FSegment.clear(); }

  // Approximates every segment, approximated or not, and derives Length and
  // BoundBox.
  void ApproximatePath(int32_t rec_div_max_lev);

  // Even-odd test with a ray towards decreasing X. A vertex at exactly the
  // point's height counts as lying a hair above it, so a ray through a vertex
  // counts it once where the path passes through, and a horizontal edge never
  // counts. False for a path that is not Closed.
  bool IsPointInsidePath(double x, double y);
  // Smallest distance from the point to the edges; kNoDistance without edges.
  double DistanceToPoint(double x, double y);
  // The distance to the nearest point of the path (kNoDistance without
  // edges), that point in xp, yp (written only when found) and its distance
  // along the path in offset. Among equal distances the first along the path wins.
  double GetNearestPoint(double x, double y, double& xp, double& yp, double& offset);
  // The point at `offset` mm along the path, in x, y and as the result; an
  // offset outside 0 … Length leaves x and y as passed. Expects an
  // approximated path.
  TNodeSimple GetPointPositionAt_New(double& x, double& y, double offset) const;
  // The direction of the path at `offset` mm along it, in degrees in
  // (−180, 180]; beyond either end the direction of the last edge, 0 without
  // segments. Expects an approximated path.
  double GetTangentAt_New(double offset) const;

  // Replaces the content by one line from (x1, y1) to (x2, y2): open, type 0,
  // not approximated, Length = LengthFromCDR = the distance of the points.
  void CreatePathFromTwoPoints(double x1, double y1, double x2, double y2);
  // Every crossing of this path's edges with the target's: by this path's
  // segments, then the target's segments, then the edges of each. A crossing on a node shared by
  // two edges is reported for each of them; parallel edges give none, even when they overlap.
  // `hot_area` has no influence. Approximates both paths when they are not.
  TNodeSimpleArr GetIntersections(TNorvOnePath& target_path, double hot_area);
  // A new path whose approximated nodes run parallel to this path's at
  // `offset` mm, corners mitred, the ends of an open path extended straight.
  // right_direction true offsets to the left of the direction of travel
  // (the direction turned by +90°), false to the right. Only the approximated
  // nodes move; the Bézier nodes, segment boxes and Closed stay the source's.
  std::unique_ptr<TNorvOnePath> GetParallelPath(double offset, bool right_direction) const;

 private:
  void ApproximateIfNeeded();
  void CheckIndex(int32_t item) const;

  bool FClosed = false;
  int8_t FType_ = 0;
  std::vector<std::unique_ptr<TNorvOneSegment>> FSegment;  // its size is SegmentCount
  double FLength = 0;
  double FLengthFromCDR = 0;
  TRectDbl FPathBoundBox;
  bool FPathApproximatedWasMade = false;
  int32_t FTag = 0;
};

}  // namespace norv
