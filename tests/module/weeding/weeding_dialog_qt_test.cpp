// The weeding dialog in real Qt windows on the offscreen platform, driven by
// real Qt input events: the wheel over the preview zooms, "Apply lines" draws
// the lines, every text fits its widget, and a screenshot shows the result.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hostapp/svg_reader.h"
#include "module/weeding/weeding_lines_form.h"
#include "platform/backends/ui_qt.h"
#include "platform/graphics/raster.h"
#include "tests/module/shapes_host/shape_exchange_test_support.h"
#include "tests/platform/ui_qt/screenshot_checks.h"
#include "tests/platform/ui_qt/ui_drivers.h"
#include "tests/support/temp_run_folder.h"

namespace norv {
namespace {

class WeedingDialogQtTest : public test::HostDocumentTest {
 protected:
  test::TempRunFolder run_folder_;
  test::QtUi ui_;
  std::unique_ptr<test::UiDriver> driver_ = test::MakeQtDriver();
};

// Pure red blended with white: red full, green and blue equal.
bool IsLinePixel(graphics::ColorRef c) {
  const int r = graphics::RedOf(c), g = graphics::GreenOf(c), b = graphics::BlueOf(c);
  return r == 255 && g == b && g < 160;
}

int LinePixels(const graphics::Image& image, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) n += IsLinePixel(image.PixelColor(x, y)) ? 1 : 0;
  }
  return n;
}

TEST_F(WeedingDialogQtTest, ApplyLinesInARealWindow) {
  auto doc = hostapp::ReadSvgFile(NORV_EXAMPLES_DIR "/weeding-rows.svg");
  doc->selection = doc->TopLevelItems();
  app_->Open(doc);
  ReleaseHostApplication();

  const std::filesystem::path shot =
      std::filesystem::path(test::TestOutputDir()) / "TWeedingLinesFm-lines.png";
  std::filesystem::remove(shot);
  bool acted = false;
  ui_.Agent().Then([&](ui::TCustomForm& top) {
    auto* f = dynamic_cast<TWeedingLinesFm*>(&top);
    if (f == nullptr) return ui::AgentStep::Waiting;
    acted = true;
    EXPECT_EQ(test::ClippedTexts(*f), std::vector<std::string>{});

    const double fitted = f->PreviewImage->PrKoeff();
    driver_->Wheel(*f->WLA_Apply, 120);
    EXPECT_EQ(f->PreviewImage->PrKoeff(), fitted);
    driver_->Wheel(*f->PreviewImage, 120);
    EXPECT_EQ(f->PreviewImage->PrKoeff(), fitted * 1.5);
    driver_->Wheel(*f->PreviewImage, -120);
    EXPECT_EQ(f->PreviewImage->PrKoeff(), fitted * 1.5 / 1.5);

    driver_->Click(*f->WLA_Apply);
    EXPECT_GT(f->Generator().LineShapes().ShapeCount(), 0);
    EXPECT_TRUE(ui::SaveFormPng(*f, shot));
    driver_->Click(*f->Button1);
    return ui::AgentStep::Acted;
  });
  const size_t before = doc->TopLevelItems().size();
  RunWeedingLines();
  EXPECT_TRUE(acted);
  EXPECT_EQ(doc->TopLevelItems().size(), before + 1);  // the lines, as one shape

  const auto image = graphics::LoadImageFile(shot);
  ASSERT_TRUE(image) << shot;
  // The preview fills the window above the 185-pixel parameters panel.
  const int preview_bottom = image->height - 185 - 10;
  EXPECT_GT(LinePixels(*image, 0, 0, image->width, preview_bottom), 200);
  EXPECT_EQ(LinePixels(*image, 0, preview_bottom + 20, image->width, image->height), 0);
}

}  // namespace
}  // namespace norv
