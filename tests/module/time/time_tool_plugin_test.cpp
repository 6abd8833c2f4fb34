// Function code 5 through the built library, loaded as the host loads it:
// the result dialog outlives the call, and unloading the library frees it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "hostapp/document.h"
#include "hostapp/module_loader.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv {
namespace {

// Host points per millimetre.
constexpr double kPointsPerMm = 72 / 25.4;

class TimeToolPluginTest : public test::UiRunFolderTest {
 protected:
  TimeToolPluginTest() {
    doc_->AddArtboard("A1", {0, 842, 595, 0, false});
    auto path = doc_->CurrentLayer()->AddPath();
    std::vector<hostapp::BezierNode> nodes;
    for (const auto& [x, y] : {std::pair{10.0, 10.0}, {60.0, 10.0}, {60.0, 40.0}}) {
      const hostapp::HostPoint p{x * kPointsPerMm, y * kPointsPerMm};
      nodes.push_back({p, p, p});
    }
    path->SetNodes(nodes);
    doc_->selection.push_back(path);
    app_->Open(doc_);
    registration_ = hostapp::RegisterApplication(app_);
  }

  // The time dialog, found by its class name (its type lives in the library).
  static ui::TCustomForm* TimeDialog() {
    for (ui::TCustomForm* form : ui::Application().Forms()) {
      if (form->ClassName() == "TqTimeFm") return form;
    }
    return nullptr;
  }

  std::shared_ptr<hostapp::Application> app_ = std::make_shared<hostapp::Application>();
  std::shared_ptr<hostapp::Document> doc_ = std::make_shared<hostapp::Document>("sign.svg");
  std::unique_ptr<automation::ClassRegistration> registration_;
};

TEST_F(TimeToolPluginTest, TheResultOutlivesTheCallAndUnloadingFreesIt) {
  auto module = std::make_unique<hostapp::PluginModule>(NORV_PLOTTER_LIBRARY);
  module->Call(5);
  ui::TCustomForm* dialog = TimeDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->Visible());
  EXPECT_EQ(ui::Application().ModalLevel(), 0);
  auto* report = dynamic_cast<ui::TControl*>(dialog->FindComponent("etCommon"));
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->Caption().rfind("\rCommon Time:  0h. 0m. ", 0), 0u) << report->Caption();

  module.reset();
  EXPECT_TRUE(ui::Application().Forms().empty());
}

TEST_F(TimeToolPluginTest, ADialogClosedButNotYetFreedGoesWithTheLibrary) {
  auto module = std::make_unique<hostapp::PluginModule>(NORV_PLOTTER_LIBRARY);
  module->Call(5);
  module->Call(5);
  ASSERT_NE(TimeDialog(), nullptr);
  TimeDialog()->Close();  // freed once the event loop is idle, which it is not yet
  ASSERT_EQ(ui::Application().Forms().size(), 2u);

  module.reset();
  EXPECT_TRUE(ui::Application().Forms().empty());
  ui::Application().ProcessMessages();  // the pending free finds nothing left
  EXPECT_TRUE(ui::Application().Forms().empty());
}

}  // namespace
}  // namespace norv
