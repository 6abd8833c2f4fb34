/*
 * Records drawing calls as a list of operations instead of painting them. Each operation takes the
 * pen, brush or smoothing in force when it is made, and Record appends it to ops_ and raises
 * revision_. An opaque fill over the whole canvas first empties ops_, since nothing drawn earlier
 * could show through it, which keeps the list from growing across repaints that begin with such a
 * fill.
 */
#include "platform/graphics/canvas.h"

namespace norv::graphics {
namespace {

std::vector<PointF> ToF(std::span<const Point> points) {
  // Sized first: a plain indexed loop converts several points at a time.
  std::vector<PointF> out(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    out[i] = PointF{double(points[i].x), double(points[i].y)};
  }
  return out;
}

}  // namespace

// Negative sizes become 0. The recorded operations are dropped and the revision rises even when
// the size stays the same.
void Canvas::SetSize(int width, int height) {
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  ops_.clear();
  ++revision_;
}

// The right and bottom edges are compared with the size itself: on a 100 by 50 canvas, 0, 0, 100,
// 50 covers all and 0, 0, 99, 50 does not.
bool Canvas::CoversAll(const Rect& r) const {
  return r.left <= 0 && r.top <= 0 && r.right >= width_ && r.bottom >= height_;
}

void Canvas::Record(DrawOp op) {
  ops_.push_back(std::move(op));
  ++revision_;
}

void Canvas::FillRect(const Rect& r) {
  // Clearing must come before Record, or the fill itself would be lost. With other brush styles
  // the earlier operations are kept.
  if (brush_.style == BrushStyle::Solid && CoversAll(r)) ops_.clear();
  DrawOp op;
  op.kind = OpKind::FillRect;
  op.brush = brush_;
  op.rect = r;
  Record(std::move(op));
}

void Canvas::Rectangle(const Rect& r) {
  if (brush_.style == BrushStyle::Solid && CoversAll(r)) ops_.clear();
  DrawOp op;
  op.kind = OpKind::Rectangle;
  op.pen = pen_;
  op.brush = brush_;
  op.rect = r;
  Record(std::move(op));
}

void Canvas::Ellipse(const Rect& r) {
  DrawOp op;
  op.kind = OpKind::Ellipse;
  op.pen = pen_;
  op.brush = brush_;
  op.rect = r;
  Record(std::move(op));
}

// Records nothing and leaves the revision alone; only the start of the next LineTo changes.
void Canvas::MoveTo(int32_t x, int32_t y) {
  pen_pos_ = Point{x, y};
}

void Canvas::LineTo(int32_t x, int32_t y) {
  DrawOp op;
  op.kind = OpKind::Line;
  op.pen = pen_;
  // The start point is read before pen_pos_ moves to the end point, so calls chain: MoveTo(0, 0),
  // LineTo(10, 0), LineTo(10, 5) records (0, 0)-(10, 0) and (10, 0)-(10, 5).
  op.points = {PointF{double(pen_pos_.x), double(pen_pos_.y)}, PointF{double(x), double(y)}};
  pen_pos_ = Point{x, y};
  Record(std::move(op));
}

// Neither uses nor moves pen_pos_, so a LineTo that follows starts where the last MoveTo or LineTo
// ended. PolyBezier does the same.
void Canvas::Polyline(std::span<const Point> points) {
  DrawOp op;
  op.kind = OpKind::Polyline;
  op.pen = pen_;
  op.points = ToF(points);
  Record(std::move(op));
}

void Canvas::PolyBezier(std::span<const Point> points) {
  DrawOp op;
  op.kind = OpKind::PolyBezier;
  op.pen = pen_;
  op.points = ToF(points);
  Record(std::move(op));
}

void Canvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  DrawOp op;
  op.kind = OpKind::Text;
  op.pen = pen_;
  op.brush = brush_;
  op.points = {PointF{double(x), double(y)}};
  op.text = text;
  Record(std::move(op));
}

namespace {

// Fills the fields shared by the calls that pass their own colour instead of using pen_ and
// brush_; the caller adds the geometry. Fills and images pass a width of 0.
DrawOp Smooth(OpKind kind, Argb color, double width, bool smoothing) {
  DrawOp op;
  op.kind = kind;
  op.color = color;
  op.line_width = width;
  op.smoothing = smoothing;
  return op;
}

}  // namespace

void Canvas::FillRectangle(Argb color, const RectF& r) {
  // Alpha below 255 lets earlier operations show through, so they are kept. The far edge is
  // position plus width: x = -1 with width 101 reaches 100 and covers a canvas 100 wide.
  if (color.a == 255 && r.x <= 0 && r.y <= 0 && r.x + r.width >= width_ &&
      r.y + r.height >= height_) {
    ops_.clear();
  }
  DrawOp op = Smooth(OpKind::SmoothFillRect, color, 0, smoothing_);
  op.rect_f = r;
  Record(std::move(op));
}

void Canvas::DrawRectangle(Argb color, double line_width, const RectF& r) {
  DrawOp op = Smooth(OpKind::SmoothDrawRect, color, line_width, smoothing_);
  op.rect_f = r;
  Record(std::move(op));
}

void Canvas::DrawLines(Argb color, double line_width, std::span<const PointF> points) {
  DrawOp op = Smooth(OpKind::SmoothDrawLines, color, line_width, smoothing_);
  // The points are copied, so the caller's array need not outlive the call.
  op.points.assign(points.begin(), points.end());
  Record(std::move(op));
}

void Canvas::DrawBeziers(Argb color, double line_width, std::span<const PointF> points) {
  DrawOp op = Smooth(OpKind::SmoothDrawBeziers, color, line_width, smoothing_);
  op.points.assign(points.begin(), points.end());
  Record(std::move(op));
}

void Canvas::FillEllipse(Argb color, const RectF& r) {
  DrawOp op = Smooth(OpKind::SmoothFillEllipse, color, 0, smoothing_);
  op.rect_f = r;
  Record(std::move(op));
}

void Canvas::DrawEllipse(Argb color, double line_width, const RectF& r) {
  DrawOp op = Smooth(OpKind::SmoothDrawEllipse, color, line_width, smoothing_);
  op.rect_f = r;
  Record(std::move(op));
}

// Only the path is recorded; the file is not opened here, so a missing image goes unnoticed at
// this point.
void Canvas::DrawImageFile(const std::string& native_path, const RectF& r) {
  DrawOp op = Smooth(OpKind::SmoothDrawImage, Argb{}, 0, smoothing_);
  op.rect_f = r;
  op.text = native_path;
  Record(std::move(op));
}

}  // namespace norv::graphics
