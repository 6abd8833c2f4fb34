/*
 * Checks that a form's texts are replaced by ini entries whose keys are computed from component
 * names. NameCode turns a name into a number of at least seven digits. TranslateFormByCode looks
 * that number up in the section named after the form's class, in LangAI.ini for captions and list
 * entries and in HintAI.ini for hints. The form tests fill a form, write the ini file they need
 * into the run folder and translate last, then compare the components with the entries.
 */
#include "module/translate/translate_form.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv {

// A plot dialog for the test: derives directly from TForm.
class TqPlotFm4 : public ui::TForm {
  NORV_UI_CLASS(TqPlotFm4)

 public:
  explicit TqPlotFm4(ui::TComponent* owner) : ui::TForm(owner) { SetCaption("Plot"); }
  template <class T>
  T* Add(const char* name) {
    // The form is passed as owner, so callers get a plain pointer that they must not delete and
    // may use only while the form lives.
    auto* c = new T(this);
    c->SetName(name);
    // A menu is a component but not a control: the cast then gives null and no parent is set.
    if (auto* control = dynamic_cast<ui::TControl*>(c)) control->SetParent(this);
    return c;
  }
};
NORV_UI_DEFINE_CLASS(TqPlotFm4, ui::TForm)

// A button class of a module.
class TMyButton : public ui::TButton {
  NORV_UI_CLASS(TMyButton)

 public:
  using ui::TButton::TButton;
};
NORV_UI_DEFINE_CLASS(TMyButton, ui::TButton)

// A form class deriving from another form class of the module.
class TDerivedFm : public TqPlotFm4 {
  NORV_UI_CLASS(TDerivedFm)

 public:
  using TqPlotFm4::TqPlotFm4;
};
NORV_UI_DEFINE_CLASS(TDerivedFm, TqPlotFm4)

namespace {

using test::UiRunFolderTest;

TEST(NameCode, SumsOfPairsAndUnits) {
  EXPECT_EQ(NameCode("Label1"), "0023222");  // 6 + 7372 + 9898 + 5292 + 529 + 125
  EXPECT_EQ(NameCode("X"), "0000265");       // 1 + 88 + 88 + 88
  EXPECT_EQ(NameCode(""), "0000000");
  EXPECT_EQ(NameCode("ab"), "0009898");  // 2 + 97 * 98 + 195 + 97 + 98
  // Only the first six pairs count: the 13th and 14th units add only to the sums.
  const std::string long_name = "ABCDEFGHIJKLMN";
  // The expected value is built by the same rule: the length 14, six products from 65 * 66 up to
  // 75 * 76 (29890), the sum of all units (1001), then first plus last (143). That makes 31048,
  // which two zeros pad to seven digits.
  int64_t v = 14;
  for (int i = 0; i < 12; i += 2) v += long_name[i] * long_name[i + 1];
  for (char c : long_name) v += c;
  v += 'A' + 'N';
  EXPECT_EQ(NameCode(long_name), "00" + std::to_string(v));
  // UTF-16 code units: U+00E9 is one unit of 233.
  EXPECT_EQ(NameCode("\xc3\xa9"), "0000700");
  // Ten million and more: no leading zero; beyond 32 bits: an error, not a wrap.
  EXPECT_EQ(NameCode("\xe4\xb8\x80\xe4\xb8\x80"), "398800898");  // 2 + 19968^2 + 4 * 19968
  // Two units of 65535 give 2 + 65535^2 + 4 * 65535 = 4295098367, just past the unsigned 32-bit
  // limit of 4294967295. The product alone, 4294836225, would still fit, so the check has to cover
  // the whole sum.
  EXPECT_THROW(NameCode("\xef\xbf\xbf\xef\xbf\xbf"), DataError);
}

class TranslateFormTest : public UiRunFolderTest {
 protected:
  // The base fixture is constructed before this member and destroyed after it, so its setup is in
  // place for the form's whole life.
  std::unique_ptr<TqPlotFm4> form_ = ui::CreateForm<TqPlotFm4>();
};

TEST_F(TranslateFormTest, CaptionsAndListEntriesByNameCode) {
  auto* button = form_->Add<ui::TButton>("Label1");
  button->SetCaption("Print");
  auto* combo = form_->Add<ui::TComboBox>("X");
  combo->Items()->Assign(std::vector<std::string>{"no", "block", "block with optimization"});
  combo->SetItemIndex(2);
  // The handler is attached after the index is set, so the counter sees only changes raised by the
  // translation itself.
  int changes = 0;
  combo->OnChange = [&](ui::TObject*) { ++changes; };
  auto* mine = form_->Add<TMyButton>("Y");
  mine->SetCaption("Designed");
  // 0023222 is the code of "Label1", and 0000265_2 is entry 2 of the combo box "X". The key
  // 0000265_0 stands under another form's section, so entry 0 must stay "no".
  run_folder_.Write("ini/LangAI.ini",
                    "[TqPlotFm4]\n-1=Plotten\n0023222=Drucken\n0000265_2=Block optimiert\n"
                    "0000266=Anders\n[TOther]\n0000265_0=nein\n");
  TranslateFormByCode(*form_);
  EXPECT_EQ(form_->Caption(), "Plotten");
  EXPECT_EQ(button->Caption(), "Drucken");
  EXPECT_EQ(combo->Items()->Items(), (std::vector<std::string>{"no", "block", "Block optimiert"}));
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), "Block optimiert");
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(static_cast<bool>(combo->OnChange));  // re-attached
  EXPECT_EQ(mine->Caption(), "Designed");           // a derived class keeps its caption
}

// Parts of a component are addressed by its code plus a zero-based index. Tree nodes are counted
// depth first, so "child" is 1 and "second" is 2, while a menu item takes one index for each
// level.
TEST_F(TranslateFormTest, TreesListViewColumnsToolBarsAndMenus) {
  auto* tree = form_->Add<ui::TTreeView>("T1");
  ui::TTreeNode* root = tree->Items()->Add(nullptr, "root");
  tree->Items()->AddChild(root, "child");
  tree->Items()->Add(root, "second");
  auto* view = form_->Add<ui::TListView>("V1");
  view->Columns()->Add()->SetCaption("Color");
  view->Columns()->Add()->SetCaption("Width");
  view->Items()->Add()->SetCaption("row");
  auto* bar = form_->Add<ui::TToolBar>("B1");
  auto* tool = new ui::TToolButton(form_.get());
  // The tool button has no name of its own; its text is found through the bar's code and its
  // position 0 there.
  tool->SetParent(bar);
  tool->SetCaption("Zoom");
  auto* menu = form_->Add<ui::TMainMenu>("M1");
  auto* file = new ui::TMenuItem(form_.get());
  file->SetCaption("File");
  menu->Items()->Add(file);
  auto* open = new ui::TMenuItem(form_.get());
  open->SetCaption("Open");
  file->Add(open);
  auto* deep = new ui::TMenuItem(form_.get());
  deep->SetCaption("Deep");
  open->Add(deep);
  // For "T1" the code is 2 + 84 * 49 + 133 + 133 = 4384, so the child node's key is 0004384_1.
  const std::string t = NameCode("T1"), v = NameCode("V1"), b = NameCode("B1"), m = NameCode("M1");
  run_folder_.Write("ini/LangAI.ini", "[TqPlotFm4]\n" + t + "_1=Kind\n" + t + "_2=Zweiter\n" + v +
                                          "_1=Breite\n" + v + "_0=Farbe\n" + b + "_0=Lupe\n" + m +
                                          "_0=Datei\n" + m + "_0_0=Oeffnen\n" + m +
                                          "_0_0_0=Tief\n");
  TranslateFormByCode(*form_);
  EXPECT_EQ(tree->Items()->Item(0)->Text(), "root");
  EXPECT_EQ(tree->Items()->Item(1)->Text(), "Kind");
  EXPECT_EQ(tree->Items()->Item(2)->Text(), "Zweiter");
  EXPECT_EQ(view->Columns()->Items(0)->Caption(), "Farbe");
  EXPECT_EQ(view->Columns()->Items(1)->Caption(), "Breite");
  EXPECT_EQ(view->Items()->Item(0)->Caption(), "row");  // list items stay
  EXPECT_EQ(tool->Caption(), "Lupe");
  EXPECT_EQ(file->Caption(), "Datei");
  EXPECT_EQ(open->Caption(), "Oeffnen");
  EXPECT_EQ(deep->Caption(), "Deep");  // deeper levels are not translated
}

// Hints of the four classes that lose their designed hints when HintAI.ini
// exists, and of the edit, which keeps its own.
struct HintForm {
  explicit HintForm(TqPlotFm4& form) {
    check = form.Add<ui::TCheckBox>("Check1");
    label = form.Add<ui::TLabel>("Label2");
    combo = form.Add<ui::TComboBox>("Combo1");
    button = form.Add<ui::TButton>("Button1");
    edit = form.Add<ui::TEdit>("Edit1");
    panel = form.Add<ui::TPanel>("Panel1");
    // The element type is spelled out because pointers to different classes in one braced list
    // give the loop nothing to deduce.
    for (ui::TControl* c :
         std::initializer_list<ui::TControl*>{check, label, combo, button, edit, panel}) {
      c->SetHint("designed");
    }
  }
  ui::TCheckBox* check;
  ui::TLabel* label;
  ui::TComboBox* combo;
  ui::TButton* button;
  ui::TEdit* edit;
  ui::TPanel* panel;
};

TEST_F(TranslateFormTest, WithoutHintFileTheDesignedHintsStay) {
  HintForm h(*form_);
  TranslateFormByCode(*form_);
  EXPECT_FALSE(HintFileExists());
  for (ui::TControl* c :
       std::initializer_list<ui::TControl*>{h.check, h.label, h.combo, h.button, h.edit}) {
    EXPECT_EQ(c->Hint(), "designed") << c->Name();
  }
}

// The mere presence of the file switches the clearing on: with no entry at all, a designed hint of
// these classes is still dropped.
TEST_F(TranslateFormTest, AnEmptyHintFileClearsTheHintsOfFourClasses) {
  HintForm h(*form_);
  run_folder_.Write("ini/HintAI.ini", "");
  TranslateFormByCode(*form_);
  EXPECT_TRUE(HintFileExists());
  for (ui::TControl* c :
       std::initializer_list<ui::TControl*>{h.check, h.label, h.combo, h.button}) {
    EXPECT_EQ(c->Hint(), "") << c->Name();
    // Showing hints is turned on even where the hint ends up empty.
    EXPECT_TRUE(c->ShowHint()) << c->Name();
  }
  EXPECT_EQ(h.edit->Hint(), "designed");
  EXPECT_EQ(h.panel->Hint(), "designed");
}

TEST_F(TranslateFormTest, HashesInHintsBreakLines) {
  HintForm h(*form_);
  // The edit is not among the cleared classes but still takes a hint when its code has an entry.
  // Each # becomes a single carriage return, with no line feed.
  run_folder_.Write("ini/HintAI.ini", "[TqPlotFm4]\n" + NameCode("Edit1") +
                                          "=Offset of the knife#in mm\n" + NameCode("Button1") +
                                          "=Start#the cut\n");
  TranslateFormByCode(*form_);
  EXPECT_EQ(h.edit->Hint(), "Offset of the knife\rin mm");
  EXPECT_TRUE(h.edit->ShowHint());
  EXPECT_EQ(h.button->Hint(), "Start\rthe cut");
  // The label has no entry, and since the file exists its designed hint is gone.
  EXPECT_EQ(h.label->Hint(), "");
}

// The section name and both keys match this form, so only its class keeps the texts unchanged:
// TDerivedFm does not descend directly from TForm. The components are skipped along with the
// caption.
TEST_F(TranslateFormTest, AFormOfADerivedFormClassIsLeftAlone) {
  auto derived = ui::CreateForm<TDerivedFm>();
  auto* button = derived->Add<ui::TButton>("Label1");
  button->SetCaption("Print");
  run_folder_.Write("ini/LangAI.ini", "[TDerivedFm]\n-1=Neu\n0023222=Drucken\n");
  TranslateFormByCode(*derived);
  EXPECT_EQ(derived->Caption(), "Plot");
  EXPECT_EQ(button->Caption(), "Print");
}

}  // namespace
}  // namespace norv
