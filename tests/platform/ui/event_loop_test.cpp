#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/base/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv::ui {
namespace {

using test::UiTest;

TEST_F(UiTest, TimersFireOnTheVirtualClockAtTheirDueTimes) {
  TComponent owner(nullptr);
  auto* fast = new TTimer(&owner);
  auto* slow = new TTimer(&owner);
  std::vector<std::pair<char, int64_t>> ticks;
  fast->SetInterval(300);
  slow->SetInterval(1000);
  fast->SetOnTimer([&](TObject*) { ticks.emplace_back('f', ui_.Now()); });
  slow->SetOnTimer([&](TObject*) { ticks.emplace_back('s', ui_.Now()); });
  ui_.Advance(1000);
  EXPECT_EQ(ticks, (std::vector<std::pair<char, int64_t>>{
                       {'f', 300}, {'f', 600}, {'f', 900}, {'s', 1000}}));
  EXPECT_EQ(ui_.Now(), 1000);
  slow->SetEnabled(false);
  ticks.clear();
  ui_.Advance(200);
  EXPECT_EQ(ticks, (std::vector<std::pair<char, int64_t>>{{'f', 1200}}));
}

TEST_F(UiTest, ChangingTheIntervalInTheHandlerRestartsTheCount) {
  TComponent owner(nullptr);
  auto* timer = new TTimer(&owner);
  std::vector<int64_t> ticks;
  timer->SetInterval(400);
  timer->SetOnTimer([&](TObject*) {
    ticks.push_back(ui_.Now());
    timer->SetInterval(100);
  });
  ui_.Advance(700);
  EXPECT_EQ(ticks, (std::vector<int64_t>{400, 500, 600, 700}));
}

TEST_F(UiTest, ATimerThatFreesItselfIsSafe) {
  TComponent owner(nullptr);
  auto* timer = new TTimer(&owner);
  int ticks = 0;
  timer->SetInterval(10);
  timer->SetOnTimer([&](TObject*) {
    ++ticks;
    delete timer;
  });
  ui_.Advance(100);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST_F(UiTest, AnIdleModalLoopMovesTheClockToTheNextTimer) {
  auto form = CreateForm<TForm>();
  auto* timer = new TTimer(form.get());
  timer->SetInterval(500);
  timer->SetEnabled(false);
  timer->SetOnTimer([&](TObject*) { form->SetModalResult(mrOk); });
  form->OnActivate = [&](TObject*) { timer->SetEnabled(true); };
  // The agent has nothing to do and Escape does nothing: the loop waits for the timer.
  form->OnCloseQuery = [&](TObject*, bool& can_close) { can_close = form->ModalResult() == mrOk; };
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(ui_.Now(), 500);
}

TEST_F(UiTest, PostedMessagesRunInOrderWhenMessagesAreProcessed) {
  std::vector<int> order;
  Application().PostMessage([&] {
    order.push_back(1);
    Application().PostMessage([&] { order.push_back(3); });
  });
  Application().PostMessage([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  Application().ProcessMessages();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(UiTest, TheClockNeverGoesBack) {
  ui_.Advance(10);
  EXPECT_THROW(ui_.Advance(-1), PlatformError);
  EXPECT_THROW(Application().AdvanceClockTo(5), PlatformError);
  // A step that would pass the end of the clock's range is refused, not wrapped.
  EXPECT_THROW(Application().AdvanceClock(std::numeric_limits<int64_t>::max()), PlatformError);
  EXPECT_EQ(Application().NowMs(), 10);
}

TEST_F(UiTest, SoundsAreRecorded) {
  Beep();
  PlaySystemSound(SystemSound::Exclamation);
  EXPECT_EQ(SoundLog(), (std::vector<SystemSound>{SystemSound::Beep, SystemSound::Exclamation}));
}

}  // namespace
}  // namespace norv::ui
