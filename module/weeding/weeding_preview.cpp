/*
 * Turns shape collections into display-list entries for the preview control and has the control
 * draw them. The conversion walks shape, path and segment and copies the node and control point
 * coordinates unchanged. PreviewResultDisplay binds it to one preview, whose list is the shared
 * state: a call adds to what is there until ClearDisplay empties it.
 */
#include "module/weeding/weeding_preview.h"

namespace norv::weeding {

namespace {

// Fill 0 falls through to the outline: fill 0 with outline 255 gives 255, fill 0 with outline -1
// gives 0.
ui::TColor PreviewColor(const TShapeColor& color) {
  if (color.Fill > 0) return color.Fill;
  if (color.Outline >= 0) return color.Outline;
  return 0;
}

}  // namespace

void ShowShapesInPreview(TNorvPreviewImage& preview, TNorvShapes& shapes, bool refit) {
  for (int32_t i = 0; i < shapes.ShapeCount(); ++i) {
    const TNorvOneShape& shape = shapes.GetShape(i);
    const TNorvOneCurve& curve = shape.Curve();
    TNorvPreviewShape& item = preview.Shapes.Shape.emplace_back();
    // Position within this collection, not in the list: three shapes followed by two from a second
    // call are numbered 0, 1, 2, 0, 1.
    item.Index = i;
    item.Path.reserve(static_cast<size_t>(curve.PathCount()));
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      const TNorvOnePath& path = curve.GetPath(p);
      TNorvPreviewPath& out = item.Path.emplace_back();
      out.Enabled = true;
      out.type_ = kPreviewBezierPath;
      out.PenWidth = 1;
      out.Color = PreviewColor(shape.Color());
      out.Segment.reserve(static_cast<size_t>(path.SegmentCount()));
      for (int32_t s = 0; s < path.SegmentCount(); ++s) {
        const TNorvOneSegment& segment = path.GetSegment(s);
        TNorvPrevireSegment& seg = out.Segment.emplace_back();
        seg.type_ = static_cast<uint8_t>(segment.Type_());
        seg.StartNodeX = segment.StartNode().X;
        seg.StartNodeY = segment.StartNode().Y;
        seg.StartControlPointX = segment.StartControlNode().X;
        seg.StartControlPointY = segment.StartControlNode().Y;
        seg.EndControlPointX = segment.EndControlNode().X;
        seg.EndControlPointY = segment.EndControlNode().Y;
        seg.EndNodeX = segment.EndNode().X;
        seg.EndNodeY = segment.EndNode().Y;
      }
    }
  }
  if (refit) preview.ReCalculateConst();
  preview.DrawShapes();
  preview.Refresh();
  preview.Repaint();
}

void PreviewResultDisplay::ClearDisplay() {
  // Nothing is redrawn here; the next ShowShapesInPreview does that.
  preview_.Shapes.Shape.clear();
}

void PreviewResultDisplay::ShowShapesInPreview(TNorvShapes& shapes, bool refit) {
  // The qualifier is needed because the member of the same name hides the free function.
  weeding::ShowShapesInPreview(preview_, shapes, refit);
}

}  // namespace norv::weeding
