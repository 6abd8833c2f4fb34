// Shape collections in the preview's display list: the pen colour each path
// takes from its shape's colours.
#include "module/weeding/weeding_preview.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/headless_ui.h"

namespace norv::weeding {
namespace {

class WeedingPreviewTest : public test::UiTest {};

// The fill when above 0, else the outline when not negative, else 0: a fill
// of 0 (black) does not count, and the outline shows instead.
TEST_F(WeedingPreviewTest, ThePenIsTheFillAboveZeroElseTheOutline) {
  struct Case {
    int32_t fill, outline;
    ui::TColor pen;
  };
  for (const Case c : {Case{255, 65280, 255}, Case{1, 65280, 1}, Case{0, 65280, 65280},
                       Case{-1, 65280, 65280}, Case{0, -1, 0}, Case{-1, -1, 0}}) {
    TNorvPreviewImage preview(nullptr);
    preview.SetBounds(0, 0, 100, 100);
    TNorvShapes shapes;
    TNorvOneShape shape;
    shape.Curve().AddPathLine(0, 0, 10, 10);
    shape.ColorSet(c.fill, c.outline, 2.0);
    shapes.AddShape(shape, true);
    ShowShapesInPreview(preview, shapes, true);
    ASSERT_EQ(preview.Shapes.Count(), 1);
    ASSERT_EQ(preview.Shapes.Shape[0].PathCount(), 1);
    EXPECT_EQ(preview.Shapes.Shape[0].Path[0].Color, c.pen)
        << "fill " << c.fill << " outline " << c.outline;
  }
}

// Every node and control point of a curve reaches the display list and the
// drawn chain as it is; each coordinate differs from all the others.
TEST_F(WeedingPreviewTest, ACurveIsDrawnThroughItsOwnControlPoints) {
  TNorvPreviewImage preview(nullptr);
  preview.SetBounds(0, 0, 200, 200);
  TNorvShapes shapes;
  TNorvOneShape shape;
  TNorvOnePath path;
  TNorvOneSegment segment;
  segment.MakeCurve(2, 5, 11, 37, 29, 23, 43, 17);
  path.AddSegment(segment);
  shape.Curve().AddPath(path);
  shapes.AddShape(shape, true);
  ShowShapesInPreview(preview, shapes, true);

  ASSERT_EQ(preview.Shapes.Count(), 1);
  ASSERT_EQ(preview.Shapes.Shape[0].PathCount(), 1);
  ASSERT_EQ(preview.Shapes.Shape[0].Path[0].Segment.size(), 1u);
  const TNorvPrevireSegment& shown = preview.Shapes.Shape[0].Path[0].Segment[0];
  EXPECT_EQ(shown.type_, 1);
  EXPECT_EQ((std::vector<double>{shown.StartNodeX, shown.StartNodeY, shown.StartControlPointX,
                                 shown.StartControlPointY, shown.EndControlPointX,
                                 shown.EndControlPointY, shown.EndNodeX, shown.EndNodeY}),
            (std::vector<double>{2, 5, 11, 37, 29, 23, 43, 17}));

  std::vector<graphics::PointF> expected;
  for (const TNodeSimple& p : {TNodeSimple{2, 5}, {11, 37}, {29, 23}, {43, 17}}) {
    const ui::Point pixel = preview.GetCanvasCoordinate(p.X, p.Y);
    expected.push_back({static_cast<double>(pixel.x), static_cast<double>(pixel.y)});
  }
  std::vector<graphics::PointF> drawn;
  for (const graphics::DrawOp& op : preview.Canvas()->Operations()) {
    if (op.kind == graphics::OpKind::SmoothDrawBeziers) drawn = op.points;
  }
  EXPECT_EQ(drawn, expected);
}

}  // namespace
}  // namespace norv::weeding
