// The preview image control: an image control that draws a display list of
// shapes made of cubic Bézier segments, scaled to fit its bitmap, with zoom by
// the mouse wheel and panning by dragging. Drawing is anti-aliased on the
// bitmap's canvas; while the user drags, every path is drawn as its bounding
// rectangle only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/ui/image.h"

namespace norv {

// ---------------------------------------------------------------- display list
// All coordinates are model units (millimetres here), Y growing upward.

struct TNorvPrevireSegment {
  uint8_t type_ = 0;  // 0 straight line, 1 cubic curve
  double StartNodeX = 0;
  double StartNodeY = 0;
  double StartControlPointX = 0;
  double StartControlPointY = 0;
  double EndControlPointX = 0;
  double EndControlPointY = 0;
  double EndNodeX = 0;
  double EndNodeY = 0;
};

struct TRectBitmapDbl {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};

// Kinds of a preview path.
inline constexpr uint8_t kPreviewBezierPath = 0;
inline constexpr uint8_t kPreviewCircle = 1;
inline constexpr uint8_t kPreviewBitmap = 2;

struct TNorvPreviewPath {
  bool Enabled = false;  // only enabled paths are drawn
  uint8_t type_ = kPreviewBezierPath;
  std::vector<TNorvPrevireSegment> Segment;
  // A circle: the bounds take CircleX ± CircleD and CircleY ± CircleD, the
  // drawing a diameter of CircleD pixels per model unit.
  double CircleX = 0;
  double CircleY = 0;
  double CircleD = 0;
  // A bitmap: drawn when BitMapFileName (a native path) names a file.
  std::string BitMapFileName;
  TRectBitmapDbl BitMapBoundBox;
  ui::TColor Color = ui::clBlack;  // red in the low byte; system colours allowed
  int32_t PenWidth = 1;            // pixels

  int32_t SegmentsCount() const { return static_cast<int32_t>(Segment.size()); }
};

struct TNorvPreviewShape {
  int32_t Index = 0;  // shapes with a negative Index are left out of the hit test
  std::vector<TNorvPreviewPath> Path;

  int32_t PathCount() const { return static_cast<int32_t>(Path.size()); }
};

struct TNorvPreviewShapes {
  std::vector<TNorvPreviewShape> Shape;

  int32_t Count() const { return static_cast<int32_t>(Shape.size()); }
};

struct TNorvPreviewDRect {
  double Left = 0;
  double Right = 0;
  double Bottom = 0;
  double Top = 0;
};

struct TNorvPreviewBezierNode {
  double x = 0;
  double y = 0;
  bool operator==(const TNorvPreviewBezierNode&) const = default;
};

// ---------------------------------------------------------------- limits

// Pixels per model unit stay between these.
inline constexpr double kPreviewMinKoeff = 0.001;
inline constexpr double kPreviewMaxKoeff = 1000;
// One wheel step multiplies or divides the scale by this.
inline constexpr double kPreviewZoomStep = 1.5;
// After a step the pan offset moves towards the mouse by its distance from
// the control's middle over the new scale, divided by these (zooming out by
// the first, in by the second).
inline constexpr double kPreviewZoomOutPanDivisor = 3;
inline constexpr double kPreviewZoomInPanDivisor = 2;
// The drawing keeps this many pixels free at every edge.
inline constexpr int32_t kPreviewMargin = 6;
// One Bézier-chain call draws at most this many points (500 segments).
inline constexpr size_t kPreviewMaxChainPoints = 1501;
// Halving depth of a curve in the hit test: 2^3 + 2 = 10 points.
inline constexpr int32_t kPreviewHitFlattenDepth = 3;
// The image a bitmap path shows.
inline constexpr const char* kPreviewBitmapFile = "C:\\Norv\\temp\\temp.bmp";

// ---------------------------------------------------------------- hit-test helpers

// Whether (px, py) lies in the bounding box of the four points grown by tol
// on every side.
bool PointNearBox(double px, double py, const TNorvPreviewBezierNode& p0,
                  const TNorvPreviewBezierNode& c1, const TNorvPreviewBezierNode& c2,
                  const TNorvPreviewBezierNode& p3, double tol);

// A straight segment as its two end points; a curve as 2^depth + 2 points:
// p0, the midpoints of the pieces of halving it `depth` times, in order, and p3.
std::vector<TNorvPreviewBezierNode> FlattenPreviewSegment(int32_t depth, bool curved,
                                                          const TNorvPreviewBezierNode& p0,
                                                          const TNorvPreviewBezierNode& c1,
                                                          const TNorvPreviewBezierNode& c2,
                                                          const TNorvPreviewBezierNode& p3);

// Distance of p from the infinite line through a and b; from a when a = b.
double PointLineDistance(const TNorvPreviewBezierNode& p, const TNorvPreviewBezierNode& a,
                         const TNorvPreviewBezierNode& b);

// ---------------------------------------------------------------- the control

class TNorvPreviewImage : public ui::TImage {
  NORV_UI_CLASS(TNorvPreviewImage)

 public:
  explicit TNorvPreviewImage(ui::TComponent* owner);
  ~TNorvPreviewImage() override;

  // The display list; its user replaces or extends it, then fits and draws.
  TNorvPreviewShapes Shapes;
  // Whether the mouse is over the control; set by the owner (SendWheel
  // zooms only while it is set).
  bool prMouseIn = false;
  // The model point under the mouse, kept by the move handler.
  TNorvPreviewBezierNode RealPointCoordinates;

  // Fits the display list into the bitmap: the bounds of every path, a
  // scale that shows them all with the margin, no pan. False (and nothing
  // changed but the bounds) when the list holds no path with bounds.
  bool ReCalculateConst();
  // Redraws the whole bitmap. False when the drawing failed; errors of
  // single Bézier chains are ignored and do not count.
  bool DrawShapes();
  // One zoom step, out when up_down is set; only while prMouseIn is set.
  void SendWheel(bool up_down);
  // The wheel message as the control handles it itself: a step out for a
  // negative delta, in otherwise, whether or not prMouseIn is set.
  void WMMouseWheel(int wheel_delta);
  // The pixel position of a model point.
  ui::Point GetCanvasCoordinate(double px, double py) const;
  // The display-list index of the shape nearest to RealPointCoordinates
  // within hot_pixel_area pixels, −1 when none.
  int32_t GetSelectedShape(double hot_pixel_area) const;
  // A white circle with a black outline, r pixels across, centred on the
  // model point; nothing (false) while a drag is in progress.
  bool DrawMarker(double x, double y, double r);

  // State, read-only from outside.
  bool PrDrawBound() const { return FPrDrawBound; }
  ui::Point PrStartPoint() const { return FPrStartPoint; }
  bool PrStartM() const { return FPrStartM; }
  ui::Point PrStartDXY() const { return FPrStartDXY; }
  bool PrMouseMoved() const { return FPrMouseMoved; }
  ui::Point prMousePos() const { return FprMousePos; }
  double PrKoeff() const { return FPrKoeff; }
  const TNorvPreviewBezierNode& PrSP() const { return FPrSP; }
  const TNorvPreviewDRect& SRect() const { return FSRect; }
  bool SRectExists() const { return FSRectExists; }
  bool PrKoeffCalculated() const { return FPrKoeffCalculated; }
  // The scale limited to kPreviewMinKoeff … kPreviewMaxKoeff.
  double K() const;

  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void MouseMove(ui::TShiftState shift, int x, int y) override;
  void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;

 protected:
  // A bitmap that exists follows the control's size.
  void Resize() override;

 private:
  struct Mapping;
  Mapping MakeMapping(double koeff, const TNorvPreviewBezierNode& offset) const;
  void DrawPath(graphics::Canvas& canvas, const Mapping& map, const TNorvPreviewPath& path,
                bool dragging) const;
  void ZoomStep(bool out);

  bool FPrDrawBound = false;
  ui::Point FPrStartPoint;
  bool FPrStartM = false;
  ui::Point FPrStartDXY;
  bool FPrMouseMoved = false;
  ui::Point FprMousePos;
  double FPrKoeff = 0;  // starts at 0: fit once before the first drawing
  TNorvPreviewBezierNode FPrSP;
  bool LastWheelUpDownMoved = false;  // kept for the record; the control does not use it
  TNorvPreviewDRect FSRect;
  bool FSRectExists = false;
  bool FPrKoeffCalculated = false;
};

}  // namespace norv
