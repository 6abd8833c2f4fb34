/*
 * Shows a list of Bézier paths, circles and bitmaps in an image control that can be panned, zoomed
 * and hit-tested. ReCalculateConst measures the list and sets the bounds and scale that the rest
 * relies on, so it has to run before drawing or picking in a new list. Mapping turns model units
 * into pixels for drawing; MouseMove applies its inverse to keep the model point under the cursor,
 * which GetSelectedShape then tests. The mouse and wheel handlers change the scale or the pan and
 * redraw the whole bitmap through DrawShapes.
 */
#include "module/preview/norv_preview_image.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>
#include <system_error>

#include "platform/files/run_folder.h"
#include "platform/format/numbers.h"

namespace norv {

// ---------------------------------------------------------------- hit-test helpers

bool PointNearBox(double px, double py, const TNorvPreviewBezierNode& p0,
                  const TNorvPreviewBezierNode& c1, const TNorvPreviewBezierNode& c2,
                  const TNorvPreviewBezierNode& p3, double tol) {
  // A Bézier curve lies inside the box of its four points, so a miss here is certain while a hit
  // only means the curve may be near.
  const double min_x = std::min({p0.x, c1.x, c2.x, p3.x});
  const double max_x = std::max({p0.x, c1.x, c2.x, p3.x});
  const double min_y = std::min({p0.y, c1.y, c2.y, p3.y});
  const double max_y = std::max({p0.y, c1.y, c2.y, p3.y});
  return min_x - tol <= px && px <= max_x + tol && min_y - tol <= py && py <= max_y + tol;
}

namespace {

TNorvPreviewBezierNode Half(const TNorvPreviewBezierNode& a, const TNorvPreviewBezierNode& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Emits the midpoint of every piece at `depth`, halving at t = 1/2 (de
// Casteljau) on the way down.
void EmitMidpoints(int32_t level, int32_t depth, const TNorvPreviewBezierNode& p0,
                   const TNorvPreviewBezierNode& c1, const TNorvPreviewBezierNode& c2,
                   const TNorvPreviewBezierNode& p3, std::vector<TNorvPreviewBezierNode>& out) {
  // The curve's point at t = 1/2 is mid; p0, m01, m012, mid describe the left half and mid, m123,
  // m23, p3 the right half.
  const TNorvPreviewBezierNode m01 = Half(p0, c1);
  const TNorvPreviewBezierNode m12 = Half(c1, c2);
  const TNorvPreviewBezierNode m23 = Half(c2, p3);
  const TNorvPreviewBezierNode m012 = Half(m01, m12);
  const TNorvPreviewBezierNode m123 = Half(m12, m23);
  const TNorvPreviewBezierNode mid = Half(m012, m123);
  // Depth 0 emits one point at t = 1/2, depth 1 emits t = 1/4 and 3/4, and each further level
  // doubles the count.
  if (level >= depth) {
    out.push_back(mid);
    return;
  }
  // The left half goes first, which keeps the points in order from p0 to p3.
  EmitMidpoints(level + 1, depth, p0, m01, m012, mid, out);
  EmitMidpoints(level + 1, depth, mid, m123, m23, p3, out);
}

}  // namespace

// A curve gives 2^depth midpoints between its two ends: depth 2 makes 4 + 2 = 6 points, or 5
// chords. A straight segment gives just its ends, and a negative depth counts as 0.
std::vector<TNorvPreviewBezierNode> FlattenPreviewSegment(int32_t depth, bool curved,
                                                          const TNorvPreviewBezierNode& p0,
                                                          const TNorvPreviewBezierNode& c1,
                                                          const TNorvPreviewBezierNode& c2,
                                                          const TNorvPreviewBezierNode& p3) {
  std::vector<TNorvPreviewBezierNode> points;
  points.push_back(p0);
  if (curved) EmitMidpoints(0, std::max(depth, 0), p0, c1, c2, p3, points);
  points.push_back(p3);
  return points;
}

// Measures to the infinite line through a and b, not to the stretch between them, so callers must
// first limit the point to the chord's box. For p = (5, 7), a = (0, 0), b = (10, 0) the cross
// product is −70 and the length 10, giving 7. When a and b coincide it is the distance to that
// point.
double PointLineDistance(const TNorvPreviewBezierNode& p, const TNorvPreviewBezierNode& a,
                         const TNorvPreviewBezierNode& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  if (dx == 0 && dy == 0) return std::sqrt((p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y));
  const double cross = (p.x - b.x) * dy - (p.y - b.y) * dx;
  return std::fabs(cross) / std::sqrt(dx * dx + dy * dy);
}

// ---------------------------------------------------------------- the control

NORV_UI_DEFINE_CLASS(TNorvPreviewImage, ui::TImage)

// Model units to pixels for one scale and pan offset: centred in the clip
// rectangle with the margin, the Y axis pointing up on screen.
struct TNorvPreviewImage::Mapping {
  double koeff = 0;
  // Pan in model units, added before scaling, so it keeps its meaning when the zoom changes.
  TNorvPreviewBezierNode offset;
  TNorvPreviewDRect bounds;
  int64_t h = 0;   // clip rectangle's bottom edge − 1
  int64_t cx = 0;  // horizontal centring, pixels
  int64_t cy = 0;  // vertical centring, pixels

  // Only the scaled part is truncated; the centring is whole pixels. MouseMove holds the inverse
  // of X and Y and must change with them.
  int64_t X(double x) const {
    return format::Trunc((offset.x + x - bounds.Left) * koeff) + cx + kPreviewMargin;
  }
  // Subtracting from the bottom edge turns the axis upward. The term cy is taken off inside, so
  // its sign is opposite to that of cx.
  int64_t Y(double y) const {
    return h - format::Trunc((offset.y + y - bounds.Bottom) * koeff - static_cast<double>(cy) +
                             kPreviewMargin);
  }
  graphics::PointF Map(double x, double y) const {
    return {static_cast<double>(X(x)), static_cast<double>(Y(y))};
  }
};

namespace {

// The clip rectangle's right and bottom edges less one: the bitmap's size, or
// the control's when the bitmap has not been made yet (it takes that size).
void ClipEdges(const ui::TImage& image, int64_t& w, int64_t& h) {
  const ui::TBitmap* bitmap = image.Picture()->Bitmap();
  const bool made = !bitmap->Empty();
  w = static_cast<int64_t>(made ? bitmap->Width() : image.Width()) - 1;
  h = static_cast<int64_t>(made ? bitmap->Height() : image.Height()) - 1;
}

graphics::Argb PenColor(ui::TColor color) {
  return graphics::ArgbOf(ui::ColorToRGB(color));
}

}  // namespace

TNorvPreviewImage::TNorvPreviewImage(ui::TComponent* owner) : ui::TImage(owner) {}

TNorvPreviewImage::~TNorvPreviewImage() = default;

double TNorvPreviewImage::K() const {
  // Pixel distances are divided by this clamped value, which keeps the divisor within the zoom
  // limits whatever FPrKoeff holds.
  return std::clamp(FPrKoeff, kPreviewMinKoeff, kPreviewMaxKoeff);
}

TNorvPreviewImage::Mapping TNorvPreviewImage::MakeMapping(
    double koeff, const TNorvPreviewBezierNode& offset) const {
  int64_t w = 0;
  int64_t h = 0;
  ClipEdges(*this, w, h);
  Mapping map;
  map.koeff = koeff;
  map.offset = offset;
  map.bounds = FSRect;
  map.h = h;
  // Half the free space, after the same 12 pixels that ReCalculateConst holds back. With w = 412,
  // h = 312 and a 200 × 200 drawing at scale 1, cx is 100 and cy is −50; both move the drawing
  // inward.
  map.cx = -format::Trunc(((FSRect.Right - FSRect.Left) * koeff - static_cast<double>(w - 12)) / 2);
  map.cy = format::Trunc(((FSRect.Top - FSRect.Bottom) * koeff - static_cast<double>(h - 12)) / 2);
  return map;
}

// Measures the shapes, fits the scale and resets the pan. Disabled paths count too, bitmaps do
// not. With nothing to measure it returns false and leaves scale and pan as they were, but the
// bounds have already been reset.
bool TNorvPreviewImage::ReCalculateConst() {
  int64_t w = 0;
  int64_t h = 0;
  ClipEdges(*this, w, h);
  constexpr double kStart = 2147483647;
  // Bounds start inside out, so the first point taken replaces all four edges.
  FSRect = {kStart, -kStart, kStart, -kStart};
  FSRectExists = false;
  const auto take = [this](double x, double y) {
    FSRect.Left = std::min(FSRect.Left, x);
    FSRect.Right = std::max(FSRect.Right, x);
    FSRect.Bottom = std::min(FSRect.Bottom, y);
    FSRect.Top = std::max(FSRect.Top, y);
  };
  for (const TNorvPreviewShape& shape : Shapes.Shape) {
    for (const TNorvPreviewPath& path : shape.Path) {
      if (path.type_ == kPreviewBezierPath) {
        for (const TNorvPrevireSegment& s : path.Segment) {
          take(s.StartNodeX, s.StartNodeY);
          take(s.EndNodeX, s.EndNodeY);
          // Control points are included, so the bounds can be larger than the curve but never cut
          // it.
          if (s.type_ == 1) {
            take(s.StartControlPointX, s.StartControlPointY);
            take(s.EndControlPointX, s.EndControlPointY);
          }
        }
        FSRectExists = true;
      } else if (path.type_ == kPreviewCircle) {
        // DrawPath uses CircleD as the diameter, so half of it stays spare on each side.
        take(path.CircleX - path.CircleD, path.CircleY - path.CircleD);
        take(path.CircleX + path.CircleD, path.CircleY + path.CircleD);
        FSRectExists = true;
      }
    }
  }
  if (!FSRectExists) return false;
  // A list whose bounds are a line or a point still gets a finite scale.
  const double width = std::max(FSRect.Right - FSRect.Left, 1.0);
  const double height = std::max(FSRect.Top - FSRect.Bottom, 1.0);
  // The tighter direction decides: w = 412, h = 312 and bounds of 200 × 100 give min(300 / 100,
  // 400 / 200) = 2 before the clamp.
  FPrKoeff = std::min(static_cast<double>(h - 12) / height, static_cast<double>(w - 12) / width);
  FPrKoeff = std::clamp(FPrKoeff, kPreviewMinKoeff, kPreviewMaxKoeff);
  FPrSP = {0, 0};
  // From here on Resize may redraw.
  FPrKoeffCalculated = true;
  return true;
}

// During a drag a Bézier path is reduced to one frame, and circles and bitmaps are left out, which
// keeps each redraw short.
void TNorvPreviewImage::DrawPath(graphics::Canvas& canvas, const Mapping& map,
                                 const TNorvPreviewPath& path, bool dragging) const {
  const graphics::Argb color = PenColor(path.Color);
  const double pen_width = path.PenWidth;
  switch (path.type_) {
    case kPreviewBezierPath: {
      if (path.Segment.empty()) return;
      // The chain: the first start node, then per segment its two control
      // points and its end node; a line uses its own ends as controls.
      std::vector<graphics::PointF> points;
      points.reserve(path.Segment.size() * 3 + 1);
      const TNorvPrevireSegment& first = path.Segment.front();
      points.push_back(map.Map(first.StartNodeX, first.StartNodeY));
      for (const TNorvPrevireSegment& s : path.Segment) {
        if (s.type_ == 1) {
          points.push_back(map.Map(s.StartControlPointX, s.StartControlPointY));
          points.push_back(map.Map(s.EndControlPointX, s.EndControlPointY));
        } else {
          points.push_back(map.Map(s.StartNodeX, s.StartNodeY));
          points.push_back(map.Map(s.EndNodeX, s.EndNodeY));
        }
        points.push_back(map.Map(s.EndNodeX, s.EndNodeY));
      }
      // The frame spans the control points as well, so it may reach beyond the visible curve.
      if (dragging) {
        double left = points.front().x, right = left;
        double top = points.front().y, bottom = top;
        for (const graphics::PointF& p : points) {
          left = std::min(left, p.x);
          right = std::max(right, p.x);
          top = std::min(top, p.y);
          bottom = std::max(bottom, p.y);
        }
        canvas.DrawRectangle(color, pen_width, {left, top, right - left, bottom - top});
        return;
      }
      // Pieces share their joining point: each starts with the start node of
      // its first segment.
      const std::span<const graphics::PointF> all(points);
      // Stepping by one less than the limit repeats the joining point. That limit must be a
      // multiple of 3 plus 1, or a piece would start on a control point. With a limit of 7, 13
      // points go out as 0 to 6 and 6 to 12.
      for (size_t start = 0; start + 1 < all.size(); start += kPreviewMaxChainPoints - 1) {
        const size_t count = std::min(kPreviewMaxChainPoints, all.size() - start);
        try {
          canvas.DrawBeziers(color, pen_width, all.subspan(start, count));
        } catch (...) {
          // A chain that cannot be drawn leaves what was drawn so far.
        }
      }
      return;
    }
    case kPreviewCircle: {
      if (dragging) return;
      // At least one pixel, so a small circle does not vanish when zoomed out.
      const double d = static_cast<double>(format::Round(std::max(path.CircleD * map.koeff, 1.0)));
      const graphics::PointF centre = map.Map(path.CircleX, path.CircleY);
      const graphics::RectF r{centre.x - d / 2, centre.y - d / 2, d, d};
      canvas.FillEllipse(color, r);
      canvas.DrawEllipse(graphics::ArgbOf(graphics::kBlack), 1, r);
      return;
    }
    case kPreviewBitmap: {
      if (dragging || path.BitMapFileName.empty()) return;
      std::error_code ec;
      // The error-code form reports a failed lookup as false instead of throwing.
      if (!std::filesystem::is_regular_file(path.BitMapFileName, ec)) return;
      const TRectBitmapDbl& box = path.BitMapBoundBox;
      // With Y pointing up in the model, Left and Top give the upper left corner on screen.
      const graphics::PointF corner = map.Map(box.Left, box.Top);
      const double w =
          static_cast<double>(format::Round(std::max((box.Right - box.Left) * map.koeff, 1.0)));
      const double h =
          static_cast<double>(format::Round(std::max((box.Top - box.Bottom) * map.koeff, 1.0)));
      canvas.DrawImageFile(files::MapPath(kPreviewBitmapFile).string(), {corner.x, corner.y, w, h});
      return;
    }
    default:
      return;
  }
}

// Redraws the bitmap only; the mouse and wheel handlers call Repaint afterwards. Shapes are drawn
// in list order, later ones on top. A failure returns false and keeps what was drawn up to then.
bool TNorvPreviewImage::DrawShapes() {
  try {
    graphics::Canvas& canvas = *Canvas();
    int64_t w = 0;
    int64_t h = 0;
    ClipEdges(*this, w, h);
    // The white fill leaves the last column and row out, so it never counts
    // as covering the surface: drop the previous picture's record here.
    canvas.ClearOperations();
    canvas.SetSmoothing(true);
    const graphics::RectF frame{0, 0, static_cast<double>(w), static_cast<double>(h)};
    canvas.FillRectangle(graphics::ArgbOf(graphics::kWhite), frame);
    canvas.DrawRectangle(graphics::ArgbOf(graphics::kBlack), 1, frame);

    const bool dragging = FPrStartM;
    TNorvPreviewBezierNode offset = FPrSP;
    if (dragging) {
      const double k = K();
      // The drag is press position minus current position, so subtracting X follows the mouse; Y
      // is added because pixel rows grow downward. Moving 30 pixels right at scale 2 gives
      // FPrStartDXY.x = −30 and shifts the drawing 15 units right. MouseUp commits the same sum.
      offset = {FPrSP.x - FPrStartDXY.x / k, FPrSP.y + FPrStartDXY.y / k};
    }
    const Mapping map = MakeMapping(FPrKoeff, offset);
    for (const TNorvPreviewShape& shape : Shapes.Shape) {
      for (const TNorvPreviewPath& path : shape.Path) {
        if (path.Enabled) DrawPath(canvas, map, path, dragging);
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

void TNorvPreviewImage::ZoomStep(bool out) {
  // The cursor's distance from the control's centre, which sets the direction and size of the pan
  // that goes with the zoom.
  const int mx = FprMousePos.x - Width() / 2;
  const int my = FprMousePos.y - Height() / 2;
  if (out) {
    FPrKoeff = std::max(kPreviewMinKoeff, FPrKoeff / kPreviewZoomStep);
    // Read after the scale has changed, so the pan is worked out in the new scale.
    const double k = K();
    FPrSP.x += mx / k / kPreviewZoomOutPanDivisor;
    FPrSP.y -= my / k / kPreviewZoomOutPanDivisor;
  } else {
    FPrKoeff = std::min(kPreviewMaxKoeff, FPrKoeff * kPreviewZoomStep);
    const double k = K();
    // Zooming in pushes what lies off centre outward; this pan pulls the part under the cursor
    // back towards the middle. Zooming out does the reverse.
    FPrSP.x -= mx / k / kPreviewZoomInPanDivisor;
    FPrSP.y += my / k / kPreviewZoomInPanDivisor;
  }
  DrawShapes();
  Repaint();
}

void TNorvPreviewImage::SendWheel(bool up_down) {
  if (!prMouseIn) return;
  ZoomStep(up_down);
}

// A negative delta zooms out, any other zooms in. Unlike SendWheel, this does not ask whether the
// mouse is inside.
void TNorvPreviewImage::WMMouseWheel(int wheel_delta) {
  ZoomStep(wheel_delta < 0);
}

ui::Point TNorvPreviewImage::GetCanvasCoordinate(double px, double py) const {
  // Uses the committed pan, so during a drag the result is where the point stood before the drag.
  const Mapping map = MakeMapping(K(), FPrSP);
  return {format::CheckedInt32(map.X(px), "preview pixel x"),
          format::CheckedInt32(map.Y(py), "preview pixel y")};
}

// Tests the point last stored by MouseMove and returns a position in Shapes.Shape, not the shape's
// Index, or −1. The nearest segment within tolerance wins, and on a tie the earlier one stays.
// Shapes with a negative Index cannot be picked.
int32_t TNorvPreviewImage::GetSelectedShape(double hot_pixel_area) const {
  // The tolerance comes in pixels: 6 at scale 2 is 3 model units.
  const double tol = hot_pixel_area / K();
  double best = 2147483647;
  int32_t result = -1;
  const TNorvPreviewBezierNode& m = RealPointCoordinates;
  for (int32_t i = 0; i < Shapes.Count(); ++i) {
    const TNorvPreviewShape& shape = Shapes.Shape[static_cast<size_t>(i)];
    if (shape.Index < 0) continue;
    for (const TNorvPreviewPath& path : shape.Path) {
      for (const TNorvPrevireSegment& s : path.Segment) {
        const bool curved = s.type_ == 1;
        const TNorvPreviewBezierNode p0{s.StartNodeX, s.StartNodeY};
        const TNorvPreviewBezierNode p3{s.EndNodeX, s.EndNodeY};
        const TNorvPreviewBezierNode c1 =
            curved ? TNorvPreviewBezierNode{s.StartControlPointX, s.StartControlPointY} : p0;
        const TNorvPreviewBezierNode c2 =
            curved ? TNorvPreviewBezierNode{s.EndControlPointX, s.EndControlPointY} : p3;
        // Rejects distant segments before the costlier flattening.
        if (!PointNearBox(m.x, m.y, p0, c1, c2, p3, tol)) continue;
        const std::vector<TNorvPreviewBezierNode> points =
            FlattenPreviewSegment(kPreviewHitFlattenDepth, curved, p0, c1, c2, p3);
        for (size_t j = 0; j + 1 < points.size(); ++j) {
          const TNorvPreviewBezierNode& a = points[j];
          const TNorvPreviewBezierNode& b = points[j + 1];
          // Needed because PointLineDistance ignores the chord's ends; without it a point far
          // along the chord's extension would count as a hit.
          if (!PointNearBox(m.x, m.y, a, b, a, b, tol)) continue;
          const double d = PointLineDistance(m, a, b);
          if (d < tol && d < best) {
            result = i;
            best = d;
          }
        }
      }
    }
  }
  return result;
}

// Draws onto the existing picture without repainting, so the next DrawShapes wipes the marker. It
// refuses during a drag.
bool TNorvPreviewImage::DrawMarker(double x, double y, double r) {
  if (FPrStartM) return false;
  try {
    graphics::Canvas& canvas = *Canvas();
    const Mapping map = MakeMapping(FPrKoeff, FPrSP);
    const graphics::PointF centre = map.Map(x, y);
    // r is the full width: 8 reaches 4 pixels to each side of the centre.
    const graphics::RectF circle{centre.x - r / 2, centre.y - r / 2, r, r};
    canvas.SetSmoothing(true);
    canvas.FillEllipse(graphics::ArgbOf(graphics::kWhite), circle);
    canvas.DrawEllipse(graphics::ArgbOf(graphics::kBlack), 1, circle);
    return true;
  } catch (...) {
    return false;
  }
}

void TNorvPreviewImage::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  ui::TImage::MouseDown(button, shift, x, y);
  FPrMouseMoved = false;
  FPrStartPoint = {x, y};
  // Cleared so that a click without movement commits no pan in MouseUp.
  FPrStartDXY = {0, 0};
  FPrDrawBound = true;
  FPrStartM = true;
}

void TNorvPreviewImage::MouseMove(ui::TShiftState shift, int x, int y) {
  ui::TImage::MouseMove(shift, x, y);
  // Kept for ZoomStep, which has no cursor position of its own.
  FprMousePos = {x, y};
  if (FPrStartM) {
    FPrMouseMoved = true;
    FPrStartDXY = {FPrStartPoint.x - x, FPrStartPoint.y - y};
    // Only once the mouse has left the press position in both directions.
    if (FPrStartDXY.x != 0 && FPrStartDXY.y != 0) {
      DrawShapes();
      Repaint();
    }
  }
  if (Shapes.Count() > 0) {
    const double k = K();
    const Mapping map = MakeMapping(k, FPrSP);
    // The inverse of Mapping::X and Y, solved for the model point. Since those truncate, it can
    // differ from a drawn point by a fraction of a pixel.
    RealPointCoordinates = {
        static_cast<double>(x - map.cx - kPreviewMargin) / k - FPrSP.x + FSRect.Left,
        static_cast<double>(map.h + map.cy - y - kPreviewMargin) / k - FPrSP.y + FSRect.Bottom};
  }
}

void TNorvPreviewImage::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  const bool dragging = FPrStartM;
  // Cleared before DrawShapes runs; otherwise it would draw frames and add the drag a second time
  // to the pan committed below.
  FPrStartM = false;
  FPrDrawBound = false;
  // A release without a press on this control has no drag to commit.
  if (dragging) {
    const double k = K();
    FPrSP.x -= FPrStartDXY.x / k;
    FPrSP.y += FPrStartDXY.y / k;
    if (FPrMouseMoved) {
      try {
        DrawShapes();
        Repaint();
      } catch (...) {
        // The bitmap keeps what was drawn.
      }
    }
  }
  // Called last, so whatever the base class triggers finds the drag ended and the pan committed.
  ui::TImage::MouseUp(button, shift, x, y);
}

void TNorvPreviewImage::Resize() {
  ui::TImage::Resize();
  ui::TBitmap* bitmap = Picture()->Bitmap();
  // An empty bitmap is left alone, and an unchanged size needs no redraw.
  if (bitmap->Empty() || (bitmap->Width() == Width() && bitmap->Height() == Height())) return;
  bitmap->SetSize(Width(), Height());
  // Scale and pan are kept; MakeMapping centres the drawing in the new size.
  if (FPrKoeffCalculated) DrawShapes();
}

}  // namespace norv
