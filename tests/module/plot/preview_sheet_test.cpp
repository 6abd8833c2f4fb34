/*
 * Checks the preview sheet by reading back the drawing operations recorded on a canvas, with pixel
 * positions worked out by hand. The tests start from JobWithRectangle, change a parameter or an
 * input, call the drawing function and look at operations by index or at the last one. That relies
 * on the order of painting: face, shadow, sheet, origin mark, path. One test renders the canvas to
 * pixels and needs Qt, and the last one covers DrawKnifeWay on a canvas of its own.
 */
#include "module/plot/preview_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/graphics/raster.h"
#include "tests/support/built_backends.h"

namespace norv {
namespace {

using graphics::OpKind;
using graphics::Rect;
using graphics::Rgb;

// One enabled group holding a straight 100 × 50 mm rectangle path.
PlotState JobWithRectangle(int32_t color) {
  // Job coordinates count 10000 to the millimetre, so 1000000 is 100 mm, while the media size is
  // given in whole millimetres.
  PlotState plot;
  plot.Parameters.MediaWidth = 1000;
  plot.Parameters.MediaHeight = 1000;
  plot.Parameters.RotateAxis = false;
  TCMXOneRecord& r = plot.JobRecords.Sbp.Append();
  r.ColorFill = r.ColorOut = color;
  const std::vector<TPoint> corners = {
      {0, 0}, {1000000, 0}, {1000000, 500000}, {0, 500000}, {0, 0}};
  // Builds a Bezier chain whose control points sit on the corners, so the edges stay straight: the
  // first and last corners go in twice, the others three times. That makes 1 + 3 × 4 = 13 nodes
  // and puts the far corner at index 6, where the tests look for it.
  for (size_t i = 0; i < corners.size(); ++i) {
    if (i > 0) r.Node.push_back(corners[i]);
    r.Node.push_back(corners[i]);
    if (i + 1 < corners.size()) r.Node.push_back(corners[i]);
  }
  r.Point = corners;
  ComputePathRects(plot.JobRecords);
  GroupJobByColor(plot.JobRecords, plot.JobColors);
  return plot;
}

TEST(PreviewSheet, SheetShadowAndOriginOnAThousandMillimetreMedia) {
  PlotState plot = JobWithRectangle(Rgb(0, 0, 255));
  graphics::Canvas canvas(425, 325);
  TCMXRect draw_rect;
  const PreviewSheetResult result = DrawPreviewSheet(canvas, plot, {}, draw_rect);
  EXPECT_DOUBLE_EQ(result.Koeff, 0.3);
  EXPECT_EQ(result.MediaHeight, 1000);
  // TCMXRect lists both x bounds before both y bounds, whereas a pixel Rect goes left, top, right,
  // bottom.
  EXPECT_EQ(draw_rect, (TCMXRect{0, 1000000, 0, 500000}));
  const auto& ops = canvas.Operations();
  // Has to stop the test on a wrong count, since the indexing below relies on it.
  ASSERT_EQ(ops.size(), 5u);
  EXPECT_EQ(ops[0].kind, OpKind::FillRect);
  EXPECT_EQ(ops[0].brush.color, kButtonFace);
  EXPECT_EQ(ops[1].rect, (Rect{67, 17, 367, 317}));  // shadow
  EXPECT_EQ(ops[1].brush.color, Rgb(128, 128, 128));
  EXPECT_EQ(ops[2].rect, (Rect{61, 11, 363, 313}));  // sheet: Round(300.5) is 300
  EXPECT_EQ(ops[2].brush.color, graphics::kWhite);
  EXPECT_EQ(ops[3].rect, (Rect{59, 312, 62, 315}));  // origin left of the bottom-left corner
  EXPECT_EQ(ops[3].pen.color, graphics::kRed);
  ASSERT_EQ(ops[4].kind, OpKind::PolyBezier);
  // Job origin (63, 312): the rectangle's far corner lands 30 × 15 pixels away.
  EXPECT_EQ(ops[4].points.front(), (graphics::PointF{63, 312}));
  // 100 mm × 0.3 is 30 pixels right and 50 mm × 0.3 is 15 up, with pixel rows counting downwards:
  // 63 + 30 = 93 and 312 − 15 = 297.
  EXPECT_EQ(ops[4].points[6], (graphics::PointF{93, 297}));
  // A full channel of 255 is drawn as 208, as the tests with red and white show too.
  EXPECT_EQ(ops[4].pen.color, Rgb(0, 0, 208));
}

// Mirrored, the job's left edge is drawn where its scaled right edge was: the
// rectangle's first corner and its far corner trade their x.
TEST(PreviewSheet, MirrorSwapsLeftAndRightOfTheScaledJob) {
  struct Case {
    bool mirror;
    double scale_w;  // %
    graphics::PointF first, far;
  };
  // Half the width is 15 pixels, 63 + 15 = 78. Only the width is scaled, so the rows 312 and 297
  // hold in all four cases.
  for (const Case& c :
       {Case{false, 100, {63, 312}, {93, 297}}, Case{true, 100, {93, 312}, {63, 297}},
        Case{false, 50, {63, 312}, {78, 297}}, Case{true, 50, {78, 312}, {63, 297}}}) {
    SCOPED_TRACE(::testing::Message() << "mirror " << c.mirror << ", width " << c.scale_w << " %");
    PlotState plot = JobWithRectangle(0);
    graphics::Canvas canvas(425, 325);
    TCMXRect draw_rect;
    PreviewSheetInputs in;
    in.Mirror = c.mirror;
    in.SizeWScale = c.scale_w;
    DrawPreviewSheet(canvas, plot, in, draw_rect);
    const graphics::DrawOp& curve = canvas.Operations().back();
    ASSERT_EQ(curve.kind, OpKind::PolyBezier);
    EXPECT_EQ(curve.points.front(), c.first);
    EXPECT_EQ(curve.points[6], c.far);
  }
}

TEST(PreviewSheet, RotatedOriginSitsRightOfTheSheet) {
  PlotState plot = JobWithRectangle(0);
  plot.Parameters.RotateAxis = true;
  graphics::Canvas canvas(425, 325);
  TCMXRect draw_rect;
  DrawPreviewSheet(canvas, plot, {}, draw_rect);
  // The mark keeps its rows 312 to 315 and moves from x = 59 to 362.
  EXPECT_EQ(canvas.Operations()[3].rect, (Rect{362, 312, 365, 315}));
  // The job hangs from the right edge: ox = 62 − 1 + 300 − 30.
  EXPECT_EQ(canvas.Operations()[4].points.front(), (graphics::PointF{331, 312}));
}

TEST(PreviewSheet, WhitePathsAreDrawnGreyAndDraggingDrawsFrames) {
  PlotState plot = JobWithRectangle(Rgb(255, 255, 255));
  graphics::Canvas canvas(425, 325);
  TCMXRect draw_rect;
  DrawPreviewSheet(canvas, plot, {}, draw_rect);
  EXPECT_EQ(canvas.Operations().back().pen.color, Rgb(208, 208, 208));
  PreviewSheetInputs dragging;
  dragging.Dragging = true;
  dragging.DrawBound = true;
  // Drawn on the same canvas as before; looking at the last operation keeps the check independent
  // of whether the first picture was cleared.
  DrawPreviewSheet(canvas, plot, dragging, draw_rect);
  EXPECT_EQ(canvas.Operations().back().kind, OpKind::Rectangle);
  // Right and bottom lie one past the path's own 93 and 312.
  EXPECT_EQ(canvas.Operations().back().rect, (Rect{63, 297, 94, 313}));
}

TEST(PreviewSheet, AutoMediaHeightFollowsTheJob) {
  PlotState plot = JobWithRectangle(0);
  // Only the group's bounds grow; the path itself stays 50 mm high. The expected 370 is 300 + 20
  // from PositionDY + 50 that the function adds, and a height taken from the path would fall well
  // short of it.
  plot.JobColors.Item[1].Rect = {0, 1000000, 0, 3000000};  // 300 mm high
  plot.Parameters.MediaHeightAuto = true;
  graphics::Canvas canvas(425, 325);
  TCMXRect draw_rect;
  PreviewSheetInputs in;
  in.PositionDY = 20;
  EXPECT_EQ(DrawPreviewSheet(canvas, plot, in, draw_rect).MediaHeight, 370);
}

TEST(PreviewSheet, RenderedSheetShowsItsColours) {
  // Has to come before RenderCanvas, which needs the backend; the other tests only read recorded
  // operations.
  NORV_SKIP_WITHOUT_QT();
  PlotState plot = JobWithRectangle(Rgb(255, 0, 0));
  graphics::Canvas canvas(425, 325);
  TCMXRect draw_rect;
  DrawPreviewSheet(canvas, plot, {}, draw_rect);
  const graphics::Image image = graphics::RenderCanvas(canvas);
  EXPECT_EQ(image.PixelColor(200, 200), graphics::kWhite);    // sheet
  // x = 365 lies past the sheet's right edge at 363 and inside the shadow, which ends at 367.
  EXPECT_EQ(image.PixelColor(365, 315), Rgb(128, 128, 128));  // shadow
  EXPECT_EQ(image.PixelColor(5, 5), kButtonFace);             // face
  EXPECT_EQ(image.PixelColor(78, 312), Rgb(208, 0, 0));       // the path's bottom edge
  const auto out = std::filesystem::path(::testing::TempDir()) / "preview_sheet.png";
  EXPECT_TRUE(graphics::SavePng(image, out));
}

TEST(KnifeWay, LinesFromTheOriginToEachStart) {
  PlotState plot = JobWithRectangle(0);
  plot.PlotOrder.Item.Append(1);
  graphics::Canvas canvas(425, 325);
  DrawKnifeWay(canvas, plot, 1000);
  ASSERT_EQ(canvas.Operations().size(), 1u);
  // The rectangle starts at the origin, so its line begins and ends on one pixel, and the pen is
  // left there.
  EXPECT_EQ(canvas.Operations()[0].points, (std::vector<graphics::PointF>{{62, 312}, {62, 312}}));
  EXPECT_EQ(canvas.PenPos(), (graphics::Point{62, 312}));
}

}  // namespace
}  // namespace norv
