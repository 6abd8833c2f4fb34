/*
 * Checks the record a Canvas keeps of its drawing calls and the picture RenderCanvas makes from
 * that record. Two tests read Operations() directly; the other two render to an Image, read single
 * pixels, and are skipped in a build without Qt.
 */
#include "platform/graphics/canvas.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/graphics/raster.h"
#include "tests/support/built_backends.h"

namespace norv::graphics {
namespace {

TEST(Canvas, RecordsOperationsWithThePenAndBrushOfTheirTime) {
  Canvas c(50, 40);
  c.pen().color = Rgb(85, 85, 85);
  c.brush().color = Rgb(128, 128, 128);
  c.Rectangle({5, 5, 20, 15});
  // The rectangle is already recorded with its own copy of the pen, so this change shows only in
  // the line drawn next.
  c.pen().color = kRed;
  c.MoveTo(1, 2);
  c.LineTo(30, 2);
  ASSERT_EQ(c.Operations().size(), 2u);
  EXPECT_EQ(c.Operations()[0].kind, OpKind::Rectangle);
  EXPECT_EQ(c.Operations()[0].pen.color, Rgb(85, 85, 85));
  EXPECT_EQ(c.Operations()[0].brush.color, Rgb(128, 128, 128));
  EXPECT_EQ(c.Operations()[1].points, (std::vector<PointF>{{1, 2}, {30, 2}}));
  EXPECT_EQ(c.Operations()[1].pen.color, kRed);
  EXPECT_EQ(c.PenPos(), (Point{30, 2}));
}

TEST(Canvas, AnOpaqueFillOfTheWholeSurfaceStartsTheRecordAfresh) {
  Canvas c(10, 10);
  c.Rectangle({1, 1, 3, 3});
  c.brush().style = BrushStyle::Clear;
  c.FillRect(c.ClipRect());  // a clear brush covers nothing
  EXPECT_EQ(c.Operations().size(), 2u);
  c.brush().style = BrushStyle::Solid;
  // Reaches past all four edges of the 10 by 10 surface, so nothing earlier can show: the two
  // operations recorded so far go and this fill alone remains.
  c.FillRect({-1, -1, 11, 11});
  EXPECT_EQ(c.Operations().size(), 1u);
  c.FillRectangle(Argb{255, 255, 255, 255}, RectF{0, 0, 10, 10});
  EXPECT_EQ(c.Operations().size(), 1u);
}

TEST(Raster, IntegerRectanglesKeepTheirRightAndBottomEdgesOut) {
  NORV_SKIP_WITHOUT_QT();
  Canvas c(20, 20);
  c.pen().color = kBlack;
  c.brush().color = kRed;
  // The last two numbers are exclusive bounds: x runs from 2 to 9 and y from 2 to 7.
  c.Rectangle({2, 2, 10, 8});
  const Image img = RenderCanvas(c);
  ASSERT_EQ(img.width, 20);
  EXPECT_EQ(img.PixelColor(2, 2), kBlack);   // outline
  EXPECT_EQ(img.PixelColor(9, 7), kBlack);   // last outline pixel
  EXPECT_EQ(img.PixelColor(10, 7), kWhite);  // right edge is outside
  EXPECT_EQ(img.PixelColor(5, 5), kRed);     // fill
  EXPECT_EQ(img.PixelColor(15, 15), kWhite);
}

TEST(Raster, SmoothBeziersAndPngRoundTrip) {
  NORV_SKIP_WITHOUT_QT();
  Canvas c(60, 60);
  // Halfway along, x is (5 + 3*20 + 3*40 + 55) / 8 = 30 and y is (30 + 3*0 + 3*60 + 30) / 8 = 30,
  // the pixel checked below.
  c.DrawBeziers(ArgbOf(kRed), 3, std::vector<PointF>{{5, 30}, {20, 0}, {40, 60}, {55, 30}});
  const Image img = RenderCanvas(c);
  const auto file = std::filesystem::temp_directory_path() / "norv-canvas-test.png";
  ASSERT_TRUE(SavePng(img, file));
  const auto back = LoadImageFile(file);
  std::filesystem::remove(file);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->pixels, img.pixels);
  EXPECT_EQ(img.PixelColor(30, 30), kRed);  // the curve passes through its middle here
  EXPECT_EQ(img.PixelColor(30, 5), kWhite);
  EXPECT_FALSE(LoadImageFile("/nonexistent/none.png").has_value());
}

}  // namespace
}  // namespace norv::graphics
