// A host document built in code for the tests of reading and writing shapes:
// the application registered under its class id, a current layer, helpers
// for paths and items of which some members fail.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hostapp/document.h"
#include "module/host/host_automation.h"
#include "module/shapes_host/shape_reader.h"

namespace norv::test {

inline hostapp::BezierNode Corner(double x, double y) {
  return {{x, y}, {x, y}, {x, y}};
}

// A host item whose listed members raise errors.
template <typename Item>
class BrokenItem : public Item {
 public:
  template <typename... Rest>
  explicit BrokenItem(std::initializer_list<const char*> failing, Rest&&... rest)
      : Item(std::forward<Rest>(rest)...) {
    for (const char* member_name : failing) {
      this->AddProperty(member_name, [](automation::Args) -> automation::Variant {
        automation::ThrowAutomationError(automation::AutomationErrorCode::Exception, "broken");
      });
    }
  }
};

struct ShownMessage {
  std::string text;
  std::string caption;
};

class HostDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReleaseHostApplication();
    layer_ = doc_->CurrentLayer();
    app_->Open(doc_);
    registration_ = hostapp::RegisterApplication(app_);
    SetShapeMessageBox([this](const std::string& text, const std::string& caption) {
      messages_.push_back({text, caption});
    });
  }
  void TearDown() override {
    SetShapeMessageBox({});
    ReleaseHostApplication();
  }

  static std::shared_ptr<hostapp::PathItem> Path(std::vector<hostapp::BezierNode> nodes,
                                                 bool closed = false) {
    auto path = std::make_shared<hostapp::PathItem>();
    path->SetNodes(nodes);
    path->closed = closed;
    return path;
  }
  // A closed axis-parallel rectangle path, in points.
  static std::shared_ptr<hostapp::PathItem> RectPath(double l, double b, double r, double t) {
    return Path({Corner(l, b), Corner(l, t), Corner(r, t), Corner(r, b)}, true);
  }
  void Select(std::vector<hostapp::PageItemRef> items) {
    for (auto& item : items) layer_->items.push_back(item);
    doc_->selection = std::move(items);
  }

  std::shared_ptr<hostapp::Application> app_ = std::make_shared<hostapp::Application>();
  std::shared_ptr<hostapp::Document> doc_ = std::make_shared<hostapp::Document>("/signs/shop.svg");
  std::shared_ptr<hostapp::Layer> layer_;
  std::unique_ptr<automation::ClassRegistration> registration_;
  std::vector<ShownMessage> messages_;
};

}  // namespace norv::test
