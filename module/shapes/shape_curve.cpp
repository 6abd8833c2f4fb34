/*
 * Gathers the paths of a shape and turns them into classified contours. Paths come in as copies or
 * from the builders, which hand them over unflattened; ApproximateCurve then flattens those that
 * still need it, unites their boxes and marks holes by counting how many closed paths surround
 * each one. The hit test and the distance simply combine the answers of the single paths, which
 * flatten themselves on demand. Adding or replacing a path leaves the curve's box, flag and path
 * types as they were, so ApproximateCurve has to run again after such a change.
 */
#include "module/shapes/shape_curve.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "module/shapes/box_grid.h"
#include "module/shapes/shapes_p.h"
#include "platform/base/errors.h"

namespace norv {
namespace {

// From this many paths on, the inside tests of the path types use a grid.
constexpr size_t kIndexedPathCount = 32;

}  // namespace

// The flattened state travels with the copy, so it needs no new approximation. The scratch path is
// left out; the copy makes its own when GetPath first needs one.
std::unique_ptr<TNorvOneCurve> TNorvOneCurve::GetCopy() const {
  auto copy = std::make_unique<TNorvOneCurve>();
  copy->FCurveBoundBox = FCurveBoundBox;
  copy->FCurveApproximationWasMade = FCurveApproximationWasMade;
  copy->FColor = FColor;
  copy->FPath.reserve(FPath.size());
  for (const auto& path : FPath) copy->FPath.push_back(path->GetCopy());
  return copy;
}

void TNorvOneCurve::PathCount(int32_t count) {
  // Tested before the cast, because −1 as size_t would ask for an enormous number of paths.
  if (count < 0) ThrowDataError("a curve cannot have " + std::to_string(count) + " paths");
  const auto wanted = static_cast<size_t>(count);
  if (wanted < FPath.size()) FPath.resize(wanted);
  while (FPath.size() < wanted) FPath.push_back(std::make_unique<TNorvOnePath>());
}

TNorvOnePath& TNorvOneCurve::GetPath(int32_t item) {
  if (FPath.empty()) {
    // The object is emptied in place, not replaced, so a reference from an earlier call still
    // points to a live path, but anything written through it is gone.
    if (empty_path_) {
      *empty_path_ = TNorvOnePath();
    } else {
      empty_path_ = std::make_unique<TNorvOnePath>();
    }
    return *empty_path_;
  }
  if (item < 0 || item >= PathCount()) item = 0;
  return *FPath[static_cast<size_t>(item)];
}

const TNorvOnePath& TNorvOneCurve::GetPath(int32_t item) const {
  if (FPath.empty()) {
    // A const curve cannot fill its scratch path, so all curves share this one, which is reachable
    // only as const.
    static const TNorvOnePath kEmptyPath;
    return kEmptyPath;
  }
  if (item < 0 || item >= PathCount()) item = 0;
  return *FPath[static_cast<size_t>(item)];
}

void TNorvOneCurve::SetPath(int32_t item, const TNorvOnePath& value) {
  if (item < 0 || item >= PathCount()) {
    ThrowDataError("path index " + std::to_string(item) + " outside the curve's " +
                   std::to_string(PathCount()) + " paths");
  }
  FPath[static_cast<size_t>(item)] = value.GetCopy();  // copied before the old one goes
}

void TNorvOneCurve::AddPath(const TNorvOnePath& path) {
  AppendPath(path.GetCopy());
}

void TNorvOneCurve::AppendPath(std::unique_ptr<TNorvOnePath> path) {
  CheckRoomForOneMore(FPath.size(), "paths");
  FPath.push_back(std::move(path));
}

void TNorvOneCurve::ApproximateCurve(int32_t rec_div_max_lev) {
  for (const auto& path : FPath) {
    // A path flattened earlier keeps its nodes, even when it was made at another depth;
    // rec_div_max_lev reaches only the others.
    if (!path->Approximated()) path->ApproximatePath(rec_div_max_lev);
  }
  FCurveApproximationWasMade = true;
  FCurveBoundBox = kAccumulationStartBox;
  for (const auto& path : FPath) ExtendBoundBox(FCurveBoundBox, path->BoundBox());

  // A path holds a point only within its box: with many paths only those
  // whose boxes hold the first node are asked. The count's parity does not
  // depend on the order they are asked in.
  std::vector<int32_t> closed;
  std::optional<BoxGrid> grid;
  if (FPath.size() >= kIndexedPathCount) {
    ExtentBuilder extent;
    // Open paths stay out of the extent and the grid, since the test below passes over them
    // anyway.
    for (const auto& path : FPath) {
      if (path->Closed()) extent.Add(path->BoundBox());
    }
    grid.emplace(extent.Extent(), FPath.size());
    for (size_t j = 0; j < FPath.size(); ++j) {
      if (FPath[j]->Closed()) grid->Insert(static_cast<int32_t>(j), FPath[j]->BoundBox());
    }
  }
  std::vector<int32_t> near;
  for (size_t i = 0; i < FPath.size(); ++i) {
    TNorvOnePath& path = *FPath[i];
    path.Type_(0);
    if (!path.Closed()) continue;
    // Each surrounding path flips the sign. With three nested squares the outer one has no flips
    // and stays 1, the middle one gets −1, and the innermost flips twice, back to 1. Being closed
    // also guarantees a segment 0, without which GetSegment would throw.
    path.Type_(1);
    // Only the first node is tested against the other closed paths.
    const TNodeSimple first = path.GetSegment(0).StartNode();
    const auto test = [&](size_t j) {
      if (j == i || !FPath[j]->Closed()) return;
      if (FPath[j]->IsPointInsidePath(first.X, first.Y)) {
        path.Type_(static_cast<int8_t>(-path.Type_()));
      }
    };
    // NaN cannot be located in a grid, so such a node is tested against every path instead.
    if (grid && !std::isnan(first.X) && !std::isnan(first.Y)) {
      // The query box is the single point. A superfluous candidate does no harm, as
      // IsPointInsidePath checks the box itself, but one listed twice would flip the sign twice
      // and cancel itself.
      grid->Query({first.X, first.Y, first.X, first.Y}, near);
      for (const int32_t j : near) test(static_cast<size_t>(j));
    } else {
      for (size_t j = 0; j < FPath.size(); ++j) test(j);
    }
  }
}

// Open paths never flip the result, because their own test returns false. In a ring, a point in
// the hole flips twice and ends up outside.
bool TNorvOneCurve::IsPointInsideCurve(double x, double y) {
  bool inside = false;
  for (const auto& path : FPath) {
    if (path->IsPointInsidePath(x, y)) inside = !inside;
  }
  return inside;
}

// Measured to the outlines, open ones included, so a point inside the shape also has a distance
// above zero unless it lies on an edge.
double TNorvOneCurve::DistanceToPoint(double x, double y) {
  double result = kNoDistance;
  for (const auto& path : FPath) result = std::min(result, path->DistanceToPoint(x, y));
  return result;
}

namespace {

// A segment as the builders make it: anchors given, control nodes (0, 0),
// node types 0, not approximated.
TNorvOneSegment LineSegment(double x1, double y1, double x2, double y2) {
  TNorvOneSegment segment;
  segment.Type_(0);
  segment.StartNode({x1, y1});
  segment.EndNode({x2, y2});
  return segment;
}

}  // namespace

void TNorvOneCurve::AddPathLine(double x1, double y1, double x2, double y2) {
  auto path = std::make_unique<TNorvOnePath>();
  path->AddSegment(LineSegment(x1, y1, x2, y2));
  AppendPath(std::move(path));
}

void TNorvOneCurve::AddPathRectangle(double x1, double y1, double x2, double y2) {
  // The corners may come in any order: (5, 1) and (2, 3) give left 2, right 5, bottom 1, top 3.
  const double left = std::min(x1, x2);
  const double right = std::max(x1, x2);
  const double bottom = std::min(y1, y2);
  const double top = std::max(y1, y2);
  auto path = std::make_unique<TNorvOnePath>();
  path->AddSegment(LineSegment(left, bottom, left, top));
  path->AddSegment(LineSegment(left, top, right, top));
  path->AddSegment(LineSegment(right, top, right, bottom));
  // Ends on the very values the first segment starts from, so Closed() holds although HostClosed
  // stays false.
  path->AddSegment(LineSegment(right, bottom, left, bottom));
  AppendPath(std::move(path));
}

void TNorvOneCurve::AddPathFromNodesArray(std::span<const TNodeSimple> nodes, double scale) {
  // Seven nodes pass (6 is two times 3), five do not. The size test must come first: with no
  // nodes, size − 1 wraps to a multiple of 3, and both 0 and 1 nodes would append a path without
  // segments.
  if (nodes.size() < 2 || (nodes.size() - 1) % 3 != 0) return;
  const auto scaled = [&](size_t i) { return TNodeSimple{nodes[i].X * scale, nodes[i].Y * scale}; };
  auto path = std::make_unique<TNorvOnePath>();
  for (size_t i = 0; 3 * i + 3 < nodes.size(); ++i) {
    TNorvOneSegment segment;
    segment.Type_(1);
    // Node 3i + 3 is also the start of the next segment, so neighbours share exactly the same
    // scaled anchor.
    segment.StartNode(scaled(3 * i));
    segment.StartControlNode(scaled(3 * i + 1));
    segment.EndControlNode(scaled(3 * i + 2));
    segment.EndNode(scaled(3 * i + 3));
    // Both handles must have collapsed; with only one on its anchor the segment remains a curve.
    // As a line it is later flattened to its two anchors without subdivision.
    if (segment.StartControlNode() == segment.StartNode() &&
        segment.EndControlNode() == segment.EndNode()) {
      segment.Type_(0);
    }
    path->AddSegment(std::move(segment));
  }
  AppendPath(std::move(path));
}

}  // namespace norv
