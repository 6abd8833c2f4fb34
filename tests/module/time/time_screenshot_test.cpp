// The time tool's windows as a person sees them: the progress window while
// the paths are measured, the result dialog and the parameters dialog, each
// drawn through the Qt backend on the offscreen platform and saved as PNG
// among the test outputs.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hostapp/document.h"
#include "module/host/collector.h"
#include "module/host/host_automation.h"
#include "module/host/shape_data.h"
#include "module/time/time_form.h"
#include "module/time/time_run.h"
#include "platform/backends/ui_qt.h"
#include "platform/backends/ui_qt_native.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui_qt/screenshot_checks.h"
#include "tests/platform/ui_qt/ui_drivers.h"
#include "tests/support/temp_run_folder.h"

namespace norv::timing {
namespace {

namespace fs = std::filesystem;

struct Shot {
  bool saved = false;
  std::vector<std::string> clipped;
};

Shot Screenshot(ui::TCustomForm& form, const fs::path& file) {
  ui::QtSyncWidgets();
  fs::remove(file);
  Shot shot{ui::SaveFormPng(form, file), {}};
  for (std::string& entry : test::ClippedTexts(form)) {
    // A button that shows only its glyph has no text to clip.
    if (entry.find(": \"\" needs") == std::string::npos) shot.clipped.push_back(std::move(entry));
  }
  return shot;
}

// A PNG of a form: its client area in a one-pixel frame under a caption bar.
void ExpectPng(const fs::path& file, const ui::TCustomForm& form) {
  const QImage png(QString::fromStdString(file.string()));
  ASSERT_FALSE(png.isNull()) << file;
  EXPECT_EQ(png.width(), form.ClientWidth() + 2) << file;
  EXPECT_GT(png.height(), form.ClientHeight() + 2) << file;
}

class TimeScreenshotTest : public test::RunFolderTest {
 protected:
  void SetUp() override {
    ReleaseHostApplication();
    ShapeData = TShapeData{};
    doc_->AddArtboard("A1", {0, 842, 595, 0, false});
    // A 40 x 25 mm sign plate with a round corner, and a square beside it.
    constexpr double mm = 72 / 25.4;
    const auto node = [&](double x, double y) {
      const hostapp::HostPoint p{x * mm, y * mm};
      return hostapp::BezierNode{p, p, p};
    };
    auto plate = doc_->CurrentLayer()->AddPath();
    plate->SetNodes({node(10, 10),
                     node(50, 10),
                     {{50 * mm, 35 * mm}, {50 * mm, 30 * mm}, {45 * mm, 35 * mm}},
                     node(10, 35)});
    plate->closed = true;
    auto square = doc_->CurrentLayer()->AddPath();
    square->SetNodes({node(60, 10), node(80, 10), node(80, 30), node(60, 30)});
    square->closed = true;
    doc_->selection = {plate, square};
    app_->Open(doc_);
    registration_ = hostapp::RegisterApplication(app_);
  }
  void TearDown() override {
    ui::Application().OnFormShown = nullptr;
    FreeOpenTimeForms();
    ui::Application().ProcessMessages();
    ShapeData = TShapeData{};
    ReleaseHostApplication();
  }

  const fs::path out_ = test::TestOutputDir();
  test::QtUi ui_;
  std::shared_ptr<hostapp::Application> app_ = std::make_shared<hostapp::Application>();
  std::shared_ptr<hostapp::Document> doc_ = std::make_shared<hostapp::Document>("sign.svg");
  std::unique_ptr<automation::ClassRegistration> registration_;
};

TEST_F(TimeScreenshotTest, ProgressResultAndParametersDialogsAreDrawnReadably) {
  Shot progress_shot;
  std::unique_ptr<fs::path> progress_file;
  int progress_width = 0;
  ui::Application().OnFormShown = [&](ui::TCustomForm& form) {
    auto* progress = dynamic_cast<TTimeProgressFm*>(&form);
    if (progress == nullptr || progress->Label1->Caption() != "Processing Data") return;
    // Taken once the measurement has moved the bar.
    ui::Application().PostMessage([&, progress] {
      if (progress_file) return;
      progress_file = std::make_unique<fs::path>(out_ / "TTimeProgressFm.png");
      progress_width = progress->ClientWidth();
      progress_shot = Screenshot(*progress, *progress_file);
    });
  };
  RunTimeEstimation();
  ASSERT_TRUE(progress_file);
  EXPECT_TRUE(progress_shot.saved);
  EXPECT_EQ(progress_shot.clipped, std::vector<std::string>{});
  const QImage progress_png(QString::fromStdString(progress_file->string()));
  ASSERT_FALSE(progress_png.isNull());
  EXPECT_EQ(progress_png.width(), progress_width + 2);

  TqTimeFm* dialog = nullptr;
  for (ui::TCustomForm* form : ui::Application().Forms()) {
    if (auto* d = dynamic_cast<TqTimeFm*>(form)) dialog = d;
  }
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->Visible());
  const Shot result = Screenshot(*dialog, out_ / "TqTimeFm.png");
  EXPECT_TRUE(result.saved);
  EXPECT_EQ(result.clipped, std::vector<std::string>{});
  ExpectPng(out_ / "TqTimeFm.png", *dialog);

  Shot config;
  ui_.Then([&](ui::TCustomForm& top) {
    ASSERT_EQ(top.ClassName(), "TTimeConfigFm");
    config = Screenshot(top, out_ / "TTimeConfigFm.png");
    ExpectPng(out_ / "TTimeConfigFm.png", top);
    top.Close();
  });
  ASSERT_TRUE(ui::input::Click(*dialog->ConfButton));
  EXPECT_TRUE(config.saved);
  EXPECT_EQ(config.clipped, std::vector<std::string>{});

  ASSERT_TRUE(ui::input::Click(*dialog->Button1));
  ui::Application().ProcessMessages();
  for (ui::TCustomForm* form : ui::Application().Forms()) {
    EXPECT_EQ(dynamic_cast<TqTimeFm*>(form), nullptr);
  }
}

}  // namespace
}  // namespace norv::timing
