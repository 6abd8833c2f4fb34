// Function code 6 through the built library, loaded as the host loads it: the
// dialog's values survive from one call to the next, and "Apply result"
// creates the lines in the host document.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hostapp/document.h"
#include "hostapp/module_loader.h"
#include "platform/keyboard/keyboard.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv {
namespace {

hostapp::BezierNode Corner(double x, double y) {
  return {{x, y}, {x, y}, {x, y}};
}

std::shared_ptr<hostapp::PathItem> Square(double left, double bottom, double size) {
  auto path = std::make_shared<hostapp::PathItem>();
  path->SetNodes({Corner(left, bottom), Corner(left, bottom + size),
                  Corner(left + size, bottom + size), Corner(left + size, bottom)});
  path->closed = true;
  return path;
}

class WeedingEntryTest : public test::UiRunFolderTest {
 protected:
  WeedingEntryTest() {
    layer_ = doc_->CurrentLayer();
    for (auto item : {Square(0, 0, 72), Square(216, 0, 72)}) {
      layer_->items.push_back(item);
      doc_->selection.push_back(item);
    }
    app_->Open(doc_);
    registration_ = hostapp::RegisterApplication(app_);
  }

  // A step for the weeding dialog, found by its class name: the test sees the
  // module's forms only through the platform's classes.
  void OnDialog(std::function<void(ui::TCustomForm&)> action) {
    ui_.Agent().Then([action](ui::TCustomForm& top) {
      if (top.ClassName() != "TWeedingLinesFm") return ui::AgentStep::Waiting;
      action(top);
      return ui::AgentStep::Acted;
    });
  }

  std::shared_ptr<hostapp::Application> app_ = std::make_shared<hostapp::Application>();
  std::shared_ptr<hostapp::Document> doc_ = std::make_shared<hostapp::Document>("/signs/two.svg");
  std::shared_ptr<hostapp::Layer> layer_;
  std::unique_ptr<automation::ClassRegistration> registration_;
};

TEST_F(WeedingEntryTest, ASecondCallSeesTheValuesTheFirstLeftWithEscape) {
  OnDialog([](ui::TCustomForm& f) {
    ui::input::SetEditText(test::Named<ui::TCustomEdit>(f, "WLA_gap"), "7.5");
    ui::input::Select(test::Named<ui::TComboBox>(f, "ecUnits"), 2);
    ui::input::Click(test::Named<ui::TButton>(f, "WLA_Apply"));
    ui::input::PressKey(f, keyboard::VK_ESCAPE);
  });
  {
    const hostapp::PluginModule module(NORV_PLOTTER_LIBRARY);
    module.Call(6);
  }
  EXPECT_EQ(layer_->items.size(), 2u);  // Escape writes nothing into the document
  EXPECT_NE(run_folder_.Read("Norv6/ini/TWeedingLinesFm/config.ini").find("WLA_gap=7.5"),
            std::string::npos);

  bool seen = false;
  OnDialog([&](ui::TCustomForm& f) {
    seen = true;
    EXPECT_EQ(f.Caption(), "Norv 6 - Weeding lines");
    EXPECT_EQ(test::Named<ui::TCustomEdit>(f, "WLA_gap").Text(), "0.295");  // 7.5 mm in inches
    EXPECT_EQ(test::Named<ui::TComboBox>(f, "ecUnits").ItemIndex(), 2);
    ui::input::Click(test::Named<ui::TButton>(f, "WLA_Apply"));
    ui::input::Click(test::Named<ui::TButton>(f, "Button1"));
  });
  {
    const hostapp::PluginModule module(NORV_PLOTTER_LIBRARY);
    module.Call(6);
  }
  EXPECT_TRUE(seen);
  ASSERT_EQ(layer_->items.size(), 3u);  // the lines, as one shape
  EXPECT_TRUE(layer_->items[2]->stroked);
  EXPECT_TRUE(ui::Application().Forms().empty());
}

}  // namespace
}  // namespace norv
