/*
 * Tests the form that collects the host's selection into the global ShapeData while it shows
 * progress. The fixture registers an application with one open document, which the form then finds
 * as its host. Shown modally, the form collects, starts its timer and is closed by the first tick;
 * RunCollectorForm wraps that sequence in one call. The store and the host reference are global,
 * so they are reset around each test.
 */
#include "module/host/collector_form.h"

#include <gtest/gtest.h>

#include "hostapp/document.h"
#include "module/host/host_automation.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv {
namespace {

using hostapp::BezierNode;

class CollectorFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drops a reference kept from an earlier test; otherwise the lookup would return the old
    // application.
    ReleaseHostApplication();
    ShapeData = TShapeData{};
    doc_->AddArtboard("A1", {0, 842, 595, 0, false});
    app_->Open(doc_);
    registration_ = hostapp::RegisterApplication(app_);
  }
  void TearDown() override {
    ShapeData = TShapeData{};
    ReleaseHostApplication();
  }
  // Adds n upright lines, 9 points long and 1 point apart, to the current layer and selects them.
  void SelectPaths(int n) {
    for (int i = 0; i < n; ++i) {
      auto path = doc_->CurrentLayer()->AddPath();
      path->SetNodes({BezierNode{{double(i), 0}, {double(i), 0}, {double(i), 0}},
                      BezierNode{{double(i), 9}, {double(i), 9}, {double(i), 9}}});
      doc_->selection.push_back(path);
    }
  }

  // Declared first, so it is destroyed last, after the objects below it.
  test::HeadlessUi ui_;
  std::shared_ptr<hostapp::Application> app_ = std::make_shared<hostapp::Application>();
  std::shared_ptr<hostapp::Document> doc_ = std::make_shared<hostapp::Document>("sign.svg");
  std::unique_ptr<automation::ClassRegistration> registration_;
};

TEST_F(CollectorFormTest, Design) {
  auto form = ui::CreateForm<TCollectorFm>();
  EXPECT_EQ(form->Caption(), "Norv");
  EXPECT_EQ(form->ClientRect().Width(), 300);
  EXPECT_EQ(form->ClientRect().Height(), 35);
  EXPECT_EQ(form->BorderStyle(), ui::TFormBorderStyle::bsSingle);
  EXPECT_EQ(form->BorderIcons(), ui::biSystemMenu);
  EXPECT_EQ(form->FormStyle(), ui::TFormStyle::fsStayOnTop);
  EXPECT_EQ(form->Position(), ui::TPosition::poScreenCenter);
  EXPECT_EQ(form->WindowExStyle() & 0x80u, 0x80u);  // no taskbar button
  auto& bar = test::Named<ui::TProgressBar>(*form, "ProgressBar1");
  EXPECT_EQ(bar.Left(), 10);
  EXPECT_EQ(bar.Top(), 10);
  EXPECT_EQ(bar.Width(), 280);
  EXPECT_EQ(bar.Height(), 16);
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.Max(), 100);
  auto& timer = test::Named<ui::TTimer>(*form, "Timer1");
  EXPECT_EQ(timer.Interval(), 10u);
  EXPECT_FALSE(timer.Enabled());
}

TEST_F(CollectorFormTest, ShownModallyItCollectsAndTheFirstTickClosesIt) {
  SelectPaths(3);
  auto form = ui::CreateForm<TCollectorFm>();
  const ui::TModalResult result = form->ShowModal();
  EXPECT_EQ(result, ui::mrCancel);
  EXPECT_EQ(ShapeData.count, 3);
  // The steps are 0, 33 and 66 for three shapes.
  EXPECT_EQ(form->ProgressBar1->Position(), 66);  // the last step; it never reaches 100
  EXPECT_TRUE(form->Timer1->Enabled());
  EXPECT_GE(ui_.Now(), 10);  // closed by the timer, not before its interval
  EXPECT_FALSE(form->Visible());
}

TEST_F(CollectorFormTest, ShownWithoutModalityItDoesNotCollect) {
  SelectPaths(1);
  // A marker: it would be overwritten if the form collected.
  ShapeData.count = 7;
  auto form = ui::CreateForm<TCollectorFm>();
  form->Show();
  EXPECT_EQ(ShapeData.count, 7);
  EXPECT_FALSE(form->Timer1->Enabled());
  form->Close();
}

TEST_F(CollectorFormTest, RunCollectorFormLeavesTheStoreFilled) {
  SelectPaths(2);
  RunCollectorForm();
  // Read after the call has returned, so the store outlives the form.
  EXPECT_EQ(ShapeData.count, 2);
  EXPECT_EQ(ShapeData.FileName, "sign.svg");
}

TEST_F(CollectorFormTest, NothingSelectedShowsTheMessageAndLeavesTheStoreEmpty) {
  // Left-over contents that must be gone afterwards.
  ShapeData.count = 5;
  ShapeData.Shape.resize(5);
  testing::internal::CaptureStderr();
  RunCollectorForm();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Norv: Select objects!\n");
  EXPECT_EQ(ShapeData.count, 0);
  EXPECT_TRUE(ShapeData.Shape.empty());
}

}  // namespace
}  // namespace norv
