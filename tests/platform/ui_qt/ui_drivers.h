// Two ways of acting as the user on the ui model: through the model's input
// layer (what the headless backend's agent does) and through real Qt input
// events sent to the windows of the Qt backend. A scenario written against
// UiDriver runs through both, so a test can compare what the model saw.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/ui.h"

class QWidget;
class QWindow;

namespace norv::test {

class UiDriver {
 public:
  virtual ~UiDriver() = default;
  virtual std::string Name() const = 0;

  // The mouse at (x, y) of the control's client area.
  virtual void Move(ui::TControl& control, ui::Point at) = 0;
  virtual void Press(ui::TControl& control, ui::Point at,
                     ui::TMouseButton button = ui::TMouseButton::mbLeft) = 0;
  virtual void Release(ui::TControl& control, ui::Point at,
                       ui::TMouseButton button = ui::TMouseButton::mbLeft) = 0;
  // A wheel turn with the mouse in the middle of the control.
  virtual void Wheel(ui::TControl& control, int delta) = 0;
  // Keys go to the form's focused control.
  virtual void Key(ui::TCustomForm& form, uint16_t vk, ui::TShiftState shift = 0) = 0;
  virtual void Type(ui::TCustomForm& form, std::string_view text) = 0;
  // Items: a tab, a row of a list, the check box of a row.
  virtual void ChooseTab(ui::TPageControl& pages, int index) = 0;
  virtual void ChooseItem(ui::TControl& list, int index) = 0;
  virtual void TickItem(ui::TControl& list, int index) = 0;
  virtual void CloseBox(ui::TCustomForm& form) = 0;

  void ClickAt(ui::TControl& control, ui::Point at) {
    Move(control, at);
    Press(control, at);
    Release(control, at);
  }
  void Click(ui::TControl& control) {
    ClickAt(control, {control.Width() / 2, control.Height() / 2});
  }
};

std::unique_ptr<UiDriver> MakeHeadlessDriver();
std::unique_ptr<UiDriver> MakeQtDriver();

// The Qt backend on the offscreen platform for one test, with a step agent
// of the test's own (as the headless fixture has).
class QtUi {
 public:
  QtUi();
  ~QtUi();
  QtUi(const QtUi&) = delete;
  QtUi& operator=(const QtUi&) = delete;

  ui::StepAgent& Agent() { return *agent_; }
  QtUi& Then(std::function<void(ui::TCustomForm& top)> action) {
    agent_->Do(std::move(action));
    return *this;
  }

 private:
  std::shared_ptr<ui::StepAgent> agent_;
};

// The window of a form, the widget of a control (failing the test when there is none).
QWindow* WindowOf(const ui::TCustomForm& form);
QWidget* WidgetOf(const ui::TControl& control);

// Where test outputs (screenshots) go; made on first use.
std::string TestOutputDir();

}  // namespace norv::test
