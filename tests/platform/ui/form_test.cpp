/*
 * Takes forms through showing, focus, keys, close queries, nesting and destruction with a headless
 * backend. Each step queued with Then receives the form on top when it runs, so the steps must be
 * in place before ShowModal blocks. The shared dialog writes its events to a log, and the tests
 * compare that log to pin the order of events as well as the modal result. Modeless forms need no
 * steps, as Show returns at once.
 */
#include "platform/ui/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/keyboard/keyboard.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv::ui {
namespace {

using test::Named;
using test::UiTest;
namespace kb = norv::keyboard;

// A small dialog: an edit, a check box, OK and Cancel buttons; it logs its events.
struct LoggedDialog {
  // Comes first because the controls below are created with it as owner. It is also destroyed
  // last, after log, so no handler that writes to the log may run while the form is being freed.
  std::unique_ptr<TForm> form = CreateForm<TForm>();
  std::vector<std::string> log;
  TEdit* edit = new TEdit(form.get());
  TCheckBox* check = new TCheckBox(form.get());
  TButton* ok = new TButton(form.get());
  TButton* cancel = new TButton(form.get());

  LoggedDialog() {
    edit->SetName("Edit1");
    check->SetName("Check1");
    ok->SetName("ButtonOK");
    ok->SetModalResult(mrOk);
    cancel->SetName("ButtonCancel");
    cancel->SetModalResult(mrCancel);
    // The controls are parented in the order they were created, which the tests rely on: Edit1
    // gets the focus first and Tab goes on to Check1.
    for (TControl* c : std::initializer_list<TControl*>{edit, check, ok, cancel})
      c->SetParent(form.get());
    form->OnShow = [this](TObject*) { log.push_back("show"); };
    form->OnActivate = [this](TObject*) { log.push_back("activate"); };
    form->OnDeactivate = [this](TObject*) { log.push_back("deactivate"); };
    form->OnClose = [this](TObject*, TCloseAction&) { log.push_back("close"); };
    edit->OnEnter = [this](TObject*) { log.push_back("enter Edit1"); };
    edit->OnExit = [this](TObject*) { log.push_back("exit Edit1"); };
    check->OnEnter = [this](TObject*) { log.push_back("enter Check1"); };
  }
};

TEST_F(UiTest, ShowModalReturnsTheResultOfTheButtonClicked) {
  LoggedDialog d;
  ui_.Then([](TCustomForm& top) { input::Click(Named<TButton>(top, "ButtonOK")); });
  EXPECT_EQ(d.form->ShowModal(), mrOk);
  EXPECT_FALSE(d.form->Visible());
  // Shown, then activated with the first tab stop focused; the click moves
  // the focus to the button; closed once, then hidden.
  EXPECT_EQ(d.log, (std::vector<std::string>{"show", "enter Edit1", "activate", "exit Edit1",
                                             "close", "deactivate"}));
}

TEST_F(UiTest, ACloseQueryCanRefuseUntilItAllows) {
  LoggedDialog d;
  bool allow = false;
  int asked = 0;
  // Asked once for each attempt to close: the OK click is refused, the Cancel click is allowed, so
  // the count ends at 2.
  d.form->OnCloseQuery = [&](TObject*, bool& can_close) {
    ++asked;
    can_close = allow;
  };
  ui_.Then([](TCustomForm& top) { input::Click(Named<TButton>(top, "ButtonOK")); })
      .Then([&](TCustomForm& top) {
        EXPECT_TRUE(top.Visible());
        EXPECT_EQ(top.ModalResult(), mrNone);  // the refused result is taken back
        allow = true;
        // A different button from the first click, so that mrCancel below can't be a leftover of
        // the refused mrOk.
        input::Click(Named<TButton>(top, "ButtonCancel"));
      });
  EXPECT_EQ(d.form->ShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);
}

TEST_F(UiTest, KeyPreviewShowsKeysToTheFormFirst) {
  LoggedDialog d;
  d.form->SetKeyPreview(true);
  std::string seen;
  // The key is passed by reference and the form sees it before the edit. Setting it to 0 swallows
  // it: x appears under form but not under edit, and the text becomes "ab".
  d.form->OnKeyPress = [&](TObject*, Char& key) {
    seen += "form:" + CharToUtf8(key) + " ";
    if (key == U'x') key = 0;  // the form eats x
    // Close on a modal form ends it with mrCancel. The key is not cleared here, so the edit still
    // receives the Escape, the last entry in seen.
    if (key == 27) d.form->Close();
  };
  d.edit->OnKeyPress = [&](TObject*, Char& key) { seen += "edit:" + CharToUtf8(key) + " "; };
  ui_.Then([](TCustomForm& top) { input::TypeText(Named<TEdit>(top, "Edit1"), "axb"); })
      .Then([](TCustomForm& top) { input::PressKey(top, kb::VK_ESCAPE); });
  EXPECT_EQ(d.form->ShowModal(), mrCancel);
  EXPECT_EQ(d.edit->Text(), "ab");
  EXPECT_EQ(seen, "form:a edit:a form:x form:b edit:b form:\x1b edit:\x1b ");
}

TEST_F(UiTest, TabMovesTheFocusAndEnterClicksTheDefaultButton) {
  LoggedDialog d;
  // Lets Return click OK although the check box has the focus at that moment.
  d.ok->SetDefault(true);
  ui_.Then([](TCustomForm& top) { input::PressKey(top, kb::VK_TAB); }).Then([&](TCustomForm& top) {
    EXPECT_TRUE(d.check->Focused());
    input::PressKey(top, kb::VK_SPACE);  // space toggles the focused check box
    EXPECT_TRUE(d.check->Checked());
    input::PressKey(top, kb::VK_RETURN);
  });
  EXPECT_EQ(d.form->ShowModal(), mrOk);
  // Entries 0 to 2 are "show", "enter Edit1" and "activate" from the opening, so the Tab key's own
  // events start at 3.
  EXPECT_EQ(d.log[3], "exit Edit1");
  EXPECT_EQ(d.log[4], "enter Check1");
}

TEST_F(UiTest, EscapeClicksTheCancelButtonWithoutReachingTheControl) {
  LoggedDialog d;
  d.cancel->SetCancel(true);
  // Closing a form by other means gives mrCancel, so mrAbort proves that the Cancel button itself
  // was clicked.
  d.cancel->SetModalResult(mrAbort);
  bool edit_saw_escape = false;
  d.edit->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
    if (key == kb::VK_ESCAPE) edit_saw_escape = true;
  };
  ui_.Then([](TCustomForm& top) { input::PressKey(top, kb::VK_ESCAPE); });
  EXPECT_EQ(d.form->ShowModal(), mrAbort);
  EXPECT_FALSE(edit_saw_escape);
}

TEST_F(UiTest, ModalLoopsNestAndTheOuterFormIsActivatedAgain) {
  LoggedDialog outer;
  LoggedDialog inner;
  TModalResult inner_result = mrNone;
  // The inner loop runs inside the outer button's click handler. The outer step does not finish
  // until the inner form closes, and the second queued step therefore runs at modal level 2.
  outer.ok->OnClick = [&](TObject*) { inner_result = inner.form->ShowModal(); };
  // Without this the button's mrOk would close the outer form as soon as the inner one returned.
  outer.ok->SetModalResult(mrNone);
  ui_.Then([](TCustomForm& top) { input::Click(Named<TButton>(top, "ButtonOK")); })
      .Then([&](TCustomForm& top) {
        EXPECT_EQ(&top, inner.form.get());
        EXPECT_EQ(Application().ModalLevel(), 2);
        input::Click(Named<TButton>(top, "ButtonOK"));
      })
      .Then([&](TCustomForm& top) {
        EXPECT_EQ(&top, outer.form.get());
        input::Click(Named<TButton>(top, "ButtonCancel"));
      });
  EXPECT_EQ(outer.form->ShowModal(), mrCancel);
  EXPECT_EQ(inner_result, mrOk);
  // Once when the outer form is shown and once when the inner form gives the activation back.
  EXPECT_EQ(std::count(outer.log.begin(), outer.log.end(), "activate"), 2);
}

TEST_F(UiTest, WithoutAgentTheHeadlessLoopClosesAsEscapeThenAsTheCloseBox) {
  LoggedDialog d;
  EXPECT_EQ(d.form->ShowModal(), mrCancel);  // no key handler: the close box closes it
  LoggedDialog e;
  // With key preview the form sees the Escape that the idle loop sends. Its handler sets mrNo, so
  // the close box is not tried and one Escape is enough.
  e.form->SetKeyPreview(true);
  int escapes = 0;
  e.form->OnKeyPress = [&](TObject*, Char& key) {
    if (key == 27) {
      ++escapes;
      e.form->SetModalResult(mrNo);
    }
  };
  EXPECT_EQ(e.form->ShowModal(), mrNo);
  EXPECT_EQ(escapes, 1);
}

TEST_F(UiTest, AFormThatNeverClosesIsAnErrorNotAHang) {
  LoggedDialog d;
  // Each attempt to close is refused and no timer is pending that could change this, so ShowModal
  // throws. It must still hide the form and restore the modal level on the way out.
  d.form->OnCloseQuery = [](TObject*, bool& can_close) { can_close = false; };
  EXPECT_THROW(d.form->ShowModal(), PlatformError);
  EXPECT_FALSE(d.form->Visible());
  EXPECT_EQ(Application().ModalLevel(), 0);
}

TEST_F(UiTest, ModelessFormsCloseByTheirCloseAction) {
  auto* form = new TForm(nullptr);  // frees itself
  // With caFree the form is hidden at once but deleted later, when messages are processed. That is
  // why Visible may still be read right after Close.
  form->OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caFree; };
  // Kept by value because the pointer dangles once the form is freed; the loop below compares
  // serials, not addresses.
  const uint64_t serial = form->Serial();
  form->Show();
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(Application().TopForm(), form);
  form->Close();
  EXPECT_FALSE(form->Visible());
  Application().ProcessMessages();
  bool still_there = false;
  for (TCustomForm* f : Application().Forms()) still_there = still_there || f->Serial() == serial;
  EXPECT_FALSE(still_there);
}

TEST_F(UiTest, ShowModalOnAVisibleFormIsRefused) {
  auto form = CreateForm<TForm>();
  form->Show();
  EXPECT_THROW(form->ShowModal(), PlatformError);
  form->Hide();
}

TEST_F(UiTest, ClientSizeStaysExactAcrossBorderStyles) {
  auto form = CreateForm<TForm>();
  form->SetBorderStyle(TFormBorderStyle::bsSingle);
  form->SetClientWidth(300);
  form->SetClientHeight(35);
  // A new border changes the outer frame, so the outer size has to adapt for the client area to
  // stay 300 by 35.
  form->SetBorderStyle(TFormBorderStyle::bsToolWindow);
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(form->ClientHeight(), 35);
  form->SetPosition(TPosition::poScreenCenter);
  form->Show();
  // Centred by the outer width, borders included, with integer division.
  EXPECT_EQ(form->Left(), (Screen().width - form->Width()) / 2);
  form->Hide();
}

TEST_F(UiTest, CreateFormRunsOnCreateAfterTheConstructor) {
  struct TCreated : TForm {
    explicit TCreated(TComponent* owner) : TForm(owner) {
      label = new TLabel(this);
      // Assigned in the constructor's body, so it can only run if CreateForm calls it once
      // construction is complete; by then label is set.
      OnCreate = [this](TObject*) { created_with_label = label != nullptr; };
    }
    TLabel* label = nullptr;
    bool created_with_label = false;
  };
  // (A test-local class: its ClassName is not asked for.)
  auto form = CreateForm<TCreated>();
  EXPECT_TRUE(form->created_with_label);
}

}  // namespace
}  // namespace norv::ui

namespace norv::ui {
namespace {

using test::UiTest;

TEST_F(UiTest, FreeingAShownFormRunsNoneOfItsHandlers) {
  auto form = CreateForm<TForm>();
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  int calls = 0;
  form->OnHide = [&](TObject*) { ++calls; };
  form->OnDeactivate = [&](TObject*) { ++calls; };
  form->Show();
  // Set after Show, when the edit already has the focus, so that freeing the form is the one event
  // that could call it.
  edit->OnExit = [&](TObject*) { ++calls; };
  // Destroys the form while it is visible and active. Hide, deactivate and exit handlers must all
  // stay silent, and the application must drop the form as its top one.
  form.reset();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Application().TopForm(), nullptr);
}

}  // namespace
}  // namespace norv::ui
