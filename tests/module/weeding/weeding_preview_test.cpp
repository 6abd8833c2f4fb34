// Shape collections in the preview's display list: the pen colour each path
// takes from its shape's colours.
#include "module/weeding/weeding_preview.h"

#include <gtest/gtest.h>

#include <memory>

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

}  // namespace
}  // namespace norv::weeding
