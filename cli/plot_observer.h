// Watches the plot tool for `norv plot` while it lives: it gives the dialog its
// user (the ui script or a single Print/Cut) where no one sits at a display,
// keeps the preview sheet saved and hears print to file fail. The
// application's hooks are put back as they were when it goes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/application.h"

namespace norv::cli {

class PreviewSaver;

class PlotObserver {
 public:
  // Throws for a ui script that does not parse, before anything is installed.
  explicit PlotObserver(std::optional<std::string> preview);
  ~PlotObserver();
  PlotObserver(const PlotObserver&) = delete;
  PlotObserver& operator=(const PlotObserver&) = delete;

  bool PreviewSaved() const;
  bool PreviewFailed() const;
  // What print to file said when its copy of the cut did not land; empty when
  // nothing failed.
  const std::string& FileFailure() const { return file_failure_; }

 private:
  ui::TApplication& app_;
  std::unique_ptr<PreviewSaver> saver_;
  std::function<void(ui::TCustomForm&)> shown_before_;
  std::function<void(std::string_view, std::string_view)> message_before_;
  std::string file_failure_;
};

}  // namespace norv::cli
