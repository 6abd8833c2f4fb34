// The auto-boxes run: every path's box grown by the box increases (swapped
// for shapes whose contours stack vertically), overlapping boxes merged until
// none touch, each remaining box one rectangle of the result.
#include <algorithm>

#include "module/shapes/box_grid.h"
#include "module/weeding/weeding_generator.h"

namespace norv::weeding {
namespace {

TRectDbl Union(const TRectDbl& a, const TRectDbl& b) {
  return {std::min(a.Left, b.Left), std::max(a.Top, b.Top), std::max(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

}  // namespace

// Each enabled rectangle in turn swallows every enabled one it overlaps,
// growing as it does, until none is left that overlaps it. What it ends with
// does not depend on the order it meets the others in, so the grid hands it
// only those near its current box; a grown rectangle is entered again so that
// later ones find it by its new extent.
void TWeedingGenerator::MergeBoxes(std::vector<CrossRect*>& rects) {
  ExtentBuilder extent;
  for (const CrossRect* r : rects) extent.Add(r->BoundBox);
  BoxGrid grid(extent.Extent(), rects.size());
  for (size_t i = 0; i < rects.size(); ++i)
    grid.Insert(static_cast<int32_t>(i), rects[i]->BoundBox);

  std::vector<int32_t> near;
  for (size_t i = 0; i < rects.size(); ++i) {
    CrossRect& r = *rects[i];
    if (!r.Enable) continue;
    bool grew = false;
    bool changed = true;
    while (changed) {
      changed = false;
      grid.Query(r.BoundBox, near);
      for (const int32_t id : near) {
        CrossRect& other = *rects[static_cast<size_t>(id)];
        if (&other == &r || !other.Enable || !BoxesOverlap(r.BoundBox, other.BoundBox)) continue;
        other.Enable = false;
        r.BoundBox = Union(r.BoundBox, other.BoundBox);
        changed = true;
        grew = true;
      }
    }
    if (grew) grid.Insert(static_cast<int32_t>(i), r.BoundBox);
  }
}

void TWeedingGenerator::MakeWeedingBoxes() {
  if (source_shapes_->ShapeCount() == 0) return;
  source_shapes_->ApproximateShapes(kWeedingRecDivMaxLev, true);
  PrepareWeedingRun();

  std::vector<CrossRect*> rects;  // every path's rectangle, shapes and paths in order
  for (int32_t si = 0; si < source_shapes_->ShapeCount(); ++si) {
    const TNorvOneCurve& curve = source_shapes_->GetShape(si).Curve();
    CrossPathShape& record = cross_.Shape[static_cast<size_t>(si)];
    for (int32_t pi = 0; pi < curve.PathCount(); ++pi) {
      CrossRect& rect = record.CurveBoundBox[static_cast<size_t>(pi)];
      rect.BoundBox = curve.GetPath(pi).BoundBox();
      rect.Enable = true;
      rects.push_back(&rect);
    }
  }

  ChooseShapeDirections(search_best_direction_);

  for (CrossPathShape& record : cross_.Shape) {
    const double grow_x = record.HorizontalDirection ? box_width_ : box_height_;
    const double grow_y = record.HorizontalDirection ? box_height_ : box_width_;
    for (CrossRect& rect : record.CurveBoundBox) {
      rect.BoundBox.Left -= grow_x;
      rect.BoundBox.Right += grow_x;
      rect.BoundBox.Bottom -= grow_y;
      rect.BoundBox.Top += grow_y;
    }
  }

  MergeBoxes(rects);

  TNorvOneShape boxes;
  for (const CrossRect* r : rects) {
    if (!r->Enable) continue;
    const TRectDbl& b = r->BoundBox;
    boxes.Curve().AddPathRectangle(b.Left, b.Bottom, b.Right, b.Top);
  }
  boxes.ColorSet(kResultColor, kResultColor, kResultWidth);
  box_shapes_->AddShape(boxes, false);
  ShowResult(*box_shapes_);
}

}  // namespace norv::weeding
