// What the plot tool's tests share: a user who acts on named forms as they
// come to the top (noting and dismissing the message dialogs met on the
// way), a host document to draw artwork into, and a recording spooler.
// Only platform and host headers: the tests that load the module as the
// host does use it too.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "hostapp/document.h"
#include "platform/backends/spooler_recording.h"
#include "platform/spooler/spooler_backend.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv::test {

// Points per millimetre of the host (72 / 25.4, as the collector's inverse).
inline constexpr double kPointsPerMm = 2.8346456692913385;

class ScriptedUser : public ui::UserAgent {
 public:
  using Action = std::function<void(ui::TCustomForm&)>;

  // Runs `action` on the next form of that class that is on top.
  ScriptedUser& On(std::string form_class, Action action) {
    steps_.push_back({std::move(form_class), std::move(action)});
    return *this;
  }

  ui::AgentStep Act(ui::TCustomForm& top) override {
    Note(top);
    const std::string cls(top.ClassName());
    if (!steps_.empty() && steps_.front().form_class == cls) {
      Action action = std::move(steps_.front().action);
      steps_.pop_front();
      action(top);
      return ui::AgentStep::Acted;
    }
    // Messages nobody asked about are closed as Escape would.
    if (cls == "TDialogFm" || steps_.empty()) return ui::AgentStep::Finished;
    waiting_for_ = "a form " + steps_.front().form_class + " (" + cls + " is on top)";
    return ui::AgentStep::Waiting;
  }
  std::string WaitingFor() const override { return waiting_for_; }

  bool Done() const { return steps_.empty(); }
  // The texts of the message, question and input dialogs shown, in order.
  const std::vector<std::string>& Messages() const { return messages_; }
  // The classes of the forms the user acted on or saw on top.
  const std::vector<std::string>& FormsSeen() const { return forms_; }

 private:
  struct Step {
    std::string form_class;
    Action action;
  };

  void Note(ui::TCustomForm& top) {
    if (!seen_.insert(top.Serial()).second) return;
    forms_.emplace_back(top.ClassName());
    if (top.ClassName() != "TDialogFm") return;
    for (const char* name : {"lblText", "lblPrompt"}) {
      if (auto* label = ui::FindNamed<ui::TLabel>(top, name)) messages_.push_back(label->Caption());
    }
  }

  std::deque<Step> steps_;
  std::set<uint64_t> seen_;
  std::vector<std::string> messages_;
  std::vector<std::string> forms_;
  std::string waiting_for_;
};

// The component of that name and class on the form, or a failed test.
template <class T>
T& Control(ui::TCustomForm& form, const char* name) {
  return Named<T>(form, name);
}

// A numeric edit's value, through its published property.
inline double ValueOf(ui::TCustomForm& form, const char* name) {
  return std::get<double>(ui::GetPublishedProperty(Named<ui::TComponent>(form, name), "Value"));
}

// The user replaces a field's text.
inline void Type(ui::TCustomForm& form, const char* name, const std::string& text) {
  EXPECT_TRUE(ui::input::SetEditText(Named<ui::TCustomEdit>(form, name), text)) << name;
}

// The user clicks the tab of a page of the form's page control.
inline void ShowPage(ui::TCustomForm& form, const std::string& caption) {
  auto& pages = Named<ui::TPageControl>(form, "PageControl1");
  for (int i = 0; i < pages.PageCount(); ++i) {
    if (pages.Pages(i)->Caption() == caption) {
      EXPECT_TRUE(ui::input::Select(pages, i)) << caption;
      return;
    }
  }
  ADD_FAILURE() << "no page " << caption;
}

// A run folder, a host application with one open document, a recording
// spooler with one printer and the scripted user.
class PlotToolFixture : public UiRunFolderTest {
 protected:
  PlotToolFixture() {
    std::filesystem::create_directories(run_folder_.Home() / "temp");
    spooler_ = static_cast<spooler::RecordingSpooler*>(spooler::SetSpoolerBackend(
        std::make_unique<spooler::RecordingSpooler>(std::vector<std::string>{"Plotter A"})));
    doc_->AddArtboard("A1", {0, 842, 595, 0, false});
    app_->Open(doc_);
    registration_ = hostapp::RegisterApplication(app_);
    ui::Application().SetUserAgent(user_);
  }
  ~PlotToolFixture() override {
    ui::Application().SetUserAgent(nullptr);
    spooler::SetSpoolerBackend(nullptr);
  }

  // A closed path through the corners (millimetres, y up), filled with an
  // RGB colour, selected.
  std::shared_ptr<hostapp::PathItem> AddPolygon(const std::vector<std::pair<double, double>>& mm,
                                                int r, int g, int b, bool select = true) {
    auto path = doc_->CurrentLayer()->AddPath();
    std::vector<hostapp::BezierNode> nodes;
    for (const auto& [x, y] : mm) {
      const hostapp::HostPoint p{x * kPointsPerMm, y * kPointsPerMm};
      nodes.push_back(hostapp::BezierNode{p, p, p});
    }
    path->SetNodes(nodes);
    path->closed = true;
    path->filled = true;
    path->fill_color = std::make_shared<hostapp::RgbColor>(r, g, b);
    if (select) doc_->selection.push_back(path);
    return path;
  }
  std::shared_ptr<hostapp::PathItem> AddSquare(double x, double y, double size, int r = 0,
                                               int g = 0, int b = 0) {
    return AddPolygon({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}}, r, g, b);
  }
  // A text frame: not a path, the tools see only its box.
  void AddTextFrame(double x, double y) {
    auto text =
        std::make_shared<hostapp::OtherItem>(static_cast<int32_t>(hostapp::PageItemKind::TextFrame),
                                             hostapp::HostRect{x, y + 20, x + 60, y, false});
    text->contents = "OPEN";
    doc_->CurrentLayer()->items.push_back(text);
    doc_->selection.push_back(text);
  }

  // The printers' settings file, written as the Options dialog would.
  void WritePrinters(const std::string& content) const {
    run_folder_.Write("ini/AI/Plot/qPLOTR4.ini", content);
  }

  // The bytes of the spooler's completed jobs, in order.
  std::vector<std::string> JobBytes() const {
    std::vector<std::string> jobs;
    for (const spooler::RecordedJob& job : spooler_->Jobs()) {
      if (job.completed) jobs.push_back(job.bytes);
    }
    return jobs;
  }

  std::shared_ptr<ScriptedUser> user_ = std::make_shared<ScriptedUser>();
  spooler::RecordingSpooler* spooler_ = nullptr;
  std::shared_ptr<hostapp::Application> app_ = std::make_shared<hostapp::Application>();
  std::shared_ptr<hostapp::Document> doc_ = std::make_shared<hostapp::Document>("sign.svg");
  std::unique_ptr<automation::ClassRegistration> registration_;
};

}  // namespace norv::test
