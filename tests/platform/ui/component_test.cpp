/*
 * Checks what UI components share: ownership and freeing order, names, class information,
 * references between components, published properties and inherited fonts. Components are made
 * with new and handed to an owner that frees them, so a delete appears only where the effect of
 * freeing is being tested. Two small classes defined here stand for derived ones, and one of them
 * logs its destruction.
 */
#include "platform/ui/component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/ui/ui.h"
#include "tests/support/headless_ui.h"

namespace norv::ui {

// A class of a module: derives from the edit under its own name.
class TMyEdit : public TEdit {
  NORV_UI_CLASS(TMyEdit)

 public:
  using TEdit::TEdit;
};
// The second argument is the parent class, which ClassParent reports below.
NORV_UI_DEFINE_CLASS(TMyEdit, TEdit)

namespace {

using test::UiTest;

// Records its own destruction into a shared log.
class TLogged : public TComponent {
  NORV_UI_CLASS(TLogged)

 public:
  TLogged(TComponent* owner, std::vector<std::string>* log) : TComponent(owner), log_(log) {}
  // Name() can still be read here, because the TComponent part is destroyed only after this body.
  ~TLogged() override { log_->push_back(Name()); }

 private:
  // Borrowed: the log has to outlive the component, whose destructor writes to it.
  std::vector<std::string>* log_;
};
NORV_UI_DEFINE_CLASS(TLogged, TComponent)

TEST(Component, OwnsComponentsInCreationOrderAndFreesThemLastFirst) {
  // Declared before owner and so destroyed after it, which keeps the log alive for the components'
  // destructors.
  std::vector<std::string> log;
  auto owner = std::make_unique<TComponent>(nullptr);
  EXPECT_EQ(owner->ComponentIndex(), -1);
  for (const char* name : {"A", "B", "C"}) {
    auto* c = new TLogged(owner.get(), &log);
    c->SetName(name);
  }
  ASSERT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(owner->Components(1)->Name(), "B");
  EXPECT_EQ(owner->Components(2)->ComponentIndex(), 2);
  EXPECT_EQ(owner->FindComponent("b"), owner->Components(1));  // names ignore case

  delete owner->Components(1);  // freeing one removes it from its owner
  EXPECT_EQ(owner->ComponentCount(), 2);
  // C has moved from index 2 to 1, so indexes held from before a deletion no longer fit.
  EXPECT_EQ(owner->Components(1)->ComponentIndex(), 1);
  owner.reset();
  // B was deleted by hand; the owner then frees the rest from the end, C before A.
  EXPECT_EQ(log, (std::vector<std::string>{"B", "C", "A"}));
}

TEST(Component, NamesAreUniqueIdentifiers) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  a->SetName("Label1");
  auto* b = new TComponent(&owner);
  // Refused because it differs from Label1 only in case. The next two fail for a leading digit and
  // a space, while a leading underscore is allowed.
  EXPECT_THROW(b->SetName("LABEL1"), DataError);
  EXPECT_THROW(b->SetName("1abel"), DataError);
  EXPECT_THROW(b->SetName("has space"), DataError);
  b->SetName("_ok2");
  EXPECT_EQ(b->Name(), "_ok2");
}

TEST(Component, ExactClassNamesAndParentClasses) {
  TComponent owner(nullptr);
  auto* edit = new TEdit(&owner);
  auto* mine = new TMyEdit(&owner);
  EXPECT_EQ(edit->ClassName(), "TEdit");
  EXPECT_EQ(edit->ClassParent()->Name(), "TCustomEdit");
  EXPECT_EQ(mine->ClassName(), "TMyEdit");
  EXPECT_EQ(mine->ClassParent()->Name(), "TEdit");
  // Is accepts the class itself and its ancestors, so it holds for the derived edit but not the
  // other way round.
  EXPECT_TRUE(mine->Is<TEdit>());
  EXPECT_FALSE(edit->Is<TMyEdit>());
  auto form = CreateForm<TForm>();
  EXPECT_EQ(form->ClassName(), "TForm");
  EXPECT_EQ(form->ClassParent()->Name(), "TCustomForm");
}

TEST_F(UiTest, FreedComponentsAreForgottenByThoseReferringToThem) {
  auto form = CreateForm<TForm>();
  auto* label = new TLabel(form.get());
  auto* edit = new TEdit(form.get());
  auto* menu = new TPopupMenu(form.get());
  label->SetFocusControl(edit);
  label->SetPopupMenu(menu);
  // The form owns all three and the label merely refers to the other two. Freeing them must clear
  // those references, or the label would keep dangling pointers.
  delete edit;
  delete menu;
  EXPECT_EQ(label->FocusControl(), nullptr);
  EXPECT_EQ(label->PopupMenu(), nullptr);
}

TEST_F(UiTest, PublishedPropertiesCanBeListedReadAndWritten) {
  auto form = CreateForm<TForm>();
  auto* combo = new TComboBox(form.get());
  combo->SetName("Units");
  std::vector<std::string> names;
  for (const PropertyInfo* p : PublishedProperties(*combo)) names.push_back(p->name);
  for (const char* expected : {"Name", "Tag", "Hint", "Text", "Items", "ItemIndex", "Font"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  }
  // The lookup ignores case, so "items" finds Items.
  const PropertyInfo* items = FindPublishedProperty(*combo, "items");
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->kind, PropertyKind::Object);
  EXPECT_EQ(std::get<TPersistent*>(items->get(*combo)), combo->Items());

  SetPublishedProperty(*combo, "Hint", std::string("pick one"));
  EXPECT_EQ(combo->Hint(), "pick one");
  // An enumeration property is set by the name of its value, given as text.
  SetPublishedProperty(*form, "BorderStyle", std::string("bsToolWindow"));
  EXPECT_EQ(form->BorderStyle(), TFormBorderStyle::bsToolWindow);
  // Three different refusals: an unknown property, text for an object property and a number for a
  // text property.
  EXPECT_THROW(SetPublishedProperty(*combo, "NoSuch", int64_t{1}), DataError);
  EXPECT_THROW(SetPublishedProperty(*combo, "Items", std::string("x")), DataError);
  EXPECT_THROW(SetPublishedProperty(*combo, "Hint", int64_t{3}), DataError);
}

TEST_F(UiTest, ControlsWithAParentFontFollowIt) {
  auto form = CreateForm<TForm>();
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  auto* label = new TLabel(form.get());
  label->SetParent(panel);
  // The change passes from the form through the panel to the label, as both still follow their
  // parent's font.
  form->Font()->SetStyle(fsBold);
  EXPECT_EQ(label->Font()->Style(), fsBold);
  label->Font()->SetStyle(fsStrikeOut);  // its own font from now on
  EXPECT_FALSE(label->ParentFont());
  // Resetting the form's style reaches the panel but not the label, whose link was cut by its own
  // change.
  form->Font()->SetStyle(0);
  EXPECT_EQ(label->Font()->Style(), fsStrikeOut);
  EXPECT_EQ(panel->Font()->Style(), 0);
}

}  // namespace
}  // namespace norv::ui
