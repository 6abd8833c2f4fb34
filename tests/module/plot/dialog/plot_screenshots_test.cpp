// The plot tool's windows through the Qt backend on Qt's offscreen platform:
// the plot dialog on every tab, the Options dialog on every tab and the large
// preview, each saved as a PNG among the test outputs for people to look at.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "hostapp/module_loader.h"
#include "hostapp/svg_reader.h"
#include "platform/backends/ui_headless.h"
#include "platform/backends/ui_qt.h"
#include "platform/graphics/raster.h"
#include "tests/module/plot/dialog/plot_dialog_support.h"

namespace norv {
namespace {

namespace fs = std::filesystem;

class PlotScreenshotsTest : public test::PlotToolFixture {
 protected:
  PlotScreenshotsTest() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ui::Application().SetBackend(ui::MakeQtBackend());
    fs::create_directories(output_);
  }
  ~PlotScreenshotsTest() override { ui::Application().SetBackend(ui::MakeHeadlessBackend()); }

  // Saves the form on each page of its page control; the file names end in
  // the page's caption.
  void SaveEveryPage(ui::TCustomForm& form, const std::string& stem) {
    auto& pages = test::Named<ui::TPageControl>(form, "PageControl1");
    for (int i = 0; i < pages.PageCount(); ++i) {
      ASSERT_TRUE(ui::input::Select(pages, i));
      Save(form, stem + "-" + std::to_string(i + 1) + ".png");
    }
    ASSERT_TRUE(ui::input::Select(pages, 0));
  }
  void Save(ui::TCustomForm& form, const std::string& name) {
    const fs::path file = output_ / name;
    ASSERT_TRUE(ui::SaveFormPng(form, file)) << file;
    const auto image = graphics::LoadImageFile(file);
    ASSERT_TRUE(image.has_value()) << file;
    EXPECT_GE(image->width, form.ClientWidth()) << file;
    saved_.push_back(name);
  }

  const fs::path output_ = fs::path(NORV_TEST_OUTPUT_DIR);
  std::vector<std::string> saved_;
};

TEST_F(PlotScreenshotsTest, EveryWindowOfThePlotTool) {
  auto document = hostapp::ReadSvgFile(fs::path(NORV_EXAMPLES_DIR) / "parking-arrow.svg");
  document->selection = document->TopLevelItems();
  app_->Open(document);
  WritePrinters("[Plotter A]\nHPGLDEV=,\nRotateAxis=1\nMediaWidth=600\nMediaHeight=2000\n");
  run_folder_.Write("ini/AI/Plot/qPLOTPROFILESR4.ini",
                    "[Vinyl]\nSortCombo=2\nCloseCurve=1\nCloseCurveVal=0.5\nCheckMedia=1\n");
  fs::copy_file(fs::path(NORV_INSTALL_DIR) / "ini/AI/Plot/qPLOT_manuf.ini",
                run_folder_.Write("ini/AI/Plot/qPLOT_manuf.ini", ""),
                fs::copy_options::overwrite_existing);

  user_->On("TqPlotFm4", [&](ui::TCustomForm& f) {
    SaveEveryPage(f, "TqPlotFm4");
    ui::input::Click(test::Control<ui::TButton>(f, "ButtonPrinterParameters"));
  });
  user_->On("TPlotAdvFm", [&](ui::TCustomForm& f) {
    SaveEveryPage(f, "TPlotAdvFm");
    ui::input::Click(test::Control<ui::TButton>(f, "ButtonCancel"));
  });
  user_->On("TqPlotFm4", [&](ui::TCustomForm& f) {
    ui::input::Click(test::Control<ui::TSpeedButton>(f, "SpeedButton1"));
  });
  user_->On("TPlotPreviewFm", [&](ui::TCustomForm& f) {
    Save(f, "TPlotPreviewFm.png");
    ui::input::Click(test::Control<ui::TButton>(f, "ButtonOK"));
  });
  user_->On("TqPlotFm4", [&](ui::TCustomForm& f) {
    ui::input::Click(test::Control<ui::TButton>(f, "ButtonClose"));
  });
  {
    hostapp::PluginModule module(NORV_PLOTTER_LIBRARY);
    module.Call(1);
  }
  EXPECT_TRUE(user_->Done());
  EXPECT_EQ(saved_.size(), 5u + 3u + 1u);
}

}  // namespace
}  // namespace norv
