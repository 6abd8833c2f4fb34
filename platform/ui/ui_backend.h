// The contract between the ui model and a backend that shows it. The model
// is the single source of truth: it tells the backend what changed, and the
// backend turns the user's input into calls of the model's input methods
// (user_input.h). Backends live in platform/backends/: ui_headless (the
// default: no windows, a virtual clock, a user agent that acts for the user)
// and ui_qt (real windows, in a library of its own: backend_library.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/sound.h"

namespace norv::ui {

class TCustomForm;
class TControl;
class TextMetrics;

// What an open or save dialog asks of the user.
struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::string initial_dir;
  std::string file_name;
  std::string filter;  // "Text|*.txt|All|*.*"
  std::string default_ext;
};

class UiBackend {
 public:
  virtual ~UiBackend() = default;
  virtual std::string_view Name() const = 0;

  // The event loop's clock, in milliseconds since an arbitrary start.
  virtual int64_t NowMs() = 0;
  // A virtual clock only moves when told to (AdvanceClock of the event loop).
  virtual bool ClockIsVirtual() const = 0;
  virtual void SetVirtualNowMs(int64_t now_ms) = 0;

  // Handles pending native events without blocking (part of ProcessMessages).
  virtual void ProcessEvents() = 0;
  // The modal loop of `form` (null: the loop that runs until no form is
  // shown) has nothing pending. Waits for the user's next input, or lets the
  // user agent act, and returns once something happened or the next timer
  // (at `next_timer_ms` on the clock) is due. May throw; the loop unwinds.
  virtual void WaitForInput(TCustomForm* form, std::optional<int64_t> next_timer_ms) = 0;

  // Followers of the model.
  virtual void FormShown(TCustomForm& form) = 0;
  virtual void FormHidden(TCustomForm& form) = 0;
  virtual void ControlChanged(TControl& control) = 0;
  virtual void ControlDestroyed(TControl& control) = 0;

  virtual const TextMetrics& Metrics() const = 0;
  virtual void PlaySound(SystemSound sound) = 0;
  // A message dialog shows a text: the headless backend prints it on
  // standard error, so that a user of the command line sees it.
  virtual void MessageShown(std::string_view caption, std::string_view text) = 0;
  // Runs an open or save dialog; the chosen file, or nothing when cancelled.
  virtual std::optional<std::string> RunFileDialog(const FileDialogRequest& request) = 0;
};

using UiBackendFactory = std::function<std::unique_ptr<UiBackend>()>;

// Every backend registers under a name; the environment variable
// NORV_UI_BACKEND picks one ("headless" is the default, an unknown name falls
// back to it with a warning on standard error). The library of the qt backend
// is loaded when the variable first names it.
void RegisterUiBackend(std::string name, UiBackendFactory factory);
// "headless" first.
std::vector<std::string> RegisteredUiBackends();

// The backend the setting names (the application's backend until one is set).
std::unique_ptr<UiBackend> CreateUiBackendFromSetting();

}  // namespace norv::ui
