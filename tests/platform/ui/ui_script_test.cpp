/*
 * Parses UI scripts and runs them as the user agent against forms on a virtual clock.
 * ParseUiScript reports bad syntax at once with a DataError; SetUserAgent installs the result, and
 * a following ShowModal lets it act on the form on top. The agent keeps its place between
 * ShowModal calls, so one script can serve several dialogs in turn. A step that can't be carried
 * out throws out of ShowModal and is also printed to standard error, which is why those tests
 * capture it.
 */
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

// Returns the message of the parse error, or "no error" if the script parses, so a missing error
// shows up as an ordinary mismatch. The capture is ended on both paths because Google Test allows
// one capture of a stream at a time.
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
  // Blank lines count towards the line number, and the step is quoted without its indentation.
  EXPECT_EQ(ErrorOf("click A\n\n  frobnicate X"),
            "test.ui line 3 (frobnicate X): unknown action frobnicate");
  EXPECT_EQ(ErrorOf("# comment\nclick"), "test.ui line 2 (click): expected: click NAME");
  EXPECT_EQ(ErrorOf("key form Hyper+Q"), "test.ui line 1 (key form Hyper+Q): unknown key Hyper+Q");
  EXPECT_EQ(ErrorOf("wait soon"),
            "test.ui line 1 (wait soon): MS must be a whole number of milliseconds");
  // Well formed but above the limit, so it gets a different message from "wait soon", which is no
  // number at all.
  EXPECT_EQ(ErrorOf("wait 99999999999999"),
            "test.ui line 1 (wait 99999999999999): MS must be at most 3600000 (an hour)");
  EXPECT_EQ(ErrorOf("answer maybe"),
            "test.ui line 1 (answer maybe): expected yes, no, ok or a text in quotes");
  // The line can't be split into steps while a quote is open, so the message gives the line number
  // without quoting a step.
  EXPECT_EQ(ErrorOf("set Edit1 \"open"), "test.ui line 1: a quote is not closed");
  EXPECT_EQ(ErrorOf("check Box1 sideways"),
            "test.ui line 1 (check Box1 sideways): expected on or off");
  EXPECT_EQ(
      ErrorOf("click A; click B; mouse C down 1"),
      "test.ui line 1 (mouse C down 1): expected: mouse NAME down|move|up X Y [left|right|middle]");
}

// A form with one of each control the script acts on.
struct ScriptForm {
  // Declared first because Add uses it while the other members are being initialized.
  std::unique_ptr<TForm> form = CreateForm<TForm>();
  TEdit* edit = Add<TEdit>("Edit1");
  TCheckBox* check = Add<TCheckBox>("Check1");
  TComboBox* combo = Add<TComboBox>("Units");
  TButton* ok = Add<TButton>("ButtonOK");
  std::string log;

  ScriptForm() {
    combo->Items()->Assign(std::vector<std::string>{"mm", "M", "inch"});
    ok->SetModalResult(mrOk);
    // Needed for the form's OnKeyDown to see a key that the script sends to Edit1.
    form->SetKeyPreview(true);
    form->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
      if (shift & ssCtrl) log += "ctrl+" + std::to_string(key) + " ";
    };
  }
  // Creates a control owned by the form and placed on it, with the name a script finds it by. The
  // order of the calls gives the tab order: Edit1 is 0, Check1 is 1, Units is 2.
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
  // The first select picks "inch" by its text, index 2; the second picks by number, counted from
  // 0, and leaves "M".
  EXPECT_EQ(f.combo->ItemIndex(), 1);
  // The key is logged as its virtual-key code, which for a letter is the code of the capital: R is
  // 82.
  EXPECT_EQ(f.log, "ctrl+82 ");
  // The wait moves the virtual clock, and no other step of this script does.
  EXPECT_EQ(ui_.Now(), 250);
}

TEST_F(UiTest, QuotesKeepSemicolonsAndQuotesInsideAWord) {
  ScriptForm f;
  // A semicolon within quotes does not end the step. A quote inside the word can be written with a
  // backslash or doubled, so the three quotes at the end of the word are one literal quote and the
  // closing one.
  Application().SetUserAgent(
      ParseUiScript(R"(set Edit1 "!PG; \"x\" """; check Check1 on; click ButtonOK)", "test.ui"));
  EXPECT_EQ(f.form->ShowModal(), mrOk);
  EXPECT_EQ(f.edit->Text(), R"(!PG; "x" ")");
  EXPECT_TRUE(f.check->Checked());
}

TEST_F(UiTest, ListPrintsWhatAScriptCanNameOnTheFormOnTop) {
  ScriptForm f;
  f.form->SetCaption("Units");
  f.edit->SetText("12 \"mm\"");
  f.check->SetEnabled(false);
  Application().SetUserAgent(ParseUiScript("select Units 2; list; click ButtonOK", "test.ui"));
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(f.form->ShowModal(), mrOk);
  const std::string listed = ::testing::internal::GetCapturedStdout();
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // form's own line comes first.
  EXPECT_EQ(listed.rfind("form (unnamed) (TForm) \"Units\"\n", 0), 0u) << listed;
  // Quotes inside a value are doubled in the listing, one of the forms the script parser accepts.
  EXPECT_NE(listed.find("  Edit1 (TEdit) Text=\"12 \"\"mm\"\"\" tab=0\n"), std::string::npos)
      << listed;
  EXPECT_NE(listed.find("  Check1 (TCheckBox) Caption=\"\" Checked=off tab=1 disabled\n"),
            std::string::npos)
      << listed;
  EXPECT_NE(listed.find("  Units (TComboBox) Text=\"inch\" ItemIndex=2 Items=[\"mm\", \"M\", "
                        "\"inch\"] tab=2\n"),
            std::string::npos)
      << listed;
  EXPECT_NE(listed.find("  ButtonOK (TButton)"), std::string::npos) << listed;
}

TEST_F(UiTest, AnUnknownComponentIsAnErrorNamingTheLine) {
  ScriptForm f;
  Application().SetUserAgent(ParseUiScript("check Check1 on\nclick ButtonCancel", "test.ui"));
  ::testing::internal::CaptureStderr();
  try {
    f.form->ShowModal();
    // Reached only if ShowModal returns normally; without it the test would pass when no error is
    // thrown.
    ADD_FAILURE() << "no error";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("test.ui line 2 (click ButtonCancel): no component named "
                                         "ButtonCancel on the form TForm"),
              std::string::npos)
        << e.what();
  }
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("line 2"), std::string::npos);
  // The exception left through the modal loop, which must have restored its level on the way.
  EXPECT_EQ(Application().ModalLevel(), 0);
}

TEST_F(UiTest, AStepWaitsForItsComponentWhileTimersCanBringIt) {
  // A progress form closes itself on a timer; the next dialog has the button.
  auto progress = CreateForm<TForm>();
  auto* timer = new TTimer(progress.get());
  timer->SetInterval(10);
  // While this timer is pending, something can still change, so the step for the missing ButtonOK
  // waits instead of failing. After 10 ms the form closes and the step is carried out on the next
  // one.
  timer->SetOnTimer([&](TObject*) { progress->Close(); });
  ScriptForm f;
  Application().SetUserAgent(ParseUiScript("click ButtonOK", "test.ui"));
  progress->ShowModal();
  EXPECT_EQ(f.form->ShowModal(), mrOk);
}

TEST_F(UiTest, ClickingADisabledButtonIsAnError) {
  ScriptForm f;
  // No timer is running that could enable the button later, so the click fails instead of waiting.
  f.ok->SetEnabled(false);
  Application().SetUserAgent(ParseUiScript("click ButtonOK", "test.ui"));
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(f.form->ShowModal(), DataError);
  ::testing::internal::GetCapturedStderr();
}

// A dialog that takes answers, as a message box (OK), a question (Yes, No)
// or an input box (an edit and OK).
class TAskFm : public TForm {
  NORV_UI_CLASS(TAskFm)

 public:
  // The kind decides what exists: a question has btnOK with mrYes and btnNo, an input box has an
  // edit and btnOK with mrOk, a message has btnOK alone. The members that are not created stay
  // null, and ApplyAnswer relies on that.
  TAskFm(TComponent* owner, TAnswerKind kind, std::string text) : TForm(owner), kind_(kind) {
    SetCaption("Plot");
    text_ = std::move(text);
    ok_ = AddButton("btnOK", kind == TAnswerKind::Question ? mrYes : mrOk);
    if (kind == TAnswerKind::Question) no_ = AddButton("btnNo", mrNo);
    if (kind == TAnswerKind::Input) {
      edit_ = new TEdit(this);
      edit_->SetName("edtInput");
      edit_->SetParent(this);
    }
  }
  // A kind other than that of a plain form makes the agent treat this as a dialog that wants an
  // answer; AnswerText supplies the wording quoted in its errors.
  TAnswerKind AnswerKind() const override { return kind_; }
  std::string AnswerText() const override { return text_; }
  // Turns an answer into a click on the matching button. Returns false when the answer does not
  // fit this kind of dialog or the click is not accepted, for instance yes on a message or a text
  // on a question.
  bool ApplyAnswer(const UserAnswer& answer) override {
    TButton* button = nullptr;
    switch (answer.kind) {
      case UserAnswer::Kind::Yes:
        button = kind_ == TAnswerKind::Question ? ok_ : nullptr;
        break;
      case UserAnswer::Kind::No:
        // Null unless this is a question, so no is refused elsewhere without a check of the kind.
        button = no_;
        break;
      case UserAnswer::Kind::Ok:
        // A question must be told yes or no, so a plain ok is refused although btnOK exists.
        button = kind_ == TAnswerKind::Question ? nullptr : ok_;
        break;
      case UserAnswer::Kind::Text:
        if (edit_ == nullptr) return false;
        // The text goes in before the click, because the click closes the dialog.
        input::SetEditText(*edit_, answer.text);
        button = ok_;
        break;
    }
    // The null check comes first and keeps a refused answer from being dereferenced.
    return button != nullptr && input::Click(*button);
  }
  TEdit* edit_ = nullptr;

 private:
  TButton* AddButton(const char* name, TModalResult result) {
    auto* b = new TButton(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetModalResult(result);
    return b;
  }
  TAnswerKind kind_;
  std::string text_;
  TButton* ok_ = nullptr;
  TButton* no_ = nullptr;
};
// Completes NORV_UI_CLASS in the class body; the expected errors further down contain this class
// name.
NORV_UI_DEFINE_CLASS(TAskFm, TForm)

TEST_F(UiTest, AMessageTheScriptDoesNotAddressIsAcknowledgedAndTheLineRunsBelow) {
  ScriptForm f;
  // Neither step names a control of the message, so the agent clicks the message's OK without
  // using up a step. The script then starts with Edit1 on the form below.
  Application().SetUserAgent(ParseUiScript("set Edit1 after; click ButtonOK", "test.ui"));
  auto message = CreateForm<TAskFm>(TAnswerKind::Message, "Lost object not in curves: 2");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(message->ShowModal(), mrOk);  // OK, not Escape
  EXPECT_EQ(f.form->ShowModal(), mrOk);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(f.edit->Text(), "after");
}

TEST_F(UiTest, AMessageIsAddressedByALineNamingItsControlOrByAnswerOk) {
  auto first = CreateForm<TAskFm>(TAnswerKind::Message, "first");
  auto second = CreateForm<TAskFm>(TAnswerKind::Message, "second");
  auto third = CreateForm<TAskFm>(TAnswerKind::Message, "third");
  auto input = CreateForm<TAskFm>(TAnswerKind::Input, "Name");
  ScriptForm f;
  int clicks = 0;
  // Counts clicks to show that the script's own line pressed this button once, with no automatic
  // OK besides.
  static_cast<TButton*>(first->FindComponent("btnOK"))->OnClick = [&](TObject*) { ++clicks; };
  // The text answer waits past the third message for its own dialog.
  Application().SetUserAgent(
      ParseUiScript("click btnOK; answer ok; answer \"later\"; click ButtonOK", "test.ui"));
  EXPECT_EQ(first->ShowModal(), mrOk);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(second->ShowModal(), mrOk);
  EXPECT_EQ(third->ShowModal(), mrOk);
  EXPECT_EQ(input->ShowModal(), mrOk);
  EXPECT_EQ(input->edit_->Text(), "later");
  EXPECT_EQ(f.form->ShowModal(), mrOk);
}

TEST_F(UiTest, AnAcknowledgedCountdownMessageWaitsOutItsTimer) {
  // The countdown refuses to close, or keeps its OK off, for three seconds.
  for (const bool ok_off : {false, true}) {
    SCOPED_TRACE(ok_off ? "OK off" : "close refused");
    ScriptForm f;
    auto message = CreateForm<TAskFm>(TAnswerKind::Message, "Wait");
    auto* ok = static_cast<TButton*>(message->FindComponent("btnOK"));
    bool ready = false;
    // The two rounds block the OK in different ways: either the button works but OnCloseQuery
    // refuses, or the button itself is disabled until the third tick.
    ok->SetEnabled(!ok_off);
    auto* timer = new TTimer(message.get());
    timer->SetInterval(1000);
    int ticks = 0;
    timer->SetOnTimer([&](TObject*) {
      // True from the third tick on, so at 1000 ms per tick the message can first close 3000 ms
      // after the start.
      ready = ++ticks >= 3;
      ok->SetEnabled(ready || !ok_off);
    });
    message->OnCloseQuery = [&](TObject*, bool& can_close) { can_close = ready; };
    // The clock keeps running from the first round into the second, so the time is measured as a
    // difference.
    const int64_t start = ui_.Now();
    Application().SetUserAgent(ParseUiScript("click ButtonOK", "test.ui"));
    EXPECT_EQ(message->ShowModal(), mrOk);
    EXPECT_EQ(ui_.Now() - start, 3000);  // from tick to tick, not a spin
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(f.form->ShowModal(), mrOk);
  }
}

TEST_F(UiTest, AQuestionOrInputWithoutItsAnswerStopsTheRunWithOneMessage) {
  struct Case {
    TAnswerKind kind;
    std::string text;
    std::string script;
    std::string error;
  };
  // The three cases are a question with no answer, an input box with no answer, and an answer of
  // the wrong kind. The second shows that a comment line is counted, the third that a carriage
  // return in the dialog's text is printed as a space.
  const std::vector<Case> cases = {
      {TAnswerKind::Question, "Continue?", "click ButtonOK",
       "test.ui line 1 (click ButtonOK) cannot run while the question \"Continue?\" of the "
       "dialog \"Plot\" (TAskFm) waits for an answer; give it one first with answer yes or "
       "answer no"},
      {TAnswerKind::Input, "Enter profile name", "# name\nset Edit1 x",
       "test.ui line 2 (set Edit1 x) cannot run while the input box \"Enter profile name\" of "
       "the dialog \"Plot\" (TAskFm) waits for an answer; give it one first with answer "
       "\"TEXT\""},
      {TAnswerKind::Question, "Objects shifted!\rContinue?", "answer \"out.plt\"",
       "the answer \"out.plt\" of test.ui line 1 (answer \"out.plt\") does not fit the question "
       "\"Objects shifted! Continue?\" of the dialog \"Plot\" (TAskFm); it takes answer yes or "
       "answer no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Each case installs a new agent, since one that has failed does nothing more.
    Application().SetUserAgent(ParseUiScript(c.script, "test.ui"));
    auto asking = CreateForm<TAskFm>(c.kind, c.text);
    ::testing::internal::CaptureStderr();
    try {
      asking->ShowModal();
      ADD_FAILURE() << "no error";
    } catch (const UserAgentError& e) {
      EXPECT_EQ(e.what(), c.error);
    }
    // The agent acts no more: the next form closes as Escape would, silently.
    ScriptForm f;
    EXPECT_EQ(f.form->ShowModal(), mrCancel);
    // The capture spans both ShowModal calls, so equality shows that the error was printed once
    // and that the second form added nothing.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "norv: " + c.error + "\n");
    EXPECT_TRUE(Application().UserAgentFailed());
    EXPECT_EQ(Application().ModalLevel(), 0);
  }
}

TEST_F(UiTest, TheEnvironmentScriptIsTheAgentWhenNoneIsSet) {
  ScriptForm f;
  // The last argument lets setenv replace an existing value. No agent is set in this test, so
  // ShowModal takes its script from here.
  setenv("NORV_UI_SCRIPT", "set Edit1 first;click ButtonOK", 1);
  EXPECT_EQ(f.form->ShowModal(), mrOk);
  EXPECT_EQ(f.edit->Text(), "first");
  setenv("NORV_UI_SCRIPT", "set Edit1 second", 1);  // a new text is a new script
  EXPECT_EQ(f.form->ShowModal(), mrCancel);         // then closed as the close box would
  EXPECT_EQ(f.edit->Text(), "second");
  // The variable belongs to the whole process; left in place, it would drive later tests that set
  // no agent.
  unsetenv("NORV_UI_SCRIPT");
}

}  // namespace
}  // namespace norv::ui
