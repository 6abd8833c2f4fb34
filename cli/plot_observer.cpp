#include "cli/plot_observer.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/graphics/raster.h"
#include "platform/ui/image.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/ui_script.h"
#include "platform/ui/user_input.h"

namespace norv::cli {

namespace {

// The name the plot dialog is known by (the module's classes are its own).
constexpr const char* kPlotDialog = "TqPlotFm4";

bool IsPlotDialog(const ui::TCustomForm& form) {
  return form.ClassName() == kPlotDialog;
}

// What the print-to-file channel says when the copy of the cut did not land.
bool IsPrintToFileFailure(std::string_view text) {
  return text == "No Such Directory!" || text == "Wrong FileName!" || text == "Error copying file";
}

}  // namespace

// Saves the dialog's preview sheet whenever it changed since the last save.
class PreviewSaver {
 public:
  explicit PreviewSaver(std::optional<std::string> file) : file_(std::move(file)) {}

  void Save(ui::TCustomForm& form) {
    if (!file_ || !IsPlotDialog(form)) return;
    auto* sheet = ui::FindNamed<ui::TImage>(form, "PreviewSheet");
    if (sheet == nullptr) return;
    const graphics::Canvas& canvas = *sheet->Picture()->Bitmap()->Canvas();
    if (saved_ && canvas.Revision() == revision_) return;
    // A picture that cannot be written is said once at the end; the cut goes on.
    if (!graphics::SavePng(graphics::RenderCanvas(canvas), *file_)) {
      failed_ = true;
      return;
    }
    saved_ = true;
    revision_ = canvas.Revision();
  }
  bool Saved() const { return saved_; }
  bool Failed() const { return failed_; }

 private:
  std::optional<std::string> file_;
  bool saved_ = false;
  bool failed_ = false;
  uint64_t revision_ = 0;
};

namespace {

// The user without a script: Print/Cut once on the plot dialog with the
// settings it opened with; every other form is closed as Escape would.
class PrintCutOnce : public ui::UserAgent {
 public:
  ui::AgentStep Act(ui::TCustomForm& top) override {
    if (done_ || !IsPlotDialog(top)) return ui::AgentStep::Finished;
    done_ = true;
    auto* button = ui::FindNamed<ui::TButton>(top, "ButtonPLOT");
    if (button == nullptr || !ui::input::Click(*button)) return ui::AgentStep::Finished;
    return ui::AgentStep::Acted;
  }

 private:
  bool done_ = false;
};

// Keeps the preview saved while the script (or the default user) works.
class SavingUser : public ui::UserAgent {
 public:
  SavingUser(std::shared_ptr<ui::UserAgent> inner, PreviewSaver& saver)
      : inner_(std::move(inner)), saver_(saver) {}
  ui::AgentStep Act(ui::TCustomForm& top) override {
    saver_.Save(top);
    return inner_->Act(top);
  }
  std::string WaitingFor() const override { return inner_->WaitingFor(); }
  std::optional<ui::UserAnswer> TakeAnswer() override { return inner_->TakeAnswer(); }

 private:
  std::shared_ptr<ui::UserAgent> inner_;
  PreviewSaver& saver_;
};

}  // namespace

PlotObserver::PlotObserver(std::optional<std::string> preview)
    : app_(ui::Application()), saver_(std::make_unique<PreviewSaver>(std::move(preview))) {
  // Windows on a display are worked by the user; without one (headless, or
  // Qt's offscreen platform), by the script or by the default Print/Cut.
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  const bool offscreen = qpa != nullptr && std::string_view(qpa).starts_with("offscreen");
  if (app_.Backend().Name() == "headless" || offscreen) {
    std::shared_ptr<ui::UserAgent> user;
    if (const char* script = std::getenv("NORV_UI_SCRIPT"); script != nullptr && *script != 0) {
      user = ui::ParseUiScript(script, "the ui script");
    } else {
      user = std::make_shared<PrintCutOnce>();
    }
    app_.SetUserAgent(std::make_shared<SavingUser>(user, *saver_));
  }
  shown_before_ = app_.OnFormShown;
  app_.OnFormShown = [this](ui::TCustomForm& form) {
    if (shown_before_) shown_before_(form);
    saver_->Save(form);
  };
  message_before_ = app_.OnMessageShown;
  app_.OnMessageShown = [this](std::string_view caption, std::string_view text) {
    if (message_before_) message_before_(caption, text);
    if (IsPrintToFileFailure(text)) file_failure_ = text;
  };
}

PlotObserver::~PlotObserver() {
  app_.OnFormShown = shown_before_;
  app_.OnMessageShown = message_before_;
  app_.SetUserAgent(nullptr);
}

bool PlotObserver::PreviewSaved() const {
  return saver_->Saved();
}
bool PlotObserver::PreviewFailed() const {
  return saver_->Failed();
}

}  // namespace norv::cli
