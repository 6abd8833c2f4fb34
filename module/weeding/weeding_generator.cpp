// The generator's shared steps: preparing a run, the cross points of every
// path, the direction vote of every shape, and shortening and casting lines.
#include "module/weeding/weeding_generator.h"

#include <algorithm>
#include <cmath>

#include "module/base/norv_math.h"
#include "module/shapes/box_grid.h"

namespace norv::weeding {

// Every source path in one grid, numbered shapes first then paths, so that
// ascending numbers are the order of a scan over shapes and paths.
struct CastIndex {
  struct Entry {
    int32_t Shape;
    int32_t Path;
  };
  CastIndex(const TRectDbl& extent, size_t paths) : Grid(extent, paths) {}
  BoxGrid Grid;
  std::vector<Entry> Paths;
  std::vector<int32_t> FirstIds;  // by shape: the number of its first path
  std::vector<TRectDbl> Boxes;    // by number, as entered
  bool AllIndexed = true;         // no path was entered everywhere
  std::vector<int32_t> Found;
};

namespace {

// A crossing needs the boxes of the two edges' segments to meet within the
// intersection tolerance (1e-5 mm); a query grown by more misses none.
constexpr double kIndexMargin = 1e-3;

// Where a path's box begins seen from a line running along X (horizontal) or
// Y, forward or backward.
double NearEnd(const CastIndex& index, int32_t id, bool horizontal, bool backward) {
  const TRectDbl& b = index.Boxes[static_cast<size_t>(id)];
  return horizontal ? (backward ? b.Right : b.Left) : (backward ? b.Top : b.Bottom);
}

std::unique_ptr<CastIndex> BuildCastIndex(TNorvShapes& source) {
  ExtentBuilder extent;
  size_t paths = 0;
  for (int32_t s = 0; s < source.ShapeCount(); ++s) {
    const TNorvOneCurve& curve = source.GetShape(s).Curve();
    for (int32_t i = 0; i < curve.PathCount(); ++i) extent.Add(curve.GetPath(i).BoundBox());
    paths += static_cast<size_t>(curve.PathCount());
  }
  auto index = std::make_unique<CastIndex>(extent.Extent(), paths);
  for (int32_t s = 0; s < source.ShapeCount(); ++s) {
    const TNorvOneCurve& curve = source.GetShape(s).Curve();
    index->FirstIds.push_back(static_cast<int32_t>(index->Paths.size()));
    for (int32_t i = 0; i < curve.PathCount(); ++i) {
      const auto id = static_cast<int32_t>(index->Paths.size());
      index->Paths.push_back({s, i});
      TRectDbl box;
      // A path not yet flattened changes its box when first crossed: it is
      // a candidate of every cast.
      if (curve.GetPath(i).Approximated() && IndexBox(curve.GetPath(i), box)) {
        index->Grid.Insert(id, box);
        // A NaN end would leave the paths without an order along a line.
        if (std::isnan(box.Left) || std::isnan(box.Right) || std::isnan(box.Top) ||
            std::isnan(box.Bottom)) {
          index->AllIndexed = false;
        }
      } else {
        index->Grid.InsertEverywhere(id);
        index->AllIndexed = false;
      }
      index->Boxes.push_back(box);
    }
  }
  return index;
}

}  // namespace

bool BoxesOverlap(const TRectDbl& a, const TRectDbl& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Bottom <= b.Top && b.Bottom <= a.Top;
}

bool ShortenLine(TNodeSimple& p, TNodeSimple& q, double s) {
  if (s == 0) return true;
  if (PointDistance(p.X, p.Y, q.X, q.Y) <= 2 * s) return false;
  const double angle = DirectionAngle(p.X, p.Y, q.X, q.Y);
  const double dx = s * std::cos(angle);
  const double dy = s * std::sin(angle);
  p.X += dx;
  p.Y += dy;
  q.X -= dx;
  q.Y -= dy;
  return true;
}

TWeedingGenerator::TWeedingGenerator()
    : source_shapes_(std::make_unique<TNorvShapes>()),
      line_shapes_(std::make_unique<TNorvShapes>()),
      box_shapes_(std::make_unique<TNorvShapes>()) {}

TWeedingGenerator::~TWeedingGenerator() = default;

void TWeedingGenerator::PrepareWeedingRun() {
  line_shapes_ = std::make_unique<TNorvShapes>();
  box_shapes_ = std::make_unique<TNorvShapes>();
  const double g = Parameters.Lines.OutwardIncrease;
  const TRectDbl& source = source_shapes_->BoundBox();
  outer_frame_ = {source.Left - g, source.Top + g, source.Right + g, source.Bottom - g};
  box_width_ = Parameters.Boxes.WidthIncrease;
  box_height_ = Parameters.Boxes.HeightIncrease;
  search_best_direction_ = Parameters.Boxes.SearchBestDirection;
  cast_index_.reset();
  SizeWorkingRecords();
}

void TWeedingGenerator::SizeWorkingRecords() {
  cross_.Shape.assign(static_cast<size_t>(source_shapes_->ShapeCount()), CrossPathShape{});
  for (int32_t s = 0; s < source_shapes_->ShapeCount(); ++s) {
    const auto paths = static_cast<size_t>(source_shapes_->GetShape(s).Curve().PathCount());
    CrossPathShape& record = cross_.Shape[static_cast<size_t>(s)];
    record.CurveCP.assign(paths, CrossPathPoints{});
    record.CurveNeighbor.assign(paths, CrossPathNeighbors{});
    record.CurveBoundBox.assign(paths, CrossRect{});
  }
}

void TWeedingGenerator::FindCrossPoints() {
  for (int32_t s = 0; s < source_shapes_->ShapeCount(); ++s) {
    TNorvOneCurve& curve = source_shapes_->GetShape(s).Curve();
    CrossPathShape& record = cross_.Shape[static_cast<size_t>(s)];
    for (int32_t i = 0; i < curve.PathCount(); ++i) {
      TNorvOnePath& path = curve.GetPath(i);
      const TRectDbl box = path.BoundBox();
      const double mid_x = (box.Left + box.Right) / 2;
      const double mid_y = (box.Top + box.Bottom) / 2;
      // Each point starts at the opposite edge, so any crossing replaces it.
      CrossPathPoints& cp = record.CurveCP[static_cast<size_t>(i)];
      cp.Left = {box.Right, mid_y};
      cp.Right = {box.Left, mid_y};
      cp.Top = {mid_x, box.Bottom};
      cp.Bottom = {mid_x, box.Top};
      record.CurveNeighbor[static_cast<size_t>(i)] = CrossPathNeighbors{};

      TNorvOnePath mid_line;
      mid_line.CreatePathFromTwoPoints(box.Left, mid_y, box.Right, mid_y);
      for (const TNodeSimple& x : path.GetIntersections(mid_line, kCrossingHotArea)) {
        cp.Left.X = std::min(cp.Left.X, x.X);
        cp.Right.X = std::max(cp.Right.X, x.X);
      }
      mid_line.CreatePathFromTwoPoints(mid_x, box.Top, mid_x, box.Bottom);
      for (const TNodeSimple& x : path.GetIntersections(mid_line, kCrossingHotArea)) {
        cp.Bottom.Y = std::min(cp.Bottom.Y, x.Y);
        cp.Top.Y = std::max(cp.Top.Y, x.Y);
      }
      // A path the mid lines miss falls back to its box edges.
      if (cp.Left.X > cp.Right.X) std::swap(cp.Left.X, cp.Right.X);
      if (cp.Bottom.Y > cp.Top.Y) std::swap(cp.Bottom.Y, cp.Top.Y);
    }
  }
}

void TWeedingGenerator::ChooseShapeDirections(bool search) {
  for (int32_t s = 0; s < source_shapes_->ShapeCount(); ++s) {
    TNorvOneShape& shape = source_shapes_->GetShape(s);
    CrossPathShape& record = cross_.Shape[static_cast<size_t>(s)];
    if (!search) {
      record.HorizontalDirection = true;
      continue;
    }
    const TNorvOneCurve& curve = shape.Curve();
    int32_t x_overlap = 0;
    int32_t y_overlap = 0;
    const int32_t n = curve.PathCount();
    for (int32_t i = 0; i < n; ++i) {
      const TRectDbl& bi = curve.GetPath(i).BoundBox();
      const int32_t last = i < n - kDirectionVoteReach ? i + kDirectionVoteReach : n - 1;
      for (int32_t j = std::max(0, i - kDirectionVoteReach); j <= last; ++j) {
        if (j == i) continue;
        const TRectDbl& bj = curve.GetPath(j).BoundBox();
        if (bj.Top > bi.Bottom && bi.Top > bj.Bottom) ++y_overlap;
        if (bj.Right > bi.Left && bi.Right > bj.Left) ++x_overlap;
      }
    }
    if (x_overlap != y_overlap) {
      // Contours side by side in a row overlap in Y: their lines run along X.
      record.HorizontalDirection = x_overlap < y_overlap;
    } else {
      const TRectDbl& box = shape.BoundBox();
      record.HorizontalDirection = box.Right - box.Left > box.Top - box.Bottom;
    }
  }
}

CastResult TWeedingGenerator::CastLine(const CastRequest& request, TNodeSimple& p, TNodeSimple& q) {
  const int32_t own_shape = request.OwnShape;
  const int32_t own_path = request.OwnPath;
  const int32_t target_path = request.TargetPath;
  const bool horizontal = request.Horizontal;
  const bool backward = request.Backward;
  // Everything is compared along the running axis, in the running direction.
  double& p_along = horizontal ? p.X : p.Y;
  double& q_along = horizontal ? q.X : q.Y;
  const double inset = backward ? kCastInsetBackward : kCastInsetForward;
  const double step = backward ? -inset : inset;
  p_along += step;
  q_along -= step;
  const auto further = [backward](double a, double b) { return backward ? a < b : a > b; };

  TNorvOnePath line;
  line.CreatePathFromTwoPoints(p.X, p.Y, q.X, q.Y);
  line.ApproximatePath(kWeedingRecDivMaxLev);
  const TRectDbl line_box = line.BoundBox();

  if (!cast_index_) cast_index_ = BuildCastIndex(*source_shapes_);
  CastIndex& index = *cast_index_;
  const TRectDbl query = Grown(line_box, kIndexMargin);

  CastResult result;
  int32_t hit_id = -1;
  int32_t shape_tested = -1;
  bool shape_meets = false;
  const auto test = [&](int32_t id) {
    const auto [s, i] = index.Paths[static_cast<size_t>(id)];
    TNorvOneShape& shape = source_shapes_->GetShape(s);
    if (s != shape_tested) {
      shape_tested = s;
      shape_meets = BoxesOverlap(shape.BoundBox(), line_box);
    }
    if (!shape_meets) return;
    const bool own = s == own_shape && i == own_path;
    const bool target = s == own_shape && i == target_path;
    for (const TNodeSimple& x : shape.Curve().GetPath(i).GetIntersections(line, kCrossingHotArea)) {
      const double x_along = horizontal ? x.X : x.Y;
      if (own) {
        if (further(x_along, p_along)) p_along = x_along;
      } else if (target) {
        if (further(q_along, x_along)) q_along = x_along;
      } else {
        result.Clear = false;
        if (further(q_along, x_along) || (x_along == q_along && hit_id > id)) {
          q_along = x_along;
          hit_id = id;
          result.HitShape = s;
          result.HitPath = i;
        }
      }
    }
  };

  // Without a target, what a cast finds does not depend on the order the
  // paths are met in, as long as equally near hits go to the first path in
  // scan order: the cells are then swept along the line, and once something
  // is in the way nothing lying wholly beyond the end reached can change it.
  const bool along_line = index.AllIndexed && (own_shape < 0 || target_path < 0);
  if (!along_line) {
    index.Grid.Query(query, index.Found);
    for (const int32_t id : index.Found) test(id);
    return result;
  }
  const auto beyond_end = [&](double near_end) {
    const double beyond = backward ? q_along - kIndexMargin : q_along + kIndexMargin;
    return further(near_end, beyond);
  };
  bool own_tested = false;
  index.Grid.Sweep(query, horizontal, backward, [&](const std::vector<int32_t>& ids, double bound) {
    if (!result.Clear && beyond_end(bound)) return false;
    for (const int32_t id : ids) {
      const auto [s, i] = index.Paths[static_cast<size_t>(id)];
      const bool own = s == own_shape && i == own_path;
      own_tested = own_tested || own;
      // Its crossings would all lie beyond the end.
      if (!result.Clear && !own && beyond_end(NearEnd(index, id, horizontal, backward))) continue;
      test(id);
    }
    return true;
  });
  // Only the own path can still move the start; where it does not come near
  // the line it has no crossing, as the index would not have handed it back.
  if (!own_tested && own_shape >= 0 && own_path >= 0 &&
      static_cast<size_t>(own_shape) < index.FirstIds.size()) {
    const int64_t id = int64_t{index.FirstIds[static_cast<size_t>(own_shape)]} + own_path;
    if (id < static_cast<int64_t>(index.Paths.size()) &&
        index.Paths[static_cast<size_t>(id)].Shape == own_shape) {
      test(static_cast<int32_t>(id));
    }
  }
  return result;
}

void TWeedingGenerator::ShowResult(TNorvShapes& result) {
  if (display_ == nullptr) return;
  display_->ClearDisplay();
  display_->ShowShapesInPreview(*source_shapes_, false);
  display_->ShowShapesInPreview(result, false);
}

}  // namespace norv::weeding
