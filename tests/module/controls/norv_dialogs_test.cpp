/*
 * Runs the message, button and input dialogs without a screen and checks their layout, results and
 * messages. A dialog call returns only after the dialog has closed, so the reactions are set up
 * first: either as callbacks queued with ui_.Then, which receive the open form, or as a script
 * given to the application as its user agent. Time is the test clock read with ui_.Now(), so
 * countdowns take no real time. The dialogs also print their text to stderr, which the tests
 * capture to check it or to keep it out of the test output.
 */
#include "module/controls/norv_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/keyboard/keyboard.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv {
namespace {

using test::Named;
using test::UiTest;
namespace kb = norv::keyboard;

TEST_F(UiTest, MessageDialogLayoutAndResult) {
  ui_.Then([](ui::TCustomForm& top) {
    EXPECT_EQ(top.ClassName(), "TDialogFm");
    EXPECT_EQ(top.ClassParent()->Name(), "TForm");
    EXPECT_EQ(top.Caption(), "Norv");
    EXPECT_TRUE(top.KeyPreview());
    EXPECT_TRUE(top.WindowExStyle() & ui::kWsExToolWindow);
    EXPECT_EQ(top.FormStyle(), ui::TFormStyle::fsStayOnTop);
    EXPECT_EQ(top.ClientWidth(), 300);
    auto& label = Named<ui::TLabel>(top, "lblText");
    auto& ok = Named<ui::TButton>(top, "btnOK");
    // One short word: a narrow label centred on x = 150.
    EXPECT_EQ(label.Width(), 12);
    // The two letters are 6 pixels wide each, so the label starts at 144.
    EXPECT_EQ(label.Left(), 150 - 12 / 2);
    EXPECT_EQ(top.ClientHeight(), label.Height() + 61);
    EXPECT_EQ(ok.Caption(), "OK");
    // A button of 75 by 25 in the middle of 300: the exact left edge of 112.5 is rounded up to
    // 113. It starts 30 below the label's height and leaves 6 pixels under it, which gives the 61
    // above.
    EXPECT_EQ(ok.BoundsRect(), (ui::Rect{113, label.Height() + 30, 188, label.Height() + 55}));
    EXPECT_TRUE(ok.Focused());
    ui::input::Click(ok);
  });
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(ShowMessageDialog("Hi"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Norv: Hi\n");
}

TEST_F(UiTest, MessageDialogWrapsLongTextAndEscapeGivesFalse) {
  // At 6 pixels a letter the text is 600 wide, twice the width of the dialog.
  const std::string text(100, 'x');  // one word wider than the label: its own line
  ui_.Then([](ui::TCustomForm& top) {
    auto& label = Named<ui::TLabel>(top, "lblText");
    EXPECT_EQ(label.Width(), 600);
    // The label stays centred on 150 even when it does not fit, so its left edge is at -150.
    EXPECT_EQ(label.Left(), 150 - 300);
    ui::input::PressKey(top, kb::VK_ESCAPE);
  });
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(ShowMessageDialog(text));
  ::testing::internal::GetCapturedStderr();
}

TEST_F(UiTest, QuestionWithYesAndNo) {
  struct Case {
    std::function<void(ui::TCustomForm&)> act;
    int32_t expected;
  };
  // Yes gives 6, while No, Escape and the close box all give 2, so a caller cannot tell a refusal
  // from a closed dialog.
  const std::vector<Case> cases = {
      {[](ui::TCustomForm& top) { ui::input::Click(Named<ui::TButton>(top, "btnOK")); }, 6},
      {[](ui::TCustomForm& top) { ui::input::Click(Named<ui::TButton>(top, "btnNo")); }, 2},
      {[](ui::TCustomForm& top) { ui::input::PressKey(top, kb::VK_ESCAPE); }, 2},
      {[](ui::TCustomForm& top) { ui::input::CloseBox(top); }, 2},
  };
  for (const Case& c : cases) {
    // Capturing the case by reference works because the callback runs within the ShowButtonDialog
    // call of the same pass.
    ui_.Then([&](ui::TCustomForm& top) {
      EXPECT_EQ(top.Caption(), "Continue?");
      auto& yes = Named<ui::TButton>(top, "btnOK");
      auto& no = Named<ui::TButton>(top, "btnNo");
      EXPECT_EQ(yes.Caption(), "Yes");
      EXPECT_EQ(no.Caption(), "No");
      // The pair is centred: with buttons 75 wide, 72 to 147 and 153 to 228 leave 6 pixels between
      // them and 72 on either side.
      EXPECT_EQ(yes.Left(), 72);
      EXPECT_EQ(no.Left(), 153);
      EXPECT_EQ(yes.Top(), no.Top());
      EXPECT_EQ(top.ClientHeight(), no.Top() + 31);
      c.act(top);
    });
    ::testing::internal::CaptureStderr();
    // The 2 asks for two buttons and the -1 for no countdown.
    EXPECT_EQ(ShowButtonDialog("Cut the job?", "Continue?", 2, -1), c.expected);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Continue?: Cut the job?\n");
  }
}

// A countdown of 5 starts at the caption 6 and needs six ticks until OK appears, so the dialog
// cannot be closed before 6000 ms.
TEST_F(UiTest, CountdownShowsSixToOneThenOkAndOnlyThenCloses) {
  std::vector<std::string> captions;
  const auto caption = [](ui::TCustomForm& top) {
    return Named<ui::TButton>(top, "btnOK").Caption();
  };
  ui_.Then([&](ui::TCustomForm& top) {
    captions.push_back(caption(top));
    // Each pass tries every way to close the dialog and then lets one second go by, which takes
    // the caption from 6 down to 1.
    for (int second = 1; second <= 5; ++second) {
      // Nothing closes the dialog meanwhile.
      ui::input::PressKey(top, kb::VK_ESCAPE);
      ui::input::Click(Named<ui::TButton>(top, "btnOK"));
      ui::input::CloseBox(top);
      ui::Application().ProcessMessages();
      ui_.Advance(1000);
      captions.push_back(caption(top));
    }
  });
  // This second callback is reached only because the dialog is still open after the first. Its one
  // second turns the caption into OK, and from then on a click counts.
  ui_.Then([&](ui::TCustomForm& top) {
    EXPECT_TRUE(top.Visible());  // the refused closes left it open
    ui_.Advance(1000);
    captions.push_back(caption(top));
    ui::input::Click(Named<ui::TButton>(top, "btnOK"));
  });
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ShowButtonDialog("Wait", "Norv", 1, 5), 1);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(captions, (std::vector<std::string>{"6", "5", "4", "3", "2", "1", "OK"}));
  EXPECT_EQ(ui_.Now(), 6000);
}

TEST_F(UiTest, WithoutAnAgentACountdownOfTenSecondsClosesAfterEleven) {
  ::testing::internal::CaptureStderr();
  // With nobody to answer, the dialog closes by itself once the countdown is over and returns 2,
  // not the 1 of a click. Ten seconds become eleven, as the count starts one higher.
  EXPECT_EQ(ShowButtonDialog("Wait", "Norv", 1, 10), 2);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ui_.Now(), 11000);
}

TEST_F(UiTest, ScriptAnswersReachTheDialogs) {
  ui::Application().SetUserAgent(
      ui::ParseUiScript("answer yes\nanswer no\nanswer ok\nanswer \"Profile 2\"", "test.ui"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ShowButtonDialog("a", "q", 2, 0), 6);
  EXPECT_EQ(ShowButtonDialog("b", "q", 2, 0), 2);
  // A countdown of 3 takes 4 seconds, and the two questions before it take none, hence the 4000
  // below.
  EXPECT_EQ(ShowButtonDialog("c", "q", 1, 3), 1);  // the answer waits out the countdown
  EXPECT_EQ(ui_.Now(), 4000);
  EXPECT_EQ(ShowInputDialog("qPLOT", "Enter profile name", ""), "Profile 2");
  ::testing::internal::GetCapturedStderr();
}

TEST_F(UiTest, TheDialogsTellAScriptWhatTheyAsk) {
  // A line for a form further on passes over messages, also a countdown;
  // it cannot pass a question or an input box.
  ui::Application().SetUserAgent(ui::ParseUiScript("click ButtonPLOT", "test.ui"));
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(ShowMessageDialog("Lost object not in curves: 2"));
  EXPECT_EQ(ShowButtonDialog("Wait", "Norv", 1, 3), 1);
  EXPECT_EQ(ui_.Now(), 4000);
  // Stays empty if no error is raised, which makes the comparison with the full message fail.
  std::string question;
  try {
    ShowButtonDialog("Continue?", "Norv", 2, 0);
  } catch (const UserAgentError& e) {
    question = e.what();
  }
  // The error text is expected on stderr as well as in the exception, so someone who only sees the
  // console still learns which script line is stuck.
  EXPECT_EQ(
      ::testing::internal::GetCapturedStderr(),
      "Norv: Lost object not in curves: 2\nNorv: Wait\nNorv: Continue?\nnorv: " + question + "\n");
  EXPECT_EQ(question,
            "test.ui line 1 (click ButtonPLOT) cannot run while the question \"Continue?\" of the "
            "dialog \"Norv\" (TDialogFm) waits for an answer; give it one first with answer yes or "
            "answer no");

  // The script is set again, so that the input box meets the same unanswered line from its start.
  ui::Application().SetUserAgent(ui::ParseUiScript("click ButtonPLOT", "test.ui"));
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(ShowInputDialog("qPLOT", "Enter profile name", ""), UserAgentError);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                "the input box \"Enter profile name\" of the dialog \"qPLOT\" (TDialogFm) waits "
                "for an answer; give it one first with answer \"TEXT\""),
            std::string::npos);
}

TEST_F(UiTest, InputDialogReturnsTheTextAfterOkAndNothingAfterEscape) {
  ui_.Then([](ui::TCustomForm& top) {
    EXPECT_EQ(top.Caption(), "qPLOT");
    auto& prompt = Named<ui::TLabel>(top, "lblPrompt");
    auto& edit = Named<ui::TEdit>(top, "edtInput");
    auto& ok = Named<ui::TButton>(top, "btnOK");
    EXPECT_EQ(prompt.BoundsRect().left, 20);
    // The prompt has 18 letters of 6 pixels, which makes 108.
    EXPECT_EQ(prompt.Width(), 6 * 18);  // sized to "Enter profile name"
    EXPECT_EQ(edit.BoundsRect(), (ui::Rect{20, 30, 280, 51}));
    EXPECT_EQ(edit.Text(), "Default");
    // The button starts 10 pixels below the edit, which ends at 51. With a height of 25 it ends at
    // 86, leaving 10 more to the bottom at 96.
    EXPECT_EQ(ok.Top(), 61);
    EXPECT_EQ(top.ClientHeight(), 96);
    ui::input::SetEditText(edit, "Vinyl 2");
    ui::input::Click(ok);
  });
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ShowInputDialog("qPLOT", "Enter profile name", "Default"), "Vinyl 2");
  ui_.Then([](ui::TCustomForm& top) {
    ui::input::TypeText(Named<ui::TEdit>(top, "edtInput"), " more");
    ui::input::PressKey(top, kb::VK_ESCAPE);
  });
  // Escape gives an empty text and not the default or what was typed, so to the caller it looks
  // the same as an empty entry.
  EXPECT_EQ(ShowInputDialog("qPLOT", "Enter profile name", "Default"), "");
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace norv
