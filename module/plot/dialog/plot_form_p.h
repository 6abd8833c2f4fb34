// What the plot dialog's source files share: the guard that detaches an event
// while the dialog sets its own fields, the settings it writes besides the
// control values, and the captions it takes from the language file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ini/ini_file.h"

namespace norv::plot_form_detail {

constexpr const char* kCommonSection = "COMMON";

// Detaches an event for the lifetime of the guard and puts it back after.
template <class Event>
class Detached {
 public:
  explicit Detached(Event& event) : event_(event), saved_(std::move(event)) { event_ = nullptr; }
  ~Detached() { event_ = std::move(saved_); }
  Detached(const Detached&) = delete;
  Detached& operator=(const Detached&) = delete;

 private:
  Event& event_;
  Event saved_;
};

// Settings the dialog writes besides the control values: a failed write is
// the platform's concern and stops nothing.
void WriteSetting(std::string_view file, const std::function<void(ini::IniFile&)>& write);

const std::string& PlotCaption(int index);

}  // namespace norv::plot_form_detail
