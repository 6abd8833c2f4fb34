// A drawing surface of a given pixel size, as dialogs paint previews on it:
// pen, brush and pen position with integer drawing (rectangles, lines, Bézier
// chains), plus anti-aliased drawing in floating-point coordinates. Every
// operation is recorded, so tests can check coordinates, and the canvas can be
// rasterised into an image a person can look at.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/color.h"

namespace norv::graphics {

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const Point&) const = default;
};

struct PointF {
  double x = 0;
  double y = 0;
  bool operator==(const PointF&) const = default;
};

// Left, top, right, bottom in pixels; right and bottom are exclusive.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const Rect&) const = default;
};

struct RectF {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const RectF&) const = default;
};

enum class PenStyle { Solid, Dash, Dot, Clear };
enum class BrushStyle { Solid, Clear };

struct Pen {
  ColorRef color = kBlack;
  int width = 1;
  PenStyle style = PenStyle::Solid;
  bool operator==(const Pen&) const = default;
};

struct Brush {
  ColorRef color = kWhite;
  BrushStyle style = BrushStyle::Solid;
  bool operator==(const Brush&) const = default;
};

enum class OpKind {
  // Integer drawing with the canvas's pen and brush.
  FillRect,    // rect, brush
  Rectangle,   // rect, pen outline and brush fill
  Ellipse,     // rect, pen outline and brush fill
  Line,        // points[0] to points[1], pen (from a MoveTo/LineTo pair)
  Polyline,    // points, pen
  PolyBezier,  // points: start, then three per segment, pen
  Text,        // points[0], text, pen colour
  // Anti-aliased drawing with its own colour and width.
  SmoothFillRect,
  SmoothDrawRect,
  SmoothDrawLines,
  SmoothDrawBeziers,
  SmoothFillEllipse,
  SmoothDrawEllipse,
  SmoothDrawImage,  // rect_f, image file
};

struct DrawOp {
  OpKind kind = OpKind::FillRect;
  Pen pen;
  Brush brush;
  Rect rect;
  std::vector<PointF> points;
  RectF rect_f;
  Argb color;             // anti-aliased ops
  double line_width = 1;  // anti-aliased ops, pixels
  bool smoothing = true;  // anti-aliased ops
  std::string text;       // Text, SmoothDrawImage (the native file path)
};

class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height) { SetSize(width, height); }

  // A new size starts a blank (white) surface.
  void SetSize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  Rect ClipRect() const { return Rect{0, 0, width_, height_}; }

  Pen& pen() { return pen_; }
  Brush& brush() { return brush_; }
  const Pen& pen() const { return pen_; }
  const Brush& brush() const { return brush_; }
  Point PenPos() const { return pen_pos_; }

  void FillRect(const Rect& r);
  void Rectangle(const Rect& r);
  void Ellipse(const Rect& r);
  void MoveTo(int32_t x, int32_t y);
  void LineTo(int32_t x, int32_t y);
  void Polyline(std::span<const Point> points);
  // Start point, then three points (two controls, end) per segment.
  void PolyBezier(std::span<const Point> points);
  void TextOut(int32_t x, int32_t y, const std::string& text);

  void SetSmoothing(bool on) { smoothing_ = on; }
  bool Smoothing() const { return smoothing_; }
  void FillRectangle(Argb color, const RectF& r);
  void DrawRectangle(Argb color, double line_width, const RectF& r);
  void DrawLines(Argb color, double line_width, std::span<const PointF> points);
  void DrawBeziers(Argb color, double line_width, std::span<const PointF> points);
  void FillEllipse(Argb color, const RectF& r);
  void DrawEllipse(Argb color, double line_width, const RectF& r);
  void DrawImageFile(const std::string& native_path, const RectF& r);

  // What was drawn since the surface was last wholly covered by an opaque
  // fill (earlier operations no longer show) or since ClearOperations.
  const std::vector<DrawOp>& Operations() const { return ops_; }
  void ClearOperations() { ops_.clear(); }
  // Counts changes, so a window showing the canvas knows when to repaint.
  uint64_t Revision() const { return revision_; }

 private:
  void Record(DrawOp op);
  bool CoversAll(const Rect& r) const;

  int width_ = 0;
  int height_ = 0;
  Pen pen_;
  Brush brush_;
  Point pen_pos_;
  bool smoothing_ = true;
  std::vector<DrawOp> ops_;
  uint64_t revision_ = 0;
};

}  // namespace norv::graphics
