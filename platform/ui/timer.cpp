/*
 * Keeps the application's event loop in step with the timer's settings. Each setter stores its
 * value and calls UpdateTimer, which alone decides whether the timer runs. A new timer is enabled
 * at 1000 ms but stays idle until SetOnTimer gives it a handler.
 */
#include "platform/ui/timer.h"

#include "platform/ui/application.h"

namespace norv::ui {

NORV_UI_DEFINE_CLASS(TTimer, TComponent,
                     BooleanProperty<TTimer>("Enabled", &TTimer::Enabled, &TTimer::SetEnabled),
                     IntegerProperty<TTimer>("Interval", &TTimer::Interval, &TTimer::SetInterval))

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() {
  // Tells whoever set the flag that this object is gone, so its members must not be touched
  // afterwards.
  if (destroyed_flag_ != nullptr) *destroyed_flag_ = true;
  if (running_) Application().StopTimer(this);
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(uint32_t interval) {
  if (interval == interval_) return;
  interval_ = interval;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  on_timer_ = std::move(handler);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  TApplication& app = Application();
  // Stopping before starting is what restarts the count.
  if (running_) app.StopTimer(this);
  running_ = enabled_ && interval_ != 0 && static_cast<bool>(on_timer_);
  if (running_) app.StartTimer(this);
}

}  // namespace norv::ui
