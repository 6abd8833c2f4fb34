// A timer: raises OnTimer every Interval milliseconds on the event loop's
// clock while it is enabled and has a handler. Changing Enabled, Interval or
// the handler restarts the count from now. A tick that comes due while its
// handler still runs (a nested modal loop) waits for the next interval.
#pragma once

#include <cstdint>

#include "platform/ui/component.h"

namespace norv::ui {

class TTimer : public TComponent {
  NORV_UI_CLASS(TTimer)

 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Milliseconds; 0 stops the timer.
  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t interval);
  void SetOnTimer(TNotifyEvent handler);
  const TNotifyEvent& OnTimer() const { return on_timer_; }
  // Whether the event loop counts the timer now.
  bool Running() const { return running_; }

 private:
  friend class TApplication;
  void UpdateTimer();

  bool enabled_ = true;
  uint32_t interval_ = 1000;
  TNotifyEvent on_timer_;
  bool running_ = false;
  // While OnTimer runs: the event loop waits with the next tick, and learns
  // through the flag when the handler freed the timer.
  bool firing_ = false;
  bool* destroyed_flag_ = nullptr;
};

}  // namespace norv::ui
