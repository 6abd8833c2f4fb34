/*
 * Exercises timers, posted messages, modal loops and the exception hook on a virtual clock. Time
 * moves in two ways: a test calls Advance, or a modal loop with nothing left to do jumps to the
 * next due timer. ShowModal blocks until the form closes, so the steps for a modal test are queued
 * with Then, or given as a script, before it is called. Handlers record into locals that are
 * compared afterwards.
 */
#include <gtest/gtest.h>

#include <exception>
#include <limits>
#include <memory>
#include <string>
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
  // The fast timer keeps its own rhythm: its last tick was at 900, so the next is due at 1200,
  // just reached by advancing 200 from 1000.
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
  // The tick at 400 sets 100 and the count restarts from there, giving 500, 600 and 700. Each
  // later tick sets 100 again without losing or doubling a tick.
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
  // The timer is destroyed while its own handler runs, so nothing may use it once the handler
  // returns. Deleting it also takes it off the owner's list, which is why the count ends at 0.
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
  // Off until OnActivate, so the 500 ms are counted from the moment the form is shown.
  timer->SetEnabled(false);
  timer->SetOnTimer([&](TObject*) { form->SetModalResult(mrOk); });
  form->OnActivate = [&](TObject*) { timer->SetEnabled(true); };
  // The agent has nothing to do and Escape does nothing: the loop waits for the timer.
  form->OnCloseQuery = [&](TObject*, bool& can_close) { can_close = form->ModalResult() == mrOk; };
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(ui_.Now(), 500);
}

// A form with a button that fails its first click and closes the form on the next.
struct FailingClickForm {
  // Must stay the first member: members are initialized in declaration order, and the button needs
  // form.get().
  std::unique_ptr<TForm> form = CreateForm<TForm>();
  TButton* go = new TButton(form.get());
  int clicks = 0;
  FailingClickForm() {
    go->SetName("Go");
    go->SetParent(form.get());
    // The handler keeps a pointer to this struct, so the struct must stay at its address while the
    // form can be clicked.
    go->OnClick = [this](TObject*) {
      // The count goes up before the throw; otherwise each click would count as the first and the
      // form could not close.
      if (++clicks == 1) ThrowDataError("the click failed");
      form->SetModalResult(mrOk);
    };
  }
};

// The application's exception hook for one test.
struct ExceptionHook {
  std::vector<std::string> shown;
  ExceptionHook() {
    Application().OnException = [this](const std::exception& e) { shown.push_back(e.what()); };
  }
  // The hook captures this, so it must be removed before the object goes, or the application would
  // call into a dead one.
  ~ExceptionHook() { Application().OnException = nullptr; }
};

TEST_F(UiTest, AnErrorInAHandlerIsShownAndTheModalLoopGoesOn) {
  FailingClickForm f;
  ExceptionHook hook;
  auto* timer = new TTimer(f.form.get());
  timer->SetInterval(100);
  timer->SetOnTimer([&](TObject*) {
    // Switched off before the throw, so that the tick fails once and adds one entry to the hook's
    // list.
    timer->SetEnabled(false);
    ThrowPlatformError("the tick failed");
  });
  // Queued before the loop starts, so it runs ahead of the first click and its error is shown
  // first.
  Application().PostMessage([] { ThrowDataError("the message failed"); });
  ui_.Then([&](TCustomForm&) { input::Click(*f.go); });
  ui_.Then([&](TCustomForm&) {
    EXPECT_TRUE(f.form->Visible());
    ui_.Advance(100);
  });
  ui_.Then([&](TCustomForm&) { input::Click(*f.go); });
  EXPECT_EQ(f.form->ShowModal(), mrOk);
  EXPECT_EQ(f.clicks, 2);
  EXPECT_EQ(hook.shown, (std::vector<std::string>{"the message failed", "the click failed",
                                                  "the tick failed"}));
}

TEST_F(UiTest, WithoutAHookTheBackendPrintsWhatAHandlerLetThrough) {
  FailingClickForm f;
  Application().SetUserAgent(ParseUiScript("click Go; click Go", "test.ui"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(f.form->ShowModal(), mrOk);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "the click failed\n");
}

TEST_F(UiTest, WhatTheUserAgentCannotDoPassesTheGuardAndEndsTheRun) {
  FailingClickForm f;
  ExceptionHook hook;
  auto inner = CreateForm<TForm>();
  inner->SetCaption("Options");
  // Replaces the failing handler: the click opens a second modal loop inside the first, and the
  // error raised in the inner one has to unwind both.
  f.go->OnClick = [&](TObject*) { inner->ShowModal(); };
  Application().SetUserAgent(ParseUiScript("click Go\nclick Missing", "test.ui"));
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(f.form->ShowModal(), UserAgentError);
  // Taken after the first failure, so that the comparison below shows that the second ShowModal
  // adds none.
  const int failures = Application().UserAgentFailures();
  // Once failed, the agent acts no more: the form closes as Escape would.
  EXPECT_EQ(f.form->ShowModal(), mrCancel);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "norv: test.ui line 2 (click Missing): no component named Missing on the dialog "
            "\"Options\" (TForm), and nothing there can change any more\n");
  EXPECT_TRUE(hook.shown.empty());
  EXPECT_EQ(Application().UserAgentFailures(), failures);
  EXPECT_EQ(Application().ModalLevel(), 0);
}

TEST_F(UiTest, PostedMessagesRunInOrderWhenMessagesAreProcessed) {
  std::vector<int> order;
  // The message posted from inside the first one joins the queue behind the second, and the same
  // ProcessMessages call still runs it: 1, 2, 3.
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
  // This takes an absolute time, and 5 lies before the current 10.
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
