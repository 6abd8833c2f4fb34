/*
 * Checks translation by the text itself: a trimmed text is the key in the [Language] section of
 * Language.ini. LoadLanguageFile reads the entries into state shared by later calls, TranslateText
 * looks up one text, and TranslateFormWithTitle and TranslateComponentTree apply the lookup to a
 * form and what is reachable from it. The file therefore has to be written before the load, and
 * the fixture frees the entries after each test.
 */
#include "module/translate/translate.h"

#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv {

class TWeedingTestFm : public ui::TForm {
  NORV_UI_CLASS(TWeedingTestFm)

 public:
  explicit TWeedingTestFm(ui::TComponent* owner) : ui::TForm(owner) { SetCaption("Norv 6"); }
};
NORV_UI_DEFINE_CLASS(TWeedingTestFm, ui::TForm)

class TDerivedWeedingFm : public TWeedingTestFm {
  NORV_UI_CLASS(TDerivedWeedingFm)

 public:
  using TWeedingTestFm::TWeedingTestFm;
};
NORV_UI_DEFINE_CLASS(TDerivedWeedingFm, TWeedingTestFm)

namespace {

using test::UiRunFolderTest;

class LanguageTest : public UiRunFolderTest {
 protected:
  void UseLanguageFile(const std::string& content) {
    // Writing comes first because lookups use the loaded entries and do not go back to the file.
    run_folder_.Write("Norv6/ini/Language.ini", content);
    LoadLanguageFile();
  }
  // Runs even when a test stops early, so one test's entries cannot leak into the next.
  ~LanguageTest() override { FreeLanguageFile(); }
};

TEST_F(LanguageTest, TranslateTextLooksUpTheTrimmedText) {
  EXPECT_EQ(TranslateText("  Apply  "), "Apply");  // no file
  UseLanguageFile("[Language]\nApply=Anwenden\nLines was applied=Linien angewendet\n");
  EXPECT_EQ(TranslateText("  Apply  "), "Anwenden");
  EXPECT_EQ(TranslateText("\t\r\nLines was applied\n"), "Linien angewendet");
  // Only the whole text counts as a key: the entry for "Apply" does not change a longer text that
  // begins with it.
  EXPECT_EQ(TranslateText("Apply lines"), "Apply lines");
  // Text made only of blanks is trimmed to nothing and comes back empty.
  EXPECT_EQ(TranslateText("  "), "");
  // The file is read once: later edits wait for the next load.
  run_folder_.Write("Norv6/ini/Language.ini", "[Language]\nApply=Neu\n");
  EXPECT_EQ(TranslateText("Apply"), "Anwenden");
}

TEST_F(LanguageTest, TranslateFormWithTitleTranslatesEveryPublishedText) {
  UseLanguageFile(
      "[Language]\nWeeding lines=Entgitterlinien\nAuto lines=Autolinien\nDraw bound box=Rahmen\n"
      "Horizontal=Waagrecht\nmm=Millimeter\nroot=Wurzel\nrow=Zeile\nThe gap=Der Abstand\n"
      "Apply=Anwenden\n");
  auto form = ui::CreateForm<TWeedingTestFm>();
  auto* group = new ui::TGroupBox(form.get());
  group->SetName("Apply");  // names are never translated
  group->SetParent(form.get());
  group->SetCaption("Auto lines");
  auto* box = new ui::TCheckBox(form.get());
  box->SetParent(group);
  box->SetCaption("Draw bound box");
  box->SetHint("The gap");
  auto* combo = new ui::TComboBox(form.get());
  combo->SetParent(group);
  // Only "Horizontal" has an entry; the other two must come back unchanged, and the selection must
  // stay on index 1.
  combo->Items()->Assign(std::vector<std::string>{"No", "Horizontal", "Vertical"});
  combo->SetItemIndex(1);
  auto* tree = new ui::TTreeView(form.get());
  tree->SetParent(form.get());
  tree->Items()->Add(nullptr, "root");
  auto* view = new ui::TListView(form.get());
  view->SetParent(form.get());
  view->Items()->Add()->SetCaption("row");
  // Owned below a control: reached through what the control owns.
  auto* holder = new ui::TPanel(form.get());
  // The label has the panel as owner and gets no parent, so a walk over child controls alone would
  // miss it.
  auto* nested = new ui::TLabel(holder);
  nested->SetCaption("Apply");

  TranslateFormWithTitle(*form, "Weeding lines", 0);
  // The title is translated first and then appended to the form's own caption after " - ".
  EXPECT_EQ(form->Caption(), "Norv 6 - Entgitterlinien");
  EXPECT_EQ(group->Caption(), "Autolinien");
  EXPECT_EQ(group->Name(), "Apply");
  EXPECT_EQ(box->Caption(), "Rahmen");
  EXPECT_EQ(box->Hint(), "Der Abstand");
  EXPECT_EQ(combo->Items()->Items(), (std::vector<std::string>{"No", "Waagrecht", "Vertical"}));
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(tree->Items()->Item(0)->Text(), "Wurzel");
  // List rows are translated here, whereas TranslateFormByCode leaves them as they are.
  EXPECT_EQ(view->Items()->Item(0)->Caption(), "Zeile");
  EXPECT_EQ(nested->Caption(), "Anwenden");
  EXPECT_TRUE(std::filesystem::is_directory(run_folder_.Home() / "Norv6" / "ini"));
}

// The title is not appended when the form's class descends from another form class. Its components
// are still translated, unlike with TranslateFormByCode.
TEST_F(LanguageTest, ADerivedFormKeepsItsCaptionButItsComponentsAreTranslated) {
  UseLanguageFile("[Language]\nWeeding lines=Entgitterlinien\nClose=Schliessen\n");
  auto form = ui::CreateForm<TDerivedWeedingFm>();
  auto* button = new ui::TButton(form.get());
  button->SetParent(form.get());
  button->SetCaption("Close");
  TranslateFormWithTitle(*form, "Weeding lines", 0);
  EXPECT_EQ(form->Caption(), "Norv 6");
  EXPECT_EQ(button->Caption(), "Schliessen");
}

TEST_F(LanguageTest, EveryObjectIsTranslatedOnceEvenWhenReachedTwice) {
  // The entries form a chain, so a second visit shows up: A becomes B once, and would become C if
  // the object were translated again.
  UseLanguageFile("[Language]\nA=B\nB=C\n");
  auto form = ui::CreateForm<TWeedingTestFm>();
  auto* menu = new ui::TPopupMenu(form.get());
  auto* item = new ui::TMenuItem(form.get());
  item->SetCaption("A");
  menu->Items()->Add(item);
  auto* label = new ui::TLabel(form.get());
  label->SetCaption("A");
  label->SetPopupMenu(menu);  // the menu is reached from the label and from the form
  TranslateComponentTree(*form);
  EXPECT_EQ(label->Caption(), "B");
  EXPECT_EQ(item->Caption(), "B");
}

}  // namespace
}  // namespace norv
