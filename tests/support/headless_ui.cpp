/*
 * Resets the application-wide ui state around a test: construction installs a new backend, and
 * both ends drop the user agent and the sound log, so that no leftover steps or sounds reach the
 * next test.
 */
#include "tests/support/headless_ui.h"

#include "platform/backends/ui_headless.h"

namespace norv::test {

HeadlessUi::HeadlessUi() {
  ui::Application().SetBackend(ui::MakeHeadlessBackend());
  ui::Application().SetUserAgent(nullptr);
  ui::ClearSoundLog();
}

HeadlessUi::~HeadlessUi() {
  ui::Application().SetUserAgent(nullptr);
  ui::ClearSoundLog();
}

ui::StepAgent& HeadlessUi::Agent() {
  if (!agent_) {
    agent_ = std::make_shared<ui::StepAgent>();
    ui::Application().SetUserAgent(agent_);
  }
  return *agent_;
}

HeadlessUi& HeadlessUi::Then(std::function<void(ui::TCustomForm& top)> action) {
  Agent().Do(std::move(action));
  return *this;
}

int64_t HeadlessUi::Now() const {
  return ui::Application().NowMs();
}

void HeadlessUi::Advance(int64_t ms) {
  ui::Application().AdvanceClock(ms);
}

}  // namespace norv::test
