#include "platform/ui/ui_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/base/errors.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv::ui {
namespace {

using test::UiTest;

std::string ErrorOf(std::string_view script) {
  ::testing::internal::CaptureStderr();
  try {
    ParseUiScript(script, "test.ui");
  } catch (const DataError& e) {
    ::testing::internal::GetCapturedStderr();
    return e.what();
  }
  ::testing::internal::GetCapturedStderr();
  return "no error";
}

TEST(UiScript, MalformedLinesAreErrorsNamingTheLine) {
  EXPECT_EQ(ErrorOf("click A\n\n  frobnicate X"),
            "test.ui line 3 (frobnicate X): unknown action frobnicate");
  EXPECT_EQ(ErrorOf("# comment\nclick"), "test.ui line 2 (click): expected: click NAME");
  EXPECT_EQ(ErrorOf("key form Hyper+Q"), "test.ui line 1 (key form Hyper+Q): unknown key Hyper+Q");
  EXPECT_EQ(ErrorOf("wait soon"),
            "test.ui line 1 (wait soon): MS must be a whole number of milliseconds");
  EXPECT_EQ(ErrorOf("wait 99999999999999"),
            "test.ui line 1 (wait 99999999999999): MS must be at most 3600000 (an hour)");
  EXPECT_EQ(ErrorOf("answer maybe"),
            "test.ui line 1 (answer maybe): expected yes, no, ok or a text in quotes");
  EXPECT_EQ(ErrorOf("set Edit1 \"open"), "test.ui line 1: a quote is not closed");
  EXPECT_EQ(ErrorOf("check Box1 sideways"),
            "test.ui line 1 (check Box1 sideways): expected on or off");
  EXPECT_EQ(
      ErrorOf("click A; click B; mouse C down 1"),
      "test.ui line 1 (mouse C down 1): expected: mouse NAME down|move|up X Y [left|right|middle]");
}

// A form with one of each control the script acts on.
struct ScriptForm {
  std::unique_ptr<TForm> form = CreateForm<TForm>();
  TEdit* edit = Add<TEdit>("Edit1");
  TCheckBox* check = Add<TCheckBox>("Check1");
  TComboBox* combo = Add<TComboBox>("Units");
  TButton* ok = Add<TButton>("ButtonOK");
  std::string log;

  ScriptForm() {
    combo->Items()->Assign(std::vector<std::string>{"mm", "M", "inch"});
    ok->SetModalResult(mrOk);
    form->SetKeyPreview(true);
    form->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
      if (shift & ssCtrl) log += "ctrl+" + std::to_string(key) + " ";
    };
  }
  template <class T>
  T* Add(const char* name) {
    auto* c = new T(form.get());
    c->SetName(name);
    c->SetParent(form.get());
    return c;
  }
};

TEST_F(UiTest, AScriptDrivesTheFormOnTop) {
  ScriptForm f;
  Application().SetUserAgent(
      ParseUiScript("set Edit1 \"12 mm\"\ncheck Check1 on\nselect Units \"inch\"; select Units 1\n"
                    "key Edit1 Ctrl+R\nwait 250\nclick ButtonOK",
                    "test.ui"));
  EXPECT_EQ(f.form->ShowModal(), mrOk);
  EXPECT_EQ(f.edit->Text(), "12 mm");
  EXPECT_TRUE(f.check->Checked());
  EXPECT_EQ(f.combo->ItemIndex(), 1);
  EXPECT_EQ(f.log, "ctrl+82 ");
  EXPECT_EQ(ui_.Now(), 250);
}

TEST_F(UiTest, QuotesKeepSemicolonsAndQuotesInsideAWord) {
  ScriptForm f;
  Application().SetUserAgent(
      ParseUiScript(R"(set Edit1 "!PG; \"x\" """; check Check1 on; click ButtonOK)", "test.ui"));
  EXPECT_EQ(f.form->ShowModal(), mrOk);
  EXPECT_EQ(f.edit->Text(), R"(!PG; "x" ")");
  EXPECT_TRUE(f.check->Checked());
}

TEST_F(UiTest, AnUnknownComponentIsAnErrorNamingTheLine) {
  ScriptForm f;
  Application().SetUserAgent(ParseUiScript("check Check1 on\nclick ButtonCancel", "test.ui"));
  ::testing::internal::CaptureStderr();
  try {
    f.form->ShowModal();
    ADD_FAILURE() << "no error";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("test.ui line 2 (click ButtonCancel): no component named "
                                         "ButtonCancel on the form TForm"),
              std::string::npos)
        << e.what();
  }
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("line 2"), std::string::npos);
  EXPECT_EQ(Application().ModalLevel(), 0);
}

TEST_F(UiTest, AStepWaitsForItsComponentWhileTimersCanBringIt) {
  // A progress form closes itself on a timer; the next dialog has the button.
  auto progress = CreateForm<TForm>();
  auto* timer = new TTimer(progress.get());
  timer->SetInterval(10);
  timer->SetOnTimer([&](TObject*) { progress->Close(); });
  ScriptForm f;
  Application().SetUserAgent(ParseUiScript("click ButtonOK", "test.ui"));
  progress->ShowModal();
  EXPECT_EQ(f.form->ShowModal(), mrOk);
}

TEST_F(UiTest, ClickingADisabledButtonIsAnError) {
  ScriptForm f;
  f.ok->SetEnabled(false);
  Application().SetUserAgent(ParseUiScript("click ButtonOK", "test.ui"));
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(f.form->ShowModal(), DataError);
  ::testing::internal::GetCapturedStderr();
}

TEST_F(UiTest, TheEnvironmentScriptIsTheAgentWhenNoneIsSet) {
  ScriptForm f;
  setenv("NORV_UI_SCRIPT", "set Edit1 first;click ButtonOK", 1);
  EXPECT_EQ(f.form->ShowModal(), mrOk);
  EXPECT_EQ(f.edit->Text(), "first");
  setenv("NORV_UI_SCRIPT", "set Edit1 second", 1);  // a new text is a new script
  EXPECT_EQ(f.form->ShowModal(), mrCancel);         // then closed as the close box would
  EXPECT_EQ(f.edit->Text(), "second");
  unsetenv("NORV_UI_SCRIPT");
}

}  // namespace
}  // namespace norv::ui
