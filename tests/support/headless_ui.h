// A fresh headless ui for one test: a new headless backend (its virtual
// clock at 0), no user agent but the one the test installs, an empty sound
// log. Tests drive forms through the user agent and the input layer only.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/ui.h"
#include "tests/support/temp_run_folder.h"

namespace norv::test {

class HeadlessUi {
 public:
  HeadlessUi();
  ~HeadlessUi();
  HeadlessUi(const HeadlessUi&) = delete;
  HeadlessUi& operator=(const HeadlessUi&) = delete;

  // The test's user agent, installed on first use; steps run in order, one
  // each time a modal loop is idle.
  ui::StepAgent& Agent();
  // Adds a step that acts on the form on top.
  HeadlessUi& Then(std::function<void(ui::TCustomForm& top)> action);
  // The virtual clock.
  int64_t Now() const;
  void Advance(int64_t ms);

 private:
  std::shared_ptr<ui::StepAgent> agent_;
};

class UiTest : public ::testing::Test {
 protected:
  HeadlessUi ui_;
};

class UiRunFolderTest : public RunFolderTest {
 protected:
  HeadlessUi ui_;
};

// The component of that name and class on `owner` (searched through what
// its components own); a failed expectation and an exception otherwise.
template <class T>
T& Named(const ui::TComponent& owner, std::string_view name) {
  T* found = ui::FindNamed<T>(owner, name);
  if (found == nullptr) {
    ADD_FAILURE() << "no " << T::StaticClass().Name() << " named " << name;
    throw std::runtime_error("missing component " + std::string(name));
  }
  return *found;
}

}  // namespace norv::test
