// A drawing wider than the control's shape: the fit is set by the width less
// the margins, the vertical centring is not zero, and the mouse maps back to
// the model with Y pointing up, before and after a pan.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "module/preview/norv_preview_image.h"
#include "tests/support/headless_ui.h"

namespace norv {
namespace {

using graphics::OpKind;
using graphics::PointF;

// A 212 × 112 control (W = 211, H = 111) showing the line (0, 0)–(199, 10):
// K = min((H − 12) / 10, (W − 12) / 199) = min(9.9, 1) = 1, so
// cx = −Trunc((199 − 199) / 2) = 0 and cy = Trunc((10 − 99) / 2) = −44.
// (0, 0) is pixel (0 + 0 + 6, 111 − Trunc(0 + 44 + 6)) = (6, 61), and
// (199, 10) is (205, 111 − 60) = (205, 51).
class PreviewWideFitTest : public test::UiTest {
 protected:
  PreviewWideFitTest() : image_(std::make_unique<TNorvPreviewImage>(nullptr)) {
    image_->SetBounds(0, 0, 212, 112);
    TNorvPreviewPath path;
    path.Enabled = true;
    path.Color = ui::clRed;
    TNorvPrevireSegment& s = path.Segment.emplace_back();
    s.EndNodeX = 199;
    s.EndNodeY = 10;
    image_->Shapes.Shape.emplace_back().Path.push_back(path);
  }

  std::unique_ptr<TNorvPreviewImage> image_;
};

TEST_F(PreviewWideFitTest, TheWidthLessTwelveSetsTheScale) {
  ASSERT_TRUE(image_->ReCalculateConst());
  EXPECT_EQ(image_->PrKoeff(), 1);
  ASSERT_TRUE(image_->DrawShapes());
  std::vector<PointF> chain;
  for (const graphics::DrawOp& op : image_->Canvas()->Operations()) {
    if (op.kind == OpKind::SmoothDrawBeziers) chain = op.points;
  }
  EXPECT_EQ(chain, (std::vector<PointF>{{6, 61}, {6, 61}, {205, 51}, {205, 51}}));
}

// The mouse at (106, 56): ((106 − cx − 6) / K − PrSP.x + Left,
// (H + cy − 56 − 6) / K − PrSP.y + Bottom) = (100, 5). A drag from (100, 50)
// to (110, 40), the drawing moved right and up by 10 pixels, adds
// (10, 10) to PrSP: the same pixel now shows (90, −5), and that point maps
// back to the pixel.
TEST_F(PreviewWideFitTest, TheMouseMapsToTheModelWithYUpBeforeAndAfterAPan) {
  ASSERT_TRUE(image_->ReCalculateConst());
  image_->MouseMove(0, 106, 56);
  EXPECT_EQ(image_->RealPointCoordinates, (TNorvPreviewBezierNode{100, 5}));

  image_->MouseDown(ui::TMouseButton::mbLeft, ui::ssLeft, 100, 50);
  image_->MouseMove(ui::ssLeft, 110, 40);
  image_->MouseUp(ui::TMouseButton::mbLeft, 0, 110, 40);
  ASSERT_EQ(image_->PrSP(), (TNorvPreviewBezierNode{10, 10}));
  image_->MouseMove(0, 106, 56);
  EXPECT_EQ(image_->RealPointCoordinates, (TNorvPreviewBezierNode{90, -5}));
  EXPECT_EQ(image_->GetCanvasCoordinate(90, -5), (ui::Point{106, 56}));
}

}  // namespace
}  // namespace norv
