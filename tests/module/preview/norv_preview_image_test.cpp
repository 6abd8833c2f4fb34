/*
 * Drives TNorvPreviewImage through direct calls: the tests fill Shapes, call ReCalculateConst for
 * the fit and DrawShapes for the picture, then read the operations recorded on its canvas. Mouse
 * and wheel calls follow, and their effect is read back as scale, pan, tracked model point or
 * selected shape. The order matters, because drawing and hit tests work with the scale and pan
 * left by the calls before. Expected pixels rest on the 212 × 112 size, a margin of 6 and y
 * pointing up. The last two tests check the helpers for flattening curves and measuring distances
 * on their own.
 */
#include "module/preview/norv_preview_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/files/run_folder.h"
#include "tests/support/headless_ui.h"

namespace norv {
namespace {

using graphics::OpKind;
using graphics::PointF;

// Builds an enabled path of one segment; type_ 0 is a line and 1 a curve. The control points are
// left alone, since neither the bounds nor the drawing take them from a line.
TNorvPreviewPath LinePath(double x1, double y1, double x2, double y2,
                          ui::TColor color = ui::clRed) {
  TNorvPreviewPath path;
  path.Enabled = true;
  path.Color = color;
  TNorvPrevireSegment s;
  s.type_ = 0;
  s.StartNodeX = x1;
  s.StartNodeY = y1;
  s.EndNodeX = x2;
  s.EndNodeY = y2;
  path.Segment.push_back(s);
  return path;
}

// The index decides whether a shape takes part in hit tests: one with −1 is passed over.
TNorvPreviewShape ShapeOf(TNorvPreviewPath path, int32_t index = 0) {
  TNorvPreviewShape shape;
  shape.Index = index;
  shape.Path.push_back(std::move(path));
  return shape;
}

// The pointers lead into the canvas's own list, so a redraw may leave them dangling. Collect again
// after each DrawShapes or mouse call.
std::vector<const graphics::DrawOp*> OpsOf(const graphics::Canvas& canvas, OpKind kind) {
  std::vector<const graphics::DrawOp*> out;
  for (const graphics::DrawOp& op : canvas.Operations()) {
    if (op.kind == kind) out.push_back(&op);
  }
  return out;
}

// A 212 x 112 preview: the clip edges less one are W = 211 and H = 111, so a
// diagonal from (0, 0) to (99, 99) fits at exactly one pixel per unit, centred
// with cx = 50 and cy = 0: (0, 0) is pixel (56, 105), (99, 99) pixel (155, 6).
class PreviewImageTest : public test::UiTest {
 protected:
  // The base fixture is constructed before image_ and destroyed after it, so the control lives
  // entirely within the headless setup.
  PreviewImageTest() : image_(std::make_unique<TNorvPreviewImage>(nullptr)) {
    image_->SetBounds(0, 0, 212, 112);
  }

  // The fit has to come before the drawing, which uses its scale: min(99 / 99, 199 / 99) = 1. A
  // failed ASSERT in here leaves only this function, and the calling test goes on.
  void ShowDiagonal() {
    image_->Shapes.Shape.push_back(ShapeOf(LinePath(0, 0, 99, 99)));
    ASSERT_TRUE(image_->ReCalculateConst());
    ASSERT_EQ(image_->PrKoeff(), 1);
    ASSERT_TRUE(image_->DrawShapes());
  }

  graphics::Canvas& Canvas() { return *image_->Canvas(); }

  std::unique_ptr<TNorvPreviewImage> image_;
};

TEST_F(PreviewImageTest, StartsEmptyAndFitsNothingWithoutPaths) {
  EXPECT_FALSE(image_->SRectExists());
  EXPECT_FALSE(image_->PrStartM());
  EXPECT_FALSE(image_->prMouseIn);
  EXPECT_FALSE(image_->PrKoeffCalculated());
  EXPECT_EQ(image_->Shapes.Count(), 0);
  EXPECT_EQ(image_->RealPointCoordinates, (TNorvPreviewBezierNode{0, 0}));
  // The raw scale is 0 until a fit succeeds; K() gives the lower limit in its place.
  EXPECT_EQ(image_->PrKoeff(), 0);
  EXPECT_EQ(image_->K(), kPreviewMinKoeff);

  // A bitmap path adds nothing to the bounds, so a drawing of bitmaps alone has no fit.
  TNorvPreviewShape bitmap_only;
  bitmap_only.Path.emplace_back().type_ = kPreviewBitmap;
  image_->Shapes.Shape.push_back(bitmap_only);
  EXPECT_FALSE(image_->ReCalculateConst());
  EXPECT_FALSE(image_->SRectExists());
  EXPECT_FALSE(image_->PrKoeffCalculated());
}

TEST_F(PreviewImageTest, ASinglePointFitsWithWidthAndHeightOne) {
  // The extent is 0 both ways and is taken as 1, which keeps the division for the scale defined.
  image_->Shapes.Shape.push_back(ShapeOf(LinePath(5, 7, 5, 7)));
  ASSERT_TRUE(image_->ReCalculateConst());
  EXPECT_EQ(image_->SRect().Left, 5);
  EXPECT_EQ(image_->SRect().Right, 5);
  EXPECT_EQ(image_->SRect().Bottom, 7);
  EXPECT_EQ(image_->SRect().Top, 7);
  // min((H − 12) / 1, (W − 12) / 1) = min(99, 199)
  EXPECT_EQ(image_->PrKoeff(), 99);
  EXPECT_EQ(image_->PrSP(), (TNorvPreviewBezierNode{0, 0}));
  EXPECT_TRUE(image_->PrKoeffCalculated());
  // cx = −Trunc((0 − 199) / 2) = 99, cy = Trunc((0 − 99) / 2) = −49.
  EXPECT_EQ(image_->GetCanvasCoordinate(5, 7), (ui::Point{105, 56}));
}

// A Bezier curve stays inside the hull of its four points, so bounds that take the control points
// may be larger than the curve but never cut it. Here they set −4 and 30 in y. The circle reaches
// CircleD out from its centre, 20 + 3 = 23.
TEST_F(PreviewImageTest, BoundsTakeControlPointsOfCurvesAndCirclesButNotOfLines) {
  TNorvPreviewPath curve = LinePath(0, 0, 10, 0);
  curve.Segment[0].type_ = 1;
  curve.Segment[0].StartControlPointX = 2;
  curve.Segment[0].StartControlPointY = 30;
  curve.Segment[0].EndControlPointX = 8;
  curve.Segment[0].EndControlPointY = -4;
  TNorvPreviewPath line = LinePath(0, 0, 10, 0);
  line.Segment[0].StartControlPointX = 500;  // a line's controls do not count
  line.Segment[0].EndControlPointY = -500;
  TNorvPreviewPath circle;
  circle.type_ = kPreviewCircle;
  circle.CircleX = 20;
  circle.CircleY = 0;
  circle.CircleD = 3;
  TNorvPreviewShape shape;
  shape.Path = {curve, line, circle};
  image_->Shapes.Shape.push_back(shape);
  ASSERT_TRUE(image_->ReCalculateConst());
  EXPECT_EQ(image_->SRect().Left, 0);
  EXPECT_EQ(image_->SRect().Right, 23);
  EXPECT_EQ(image_->SRect().Bottom, -4);
  EXPECT_EQ(image_->SRect().Top, 30);
  // The height decides: 99 / 34 is about 2.9, 199 / 23 about 8.7.
  EXPECT_EQ(image_->PrKoeff(), std::min(99.0 / 34, 199.0 / 23));
}

TEST_F(PreviewImageTest, DrawsOnWhiteWithAFrameAndMapsYUp) {
  ShowDiagonal();
  const auto fills = OpsOf(Canvas(), OpKind::SmoothFillRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0]->rect_f, (graphics::RectF{0, 0, 211, 111}));
  EXPECT_EQ(fills[0]->color, graphics::ArgbOf(graphics::kWhite));
  const auto chains = OpsOf(Canvas(), OpKind::SmoothDrawBeziers);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_TRUE(chains[0]->smoothing);
  EXPECT_EQ(chains[0]->color, graphics::ArgbOf(graphics::kRed));
  EXPECT_EQ(chains[0]->line_width, 1);
  // A line's controls are its own ends.
  EXPECT_EQ(chains[0]->points, (std::vector<PointF>{{56, 105}, {56, 105}, {155, 6}, {155, 6}}));

  // A redraw replaces the picture rather than adding to it; disabled paths
  // are not drawn.
  image_->Shapes.Shape[0].Path[0].Enabled = false;
  ASSERT_TRUE(image_->DrawShapes());
  EXPECT_EQ(OpsOf(Canvas(), OpKind::SmoothFillRect).size(), 1u);
  EXPECT_TRUE(OpsOf(Canvas(), OpKind::SmoothDrawBeziers).empty());
}

TEST_F(PreviewImageTest, SixHundredSegmentsAreDrawnInTwoChains) {
  TNorvPreviewPath path = LinePath(0, 0, 1, 0);
  // Each segment starts where the one before ends, so the path is one unbroken run and only the
  // limit on a chain's length splits it.
  for (int i = 1; i < 600; ++i) path.Segment.push_back(LinePath(i, 0, i + 1, 0).Segment[0]);
  image_->Shapes.Shape.push_back(ShapeOf(path));
  ASSERT_TRUE(image_->ReCalculateConst());
  ASSERT_TRUE(image_->DrawShapes());
  const auto chains = OpsOf(Canvas(), OpKind::SmoothDrawBeziers);
  ASSERT_EQ(chains.size(), 2u);
  // A chain of n segments has 3n + 1 points, as neighbours share a node: 1501 for 500 and 301 for
  // 100.
  EXPECT_EQ(chains[0]->points.size(), 1501u);  // 500 segments
  EXPECT_EQ(chains[1]->points.size(), 301u);   // 100 segments
  // The second piece starts with the start node of its first segment.
  EXPECT_EQ(chains[1]->points.front(), chains[0]->points.back());
  EXPECT_EQ(chains[1]->points.back().x, image_->GetCanvasCoordinate(600, 0).x);

  // Exactly 500 segments stay one chain.
  path.Segment.resize(500);
  // Drawn with the old fit, as only the number of chains counts: a full first chain must not be
  // followed by an empty second one.
  image_->Shapes.Shape[0] = ShapeOf(path);
  ASSERT_TRUE(image_->DrawShapes());
  EXPECT_EQ(OpsOf(Canvas(), OpKind::SmoothDrawBeziers).size(), 1u);
}

TEST_F(PreviewImageTest, AHorizontalDragDrawsNothingUntilRelease) {
  ShowDiagonal();
  // An unchanged revision is the proof that the moves drew nothing, even though PrDrawBound is
  // already set by the press.
  const uint64_t before = Canvas().Revision();
  image_->MouseDown(ui::TMouseButton::mbLeft, ui::ssLeft, 50, 50);
  EXPECT_TRUE(image_->PrStartM());
  EXPECT_TRUE(image_->PrDrawBound());
  image_->MouseMove(ui::ssLeft, 65, 50);
  image_->MouseMove(ui::ssLeft, 80, 50);
  EXPECT_EQ(Canvas().Revision(), before);
  // Press less current position, 50 − 80 = −30. The release reverses the sign and divides by the
  // scale of 1, so the pan is 30 units and the line's start goes from pixel 56 to 86.
  EXPECT_EQ(image_->PrStartDXY(), (ui::Point{-30, 0}));
  EXPECT_TRUE(image_->PrMouseMoved());

  image_->MouseUp(ui::TMouseButton::mbLeft, 0, 80, 50);
  EXPECT_FALSE(image_->PrStartM());
  EXPECT_FALSE(image_->PrDrawBound());
  EXPECT_EQ(image_->PrSP(), (TNorvPreviewBezierNode{30, 0}));
  const auto chains = OpsOf(Canvas(), OpKind::SmoothDrawBeziers);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_EQ(chains[0]->points.front(), (PointF{86, 105}));
  EXPECT_EQ(chains[0]->points.back(), (PointF{185, 6}));
}

TEST_F(PreviewImageTest, ADiagonalDragDrawsBoundingRectanglesThenCommits) {
  ShowDiagonal();
  int up_calls = 0;
  // Runs inside MouseUp and checks that the pan is already committed when a handler sees the
  // release.
  image_->OnMouseUp = [&](ui::TObject*, ui::TMouseButton, ui::TShiftState, int, int) {
    ++up_calls;
    EXPECT_FALSE(image_->PrStartM());  // the inherited release comes last
    EXPECT_EQ(image_->PrSP(), (TNorvPreviewBezierNode{10, 10}));
  };
  image_->MouseDown(ui::TMouseButton::mbLeft, ui::ssLeft, 50, 50);
  image_->MouseMove(ui::ssLeft, 60, 40);
  EXPECT_TRUE(OpsOf(Canvas(), OpKind::SmoothDrawBeziers).empty());
  const auto rects = OpsOf(Canvas(), OpKind::SmoothDrawRect);
  ASSERT_EQ(rects.size(), 2u);  // the frame and the path's box
  // RectF holds x, y, width and height. The path's box is 99 × 99 from pixel (56, 6), and the drag
  // of 10 right and 10 up puts it at (66, −4), partly above the control.
  EXPECT_EQ(rects[1]->rect_f, (graphics::RectF{66, -4, 99, 99}));
  EXPECT_EQ(rects[1]->color, graphics::ArgbOf(graphics::kRed));
  // A marker is refused while a drag is under way, when the picture holds boxes instead of paths.
  EXPECT_FALSE(image_->DrawMarker(10, 10, 8));

  image_->MouseUp(ui::TMouseButton::mbLeft, 0, 60, 40);
  EXPECT_EQ(up_calls, 1);
  const auto chains = OpsOf(Canvas(), OpKind::SmoothDrawBeziers);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_EQ(chains[0]->points.front(), (PointF{66, 95}));

  // A release that no press on the control started commits nothing.
  image_->MouseUp(ui::TMouseButton::mbLeft, 0, 60, 40);
  EXPECT_EQ(image_->PrSP(), (TNorvPreviewBezierNode{10, 10}));
}

// The box of the diagonal's other directions, whose first node is not the
// lowest (or not the leftmost) point, is the same as the diagonal's.
TEST_F(PreviewImageTest, TheDragRectangleCoversThePathWhereverItStarts) {
  struct Case {
    double x1, y1, x2, y2;
  };
  for (const Case& c : {Case{0, 99, 99, 0}, Case{99, 99, 0, 0}, Case{99, 0, 0, 99}}) {
    SCOPED_TRACE(::testing::Message()
                 << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")");
    image_->Shapes.Shape.clear();
    image_->Shapes.Shape.push_back(ShapeOf(LinePath(c.x1, c.y1, c.x2, c.y2)));
    ASSERT_TRUE(image_->ReCalculateConst());
    ASSERT_EQ(image_->PrKoeff(), 1);
    image_->MouseDown(ui::TMouseButton::mbLeft, ui::ssLeft, 50, 50);
    image_->MouseMove(ui::ssLeft, 60, 40);
    const auto rects = OpsOf(Canvas(), OpKind::SmoothDrawRect);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1]->rect_f, (graphics::RectF{66, -4, 99, 99}));
    // Ends the drag, so the next case can change the shape and press afresh.
    image_->MouseUp(ui::TMouseButton::mbLeft, 0, 50, 50);
  }
}

TEST_F(PreviewImageTest, WheelStepsOfOnePointFiveBetweenTheLimits) {
  ShowDiagonal();
  image_->MouseMove(0, 106, 56);  // the middle: no pan
  const uint64_t before = Canvas().Revision();
  // The argument is the direction: false zooms in and true zooms out.
  image_->SendWheel(false);  // the mouse is not in
  EXPECT_EQ(image_->PrKoeff(), 1);
  EXPECT_EQ(Canvas().Revision(), before);

  image_->prMouseIn = true;
  image_->SendWheel(false);
  EXPECT_EQ(image_->PrKoeff(), 1.5);
  EXPECT_EQ(image_->PrSP(), (TNorvPreviewBezierNode{0, 0}));
  EXPECT_GT(Canvas().Revision(), before);

  // Away from the middle the drawing follows the mouse, by half the distance
  // zooming in and a third zooming out.
  image_->MouseMove(0, 136, 26);
  // The mouse is 30 pixels right of and 30 above the middle (106, 56). The shift uses the scale
  // after the step: 30 / 2.25 / 2 is about 6.67 units.
  image_->SendWheel(false);
  EXPECT_EQ(image_->PrKoeff(), 2.25);
  double x = 0 - 30 / 2.25 / 2;
  double y = 0 + -30 / 2.25 / 2;
  EXPECT_EQ(image_->PrSP(), (TNorvPreviewBezierNode{x, y}));
  image_->SendWheel(true);
  EXPECT_EQ(image_->PrKoeff(), 1.5);
  // 30 / 1.5 / 3 is again about 6.67, so zooming out at the same spot takes back the shift of
  // zooming in. Keep the order of the operations, as the results are compared exactly.
  x += 30 / 1.5 / 3;
  y -= -30 / 1.5 / 3;
  EXPECT_EQ(image_->PrSP(), (TNorvPreviewBezierNode{x, y}));

  // 1.5 to the 40th is about 11 million, far more than the way to the upper limit, so the scale
  // has to stop there and not run past it.
  for (int i = 0; i < 40; ++i) image_->SendWheel(false);
  EXPECT_EQ(image_->PrKoeff(), kPreviewMaxKoeff);
  for (int i = 0; i < 60; ++i) image_->SendWheel(true);
  EXPECT_EQ(image_->PrKoeff(), kPreviewMinKoeff);
  // The shift divides by the scale, so a scale that sank to zero would show here as an infinite or
  // NaN pan.
  EXPECT_TRUE(std::isfinite(image_->PrSP().x));

  // The wheel message itself does not ask whether the mouse is in.
  image_->prMouseIn = false;
  image_->WMMouseWheel(120);
  EXPECT_EQ(image_->PrKoeff(), kPreviewMinKoeff * 1.5);
  image_->WMMouseWheel(-120);
  // Multiplying and dividing by 1.5 may round to just under the lower limit, and then the limit
  // holds, hence the max.
  EXPECT_EQ(image_->PrKoeff(), std::max(kPreviewMinKoeff, kPreviewMinKoeff * 1.5 / 1.5));
}

TEST_F(PreviewImageTest, TheMouseTracksTheModelPoint) {
  ShowDiagonal();
  image_->MouseMove(0, 56, 105);
  EXPECT_EQ(image_->RealPointCoordinates, (TNorvPreviewBezierNode{0, 0}));
  // The drawing's mapping in reverse: 106 − 50 − 6 = 50 and 111 − 55 − 6 = 50.
  image_->MouseMove(0, 106, 55);
  EXPECT_EQ(image_->RealPointCoordinates, (TNorvPreviewBezierNode{50, 50}));
  EXPECT_EQ(image_->prMousePos(), (ui::Point{106, 55}));
}

TEST_F(PreviewImageTest, GetSelectedShapeFindsTheNearestShapeWithinTheHotArea) {
  ShowDiagonal();
  // Added after the fit, so the scale stays 1 and a distance in units is the same in pixels.
  image_->Shapes.Shape.push_back(ShapeOf(LinePath(0, 60, 99, 60), 7));
  image_->Shapes.Shape.push_back(ShapeOf(LinePath(0, 58, 99, 58), -1));  // not hit-tested
  // (50, 50) lies on the diagonal; (50, 59) is 1 unit from the line at 60.
  image_->MouseMove(0, 106, 55);
  EXPECT_EQ(image_->GetSelectedShape(3), 0);
  image_->MouseMove(0, 106, 46);
  // At (50, 59) the diagonal is 9 / √2, about 6.4, away and the line at 60 is 1 away; the line at
  // 58 is as near but has index −1. The result 1 is the position in Shapes, not the shape's own
  // Index of 7.
  EXPECT_EQ(image_->GetSelectedShape(3), 1);
  EXPECT_EQ(image_->GetSelectedShape(0.5), -1);
  // Far from every segment.
  image_->MouseMove(0, 150, 100);
  // Pixel (150, 100) is the point (94, 5), some 63 units from the diagonal.
  EXPECT_EQ(image_->GetSelectedShape(3), -1);
}

TEST_F(PreviewImageTest, GetSelectedShapeFollowsCurves) {
  TNorvPreviewPath arch = LinePath(0, 0, 99, 0);
  arch.Segment[0].type_ = 1;
  arch.Segment[0].StartControlPointX = 0;
  // With both controls at 132 the curve peaks at 132 × 3/4 = 99. The bounds still take the full
  // 132, so the scale is 99 / 132 = 0.75.
  arch.Segment[0].StartControlPointY = 132;
  arch.Segment[0].EndControlPointX = 99;
  arch.Segment[0].EndControlPointY = 132;
  image_->Shapes.Shape.push_back(ShapeOf(arch));
  ASSERT_TRUE(image_->ReCalculateConst());
  // The arch peaks at y = 99 in the middle, far above its chord.
  const ui::Point top = image_->GetCanvasCoordinate(49.5, 99);
  image_->MouseMove(0, top.x, top.y);
  EXPECT_EQ(image_->GetSelectedShape(4), 0);
  const ui::Point chord = image_->GetCanvasCoordinate(49.5, 1);
  image_->MouseMove(0, chord.x, chord.y);
  // A hit here would mean that the curve was taken for the straight line between its ends.
  EXPECT_EQ(image_->GetSelectedShape(4), -1);
}

TEST_F(PreviewImageTest, CirclesAndMarkers) {
  TNorvPreviewPath circle;
  circle.Enabled = true;
  circle.type_ = kPreviewCircle;
  circle.CircleX = 50;
  circle.CircleY = 50;
  circle.CircleD = 4;
  circle.Color = ui::clBlue;
  image_->Shapes.Shape.push_back(ShapeOf(circle));
  ASSERT_TRUE(image_->ReCalculateConst());
  // The bounds run from 46 to 54 both ways, and the height decides again: 99 / 8 = 12.375.
  ASSERT_EQ(image_->PrKoeff(), 99.0 / 8);
  ASSERT_TRUE(image_->DrawShapes());
  // d = Round(4 · 12.375) = 50 (halves to even), centred on pixel (105, 56).
  const auto fills = OpsOf(Canvas(), OpKind::SmoothFillEllipse);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0]->rect_f, (graphics::RectF{80, 31, 50, 50}));
  EXPECT_EQ(fills[0]->color, graphics::ArgbOf(graphics::Rgb(0, 0, 255)));
  const auto outlines = OpsOf(Canvas(), OpKind::SmoothDrawEllipse);
  ASSERT_EQ(outlines.size(), 1u);
  EXPECT_EQ(outlines[0]->color, graphics::ArgbOf(graphics::kBlack));

  ASSERT_TRUE(image_->DrawMarker(50, 50, 10));
  const auto marker = OpsOf(Canvas(), OpKind::SmoothFillEllipse);
  ASSERT_EQ(marker.size(), 2u);
  // A marker is sized in pixels, not in units: 10 wide around (105, 56) at any scale. It is added
  // to the picture without a redraw, so the circle's fill is still first in the list.
  EXPECT_EQ(marker[1]->rect_f, (graphics::RectF{100, 51, 10, 10}));
  EXPECT_EQ(marker[1]->color, graphics::ArgbOf(graphics::kWhite));
}

TEST_F(PreviewImageTest, SystemColoursAreResolvedForThePen) {
  image_->Shapes.Shape.push_back(ShapeOf(LinePath(0, 0, 99, 99, ui::clBtnShadow)));
  ASSERT_TRUE(image_->ReCalculateConst());
  ASSERT_TRUE(image_->DrawShapes());
  const auto chains = OpsOf(Canvas(), OpKind::SmoothDrawBeziers);
  ASSERT_EQ(chains.size(), 1u);
  // A system colour stands for an entry to look up, so the pen has to get the resolved value,
  // fully opaque.
  EXPECT_EQ(chains[0]->color, graphics::ArgbOf(ui::ColorToRGB(ui::clBtnShadow)));
  EXPECT_EQ(chains[0]->color.a, 255);
}

class PreviewImageFolderTest : public test::UiRunFolderTest {};

TEST_F(PreviewImageFolderTest, BitmapPathsDrawTheTemporaryImage) {
  auto image = std::make_unique<TNorvPreviewImage>(nullptr);
  image->SetBounds(0, 0, 212, 112);
  // The line supplies the fit, which the bitmap path alone would not.
  image->Shapes.Shape.push_back(ShapeOf(LinePath(0, 0, 99, 99)));
  TNorvPreviewPath bitmap;
  bitmap.Enabled = true;
  bitmap.type_ = kPreviewBitmap;
  bitmap.BitMapFileName = (run_folder_.Home() / "missing.bmp").string();
  bitmap.BitMapBoundBox = {0, 99, 10.4, 94};
  image->Shapes.Shape.push_back(ShapeOf(bitmap));
  ASSERT_TRUE(image->ReCalculateConst());
  ASSERT_TRUE(image->DrawShapes());
  // A missing file costs only its own image: DrawShapes has still reported success.
  EXPECT_TRUE(OpsOf(*image->Canvas(), OpKind::SmoothDrawImage).empty());

  // Two bytes are enough here, so recording the image does not depend on a picture that can be
  // decoded.
  image->Shapes.Shape[1].Path[0].BitMapFileName = run_folder_.Write("picture.bmp", "BM").string();
  ASSERT_TRUE(image->DrawShapes());
  const auto images = OpsOf(*image->Canvas(), OpKind::SmoothDrawImage);
  ASSERT_EQ(images.size(), 1u);
  // The operation names the temporary file, not the path's own file.
  EXPECT_EQ(images[0]->text, files::MapPath("C:\\Norv\\temp\\temp.bmp").string());
  // The box's corner (0, 99) is pixel (56, 6). Its other corner falls at 10.4 + 56 = 66.4, cut to
  // 66, and at row 111 − 100 = 11, which leaves 10 × 5.
  EXPECT_EQ(images[0]->rect_f, (graphics::RectF{56, 6, 10, 5}));
}

TEST(PreviewHitHelpers, FlattenPreviewSegment) {
  const TNorvPreviewBezierNode p0{0, 0}, c1{0, 1}, c2{1, 1}, p3{1, 0};
  // Without the curve flag the depth has no effect and only the ends come back. With it, depth n
  // cuts the curve into 2^n pieces and puts the midpoint of each between the ends: 1 + 2 points at
  // depth 0, 8 + 2 at depth 3.
  EXPECT_EQ(FlattenPreviewSegment(3, false, p0, c1, c2, p3),
            (std::vector<TNorvPreviewBezierNode>{p0, p3}));
  EXPECT_EQ(FlattenPreviewSegment(0, true, p0, c1, c2, p3),
            (std::vector<TNorvPreviewBezierNode>{p0, {0.5, 0.75}, p3}));
  const auto points = FlattenPreviewSegment(3, true, p0, c1, c2, p3);
  ASSERT_EQ(points.size(), 10u);
  EXPECT_EQ(points.front(), p0);
  EXPECT_EQ(points.back(), p3);
  // The midpoints of the eight pieces lie at t = 1/16, 3/16, … 15/16.
  for (int j = 0; j < 8; ++j) {
    // The cubic in its Bernstein form, without the terms whose coordinate is 0. As t is a whole
    // number of sixteenths, the products are exact in binary and equality is a fair test.
    const double t = (2 * j + 1) / 16.0, u = 1 - t;
    EXPECT_EQ(points[j + 1].x, 3 * u * t * t + t * t * t) << j;
    EXPECT_EQ(points[j + 1].y, 3 * u * u * t + 3 * u * t * t) << j;
  }
}

TEST(PreviewHitHelpers, PointLineDistanceAndPointNearBox) {
  EXPECT_EQ(PointLineDistance({0, 5}, {-1, 0}, {1, 0}), 5);
  EXPECT_EQ(PointLineDistance({7, -2}, {-1, 0}, {1, 0}), 2);  // the infinite line
  // Two equal points give no line, so the distance to that point is taken: 5, from 3 and 4.
  EXPECT_EQ(PointLineDistance({0, 0}, {3, 4}, {3, 4}), 5);
  // The four points span 0 to 3 both ways, and the margin of 1 widens that to −1 to 4. So −1 is
  // still in, while −1.01 and 4.5 are out.
  EXPECT_TRUE(PointNearBox(-1, 3, {0, 0}, {1, 2}, {2, 3}, {3, 0}, 1));  // edges included
  EXPECT_FALSE(PointNearBox(-1.01, 3, {0, 0}, {1, 2}, {2, 3}, {3, 0}, 1));
  EXPECT_FALSE(PointNearBox(1, 4.5, {0, 0}, {1, 2}, {2, 3}, {3, 0}, 1));
}

}  // namespace
}  // namespace norv
