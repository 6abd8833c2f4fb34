/*
 * Drives the controls with simulated user input and checks their state and events against fixed
 * headless text metrics. Most tests build a shown form, add controls to it, attach handlers that
 * count or log, and then act either through the input functions or through setters. The two ways
 * are kept apart because they can differ: a setter may change a control without raising the event
 * that the same change by the user raises.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard/keyboard.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv::ui {
namespace {

using test::UiTest;
namespace kb = norv::keyboard;

// A shown form to put controls on (input goes only to shown forms).
struct Shown {
  // Created before the constructor body shows it, and hidden by the destructor before the pointer
  // frees it with its controls.
  std::unique_ptr<TForm> form = CreateForm<TForm>();
  Shown() { form->Show(); }
  ~Shown() { form->Hide(); }
  template <class T>
  T* Add() {
    // The form is both owner, which frees the control, and parent, which places it. The returned
    // pointer is valid only while this object lives.
    auto* c = new T(form.get());
    c->SetParent(form.get());
    return c;
  }
};

TEST_F(UiTest, HeadlessMetricsOfTheDialogFont) {
  TFont font;  // Tahoma 8 pt
  // The numbers fit 96 dots per inch: 8 * 96 / 72 is 10.67, rounded to 11, and 10 points give
  // 13.33, rounded to 13. The minus sign marks a character height, as in Windows fonts.
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Size(), 8);
  const TextMetrics& m = Metrics();
  EXPECT_EQ(m.LineHeight(font), 13);
  EXPECT_EQ(m.TextWidth(font, "OK"), 12);
  // The first two bytes are one UTF-8 character, so with the x there are two characters of 6
  // pixels each; counting bytes would give 18.
  EXPECT_EQ(m.TextWidth(font, "\xc3\xa4x"), 12);  // characters, not bytes
  EXPECT_EQ(m.SystemFontHeight(), 16);
  font.SetSize(10);
  EXPECT_EQ(font.Height(), -13);
  EXPECT_EQ(m.LineHeight(font), 15);
}

TEST_F(UiTest, AWordWrappedLabelNarrowsToItsWidestLine) {
  Shown s;
  auto* label = s.Add<TLabel>();
  label->SetBounds(20, 10, 260, 13);
  label->SetWordWrap(true);
  label->SetAlignment(TAlignment::taCenter);
  label->SetCaption("Hi");
  // Two characters of 6 pixels: the width shrinks from 260 to the text although the label is
  // centred.
  EXPECT_EQ(label->Width(), 12);
  EXPECT_EQ(label->Height(), 13);
  auto* wide = s.Add<TLabel>();
  wide->SetBounds(20, 10, 60, 13);  // ten characters a line
  wide->SetWordWrap(true);
  wide->SetCaption("one two three four");
  // "one two" has 7 characters and adding " three" would make 13, over the limit of ten. "three
  // four" has exactly ten and still fits, so the width stays 60, and two lines of 13 give a height
  // of 26.
  EXPECT_EQ(wide->Lines(), (std::vector<std::string>{"one two", "three four"}));
  EXPECT_EQ(wide->Width(), 60);
  EXPECT_EQ(wide->Height(), 26);
  auto* lines = s.Add<TLabel>();
  lines->SetCaption("a\rbcd");  // a carriage return breaks the line
  EXPECT_EQ(lines->Height(), 26);
  // The longer line, "bcd", sets the width: 3 * 6 = 18.
  EXPECT_EQ(lines->Width(), 18);
}

TEST_F(UiTest, ComboBoxSelectionFollowsItsItemsAsTheNativeBoxDoes) {
  Shown s;
  auto* combo = s.Add<TComboBox>();
  combo->Items()->Assign(std::vector<std::string>{"mm", "M", "inch"});
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  combo->SetItemIndex(7);  // outside the list: nothing selected
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetItemIndex(2);
  EXPECT_EQ(combo->Text(), "inch");
  // Inserting before the selected entry moves its index from 2 to 3, so "inch" stays selected.
  combo->Items()->Insert(0, "km");
  EXPECT_EQ(combo->ItemIndex(), 3);
  combo->Items()->Put(3, "in");  // replacing the selected entry drops the selection
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(changes, 0);  // code raises no change event
  EXPECT_TRUE(input::Select(*combo, 1));
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(changes, 1);
  // The list is now km, mm, M, in. The text is matched without regard to case and finds index 3.
  EXPECT_TRUE(input::SelectText(*combo, "IN"));
  EXPECT_EQ(combo->ItemIndex(), 3);
  // An index outside the list is refused here, whereas SetItemIndex above took 7 and cleared the
  // selection.
  EXPECT_FALSE(input::Select(*combo, 9));
}

TEST_F(UiTest, EditTypingBackspaceReadOnlyAndMaxLength) {
  Shown s;
  auto* edit = s.Add<TEdit>();
  std::vector<std::string> seen;
  // Runs once for each key that changes the text, so typing 12, deleting the 2 and typing 5 gives
  // four entries.
  edit->OnChange = [&](TObject*) { seen.push_back(edit->Text()); };
  input::TypeText(*edit, "12");
  input::PressKey(*edit, kb::VK_BACK);
  input::TypeText(*edit, "5");
  EXPECT_EQ(edit->Text(), "15");
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "12", "1", "15"}));
  // Home puts the caret before the 1, so Delete removes that and leaves "5".
  input::PressKey(*edit, kb::VK_HOME);
  input::PressKey(*edit, kb::VK_DELETE);
  EXPECT_EQ(edit->Text(), "5");
  edit->SetMaxLength(3);
  input::PressKey(*edit, kb::VK_END);
  // From "5" there is room for two more characters, so 6 and 7 are taken and 8 and 9 dropped.
  input::TypeText(*edit, "6789");
  EXPECT_EQ(edit->Text(), "567");
  edit->SetReadOnly(true);
  input::TypeText(*edit, "0");
  input::PressKey(*edit, kb::VK_BACK);
  EXPECT_EQ(edit->Text(), "567");
  // The result is true although the text stays as it was, so it does not tell whether anything
  // changed.
  EXPECT_TRUE(input::SetEditText(*edit, "x"));  // read only: nothing changes
  EXPECT_EQ(edit->Text(), "567");
}

TEST_F(UiTest, EnteringAnEditByKeyboardSelectsItsText) {
  Shown s;
  auto* first = s.Add<TEdit>();
  auto* second = s.Add<TEdit>();
  second->SetText("abc");
  first->SetFocus();
  // Tab moves to the control created next and selects all three characters there, which is why
  // typing z replaces the text instead of adding to it.
  input::PressKey(*first, kb::VK_TAB);
  EXPECT_TRUE(second->Focused());
  EXPECT_EQ(second->SelLength(), 3);
  input::TypeText(*second, "z");
  EXPECT_EQ(second->Text(), "z");
}

TEST_F(UiTest, CheckBoxesRaiseOnClickForEveryChange) {
  Shown s;
  auto* box = s.Add<TCheckBox>();
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  box->SetChecked(true);  // by code
  EXPECT_TRUE(input::Check(*box, false));
  EXPECT_TRUE(input::Check(*box, false));  // already so: no click
  EXPECT_FALSE(box->Checked());
  // One click comes from SetChecked and one from the first Check. The second Check finds the box
  // already clear and adds none.
  EXPECT_EQ(clicks, 2);
  box->SetEnabled(false);
  EXPECT_FALSE(input::Check(*box, true));
}

TEST_F(UiTest, RadioButtonsOfOneParentExcludeEachOther) {
  Shown s;
  auto* a = s.Add<TRadioButton>();
  auto* b = s.Add<TRadioButton>();
  a->SetChecked(true);
  // Both buttons have the form as parent, so checking b clears a without a call on a.
  EXPECT_TRUE(input::Check(*b, true));
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
}

TEST_F(UiTest, ListViewReportsCheckChangesWithTheItem) {
  Shown s;
  auto* view = s.Add<TListView>();
  view->SetCheckboxes(true);
  for (const char* caption : {"all", "red", "blue"}) {
    TListItem* item = view->Items()->Add();
    item->SetCaption(caption);
    item->SubItems()->Add("10");
  }
  std::vector<std::string> changes;
  // Attached after the items are filled in, and limited to ctState, so that only state changes are
  // logged.
  view->OnChange = [&](TObject*, TListItem* item, TItemChange change) {
    if (change == TItemChange::ctState) changes.push_back(item->Caption());
  };
  EXPECT_TRUE(input::CheckItem(*view, 1, true));
  // Checking an item by code raises the event as well, unlike selecting a combo box entry by code.
  view->Items()->Item(2)->SetChecked(true);
  EXPECT_EQ(changes, (std::vector<std::string>{"red", "blue"}));
  EXPECT_TRUE(input::Select(*view, 2));
  EXPECT_EQ(view->ItemIndex(), 2);
}

TEST_F(UiTest, TreeNodesCountInFlatDepthFirstOrder) {
  Shown s;
  auto* tree = s.Add<TTreeView>();
  TTreeNode* a = tree->Items()->Add(nullptr, "a");
  // Add places the new node beside the given one, while AddChild places it below. So b is a
  // sibling of a.
  TTreeNode* b = tree->Items()->Add(a, "b");
  TTreeNode* a1 = tree->Items()->AddChild(a, "a1");
  tree->Items()->AddChild(a1, "a1x");
  tree->Items()->AddChild(a, "a2");
  tree->Items()->AddChild(b, "b1");
  std::vector<std::string> texts;
  for (int i = 0; i < tree->Items()->Count(); ++i) texts.push_back(tree->Items()->Item(i)->Text());
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "a1", "a1x", "a2", "b", "b1"}));
  // b was created second but counts after everything below a: a is 0, a1 is 1, a1x is 2, a2 is 3.
  EXPECT_EQ(b->AbsoluteIndex(), 4);
}

TEST_F(UiTest, PageControlAsksBeforeTheUserChangesPages) {
  Shown s;
  auto* pages = s.Add<TPageControl>();
  // Sheets join through SetPageControl rather than the Add helper, with the form as owner. The
  // first one to join becomes the active page.
  auto* main = new TTabSheet(s.form.get());
  main->SetPageControl(pages);
  auto* layout = new TTabSheet(s.form.get());
  layout->SetPageControl(pages);
  EXPECT_EQ(pages->ActivePage(), main);
  EXPECT_FALSE(layout->Visible());
  bool allow = false;
  int changes = 0;
  // The handler's answer decides: with allow false the page stays at 0 and OnChange is not raised.
  pages->OnChanging = [&](TObject*, bool& a) { a = allow; };
  pages->OnChange = [&](TObject*) { ++changes; };
  input::Select(*pages, 1);
  EXPECT_EQ(pages->ActivePageIndex(), 0);
  allow = true;
  input::Select(*pages, 1);
  EXPECT_EQ(pages->ActivePage(), layout);
  EXPECT_TRUE(layout->Visible());
  EXPECT_EQ(changes, 1);
  pages->SetActivePageIndex(0);  // by code: no event
  EXPECT_EQ(changes, 1);
}

TEST_F(UiTest, SpeedButtonClicksOnReleaseOverIt) {
  Shown s;
  auto* button = s.Add<TSpeedButton>();
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  input::MouseDown(*button, TMouseButton::mbLeft, 5, 5);
  EXPECT_EQ(button->State(), TButtonState::bsDown);
  // Capture keeps mouse messages coming to the button once the pointer has left it, so it can
  // notice the drag and the release outside.
  EXPECT_TRUE(button->MouseCapture());
  input::MouseMove(*button, 50, 50);  // dragged off: drawn up
  EXPECT_EQ(button->State(), TButtonState::bsUp);
  input::MouseUp(*button, TMouseButton::mbLeft, 50, 50);
  EXPECT_EQ(clicks, 0);
  // Click presses and releases over the button, which counts as one click and gives up the
  // capture.
  EXPECT_TRUE(input::Click(*button));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->MouseCapture());
}

TEST_F(UiTest, MouseEnterAndLeaveFollowThePointer) {
  Shown s;
  auto* image = s.Add<TImage>();
  auto* panel = s.Add<TPanel>();
  std::vector<std::string> log;
  image->OnMouseEnter = [&](TObject*) { log.push_back("enter image"); };
  image->OnMouseLeave = [&](TObject*) { log.push_back("leave image"); };
  panel->OnMouseEnter = [&](TObject*) { log.push_back("enter panel"); };
  input::MouseMove(*image, 1, 1);
  // A move within the same control logs nothing. On moving to the panel, the image's leave comes
  // before the panel's enter.
  input::MouseMove(*image, 2, 2);
  input::MouseMove(*panel, 1, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"enter image", "leave image", "enter panel"}));
}

TEST_F(UiTest, WheelGoesToTheFocusedControlAndUpToTheForm) {
  Shown s;
  auto* edit = s.Add<TEdit>();
  auto* image = s.Add<TImage>();
  std::vector<std::string> log;
  edit->OnMouseWheel = [&](TObject*, TShiftState, int delta, Point, bool& handled) {
    log.push_back("edit " + std::to_string(delta));
    // Leaving handled false passes the wheel on to the form. The image under the pointer plays no
    // part, as the edit has the focus.
    handled = false;
  };
  s.form->OnMouseWheel = [&](TObject*, TShiftState, int delta, Point, bool& handled) {
    log.push_back("form " + std::to_string(delta));
    handled = true;
  };
  edit->SetFocus();
  input::Wheel(*image, -120);
  EXPECT_EQ(log, (std::vector<std::string>{"edit -120", "form -120"}));
}

TEST_F(UiTest, AlignedChildrenShareTheClientArea) {
  Shown s;
  s.form->SetClientWidth(771);
  s.form->SetClientHeight(596);
  auto* bottom = s.Add<TPanel>();
  bottom->SetHeight(185);
  bottom->SetAlign(TAlign::alBottom);
  auto* rest = s.Add<TPanel>();
  rest->SetAlign(TAlign::alClient);
  // The bottom panel keeps its height and takes the full width: 596 - 185 = 411 is its top. The
  // alClient panel gets what remains above.
  EXPECT_EQ(bottom->BoundsRect(), (Rect{0, 411, 771, 596}));
  EXPECT_EQ(rest->BoundsRect(), (Rect{0, 0, 771, 411}));
}

TEST_F(UiTest, ScrollBoxPositionMovesItsChildren) {
  Shown s;
  auto* box = s.Add<TScrollBox>();
  box->SetBounds(0, 0, 200, 100);
  auto* image = new TImage(s.form.get());
  image->SetParent(box);
  image->SetBounds(0, 0, 180, 400);
  box->VertScrollBar().SetPosition(1000);  // limited to the range less the page
  // The image's height of 400 sets the range. ClientHeight is asked for rather than taken as 100,
  // since a border may make it smaller.
  EXPECT_EQ(box->VertScrollBar().Position(), 400 - box->ClientHeight());
  // The child's Top is the negated scroll position, so code that reads Top sees the scrolled
  // place.
  EXPECT_EQ(image->Top(), -(400 - box->ClientHeight()));
  box->VertScrollBar().SetPosition(0);
  EXPECT_EQ(image->Top(), 0);
}

TEST_F(UiTest, ProgressBarStaysInItsRange) {
  Shown s;
  auto* bar = s.Add<TProgressBar>();
  bar->SetPosition(150);
  // Values outside the default range of 0 to 100 are limited to its ends. StepIt then adds the
  // default step of 10.
  EXPECT_EQ(bar->Position(), 100);
  bar->SetPosition(-3);
  EXPECT_EQ(bar->Position(), 0);
  bar->StepIt();
  EXPECT_EQ(bar->Position(), 10);
}

TEST_F(UiTest, ControlsBelowAModalFormTakeNoInput) {
  Shown s;
  auto* button = s.Add<TButton>();
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  auto dialog = CreateForm<TForm>();
  // Must be set up before ShowModal, which returns only after the dialog closes. The callback runs
  // while the dialog is open and closes it, or the test would not go on.
  ui_.Then([&](TCustomForm& top) {
    EXPECT_FALSE(input::Click(*button));
    top.Close();
  });
  dialog->ShowModal();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(input::Click(*button));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, FileDialogsTakeTheAgentsAnswer) {
  TComponent owner(nullptr);
  auto* save = new TSaveDialog(&owner);
  // Queues a single answer, which the first Execute uses up.
  ui_.Agent().Answer({UserAnswer::Kind::Text, "/tmp/out.plt"});
  EXPECT_TRUE(save->Execute());
  EXPECT_EQ(save->FileName(), "/tmp/out.plt");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(save->Execute());  // no answer left: cancelled, and said so
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("cancelled"), std::string::npos);
}

}  // namespace
}  // namespace norv::ui
