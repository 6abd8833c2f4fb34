/*
 * Keeps the selection, text and check marks of combo boxes, list boxes and check lists in step
 * with their string lists, and turns keys into selections. Each control owns a TStrings and
 * observes it, so an edit of the list arrives in ItemsChanged, which moves the selected index with
 * AdjustIndex and shifts the flags kept per item. SetItemIndex, SetSelected and SetChecked change
 * the state without calling the control's own events; UserSelect and UserCheck stand for the
 * user's action and report it after the state is stored.
 */
#include "platform/ui/list_controls.h"

#include <algorithm>
#include <cctype>

#include "platform/base/errors.h"
#include "platform/keyboard/keyboard.h"
#include "platform/ui/image.h"

namespace norv::ui {

namespace {

// A published enumeration is named by using its value as an index into this list, so the order
// must follow TComboBoxStyle.
std::vector<std::string> ComboStyleNames() {
  return {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"};
}

// Keeps a selected index right after a change of the list.
int AdjustIndex(int selected, TStrings::Change change, int index) {
  if (selected < 0) return selected;
  switch (change) {
    case TStrings::Change::Cleared:
      return -1;
    case TStrings::Change::Inserted:
      // An insertion at the selected place pushes the selected entry down: with 2 selected,
      // inserting at 2 gives 3, while inserting at 3 leaves 2.
      return index <= selected ? selected + 1 : selected;
    case TStrings::Change::Deleted:
      if (index == selected) return -1;
      return index < selected ? selected - 1 : selected;
    case TStrings::Change::Replaced:
      // The native list replaces an entry by deleting and inserting it.
      return index == selected ? -1 : selected;
  }
  return selected;
}

// Guards the accesses by index below. An index of -1, which elsewhere means no selection, is
// rejected here too.
void CheckRange(const TStrings& items, int index) {
  if (index < 0 || index >= items.Count()) {
    ThrowDataError("list index out of bounds (" + std::to_string(index) + ")");
  }
}

}  // namespace

NORV_UI_DEFINE_CLASS(TCustomComboBox, TWinControl)
NORV_UI_DEFINE_CLASS(TComboBox, TCustomComboBox,
                     StringProperty<TComboBox>("Text", &TComboBox::Text, &TComboBox::SetText),
                     ObjectProperty<TComboBox>("Items", &TComboBox::Items),
                     IntegerProperty<TComboBox>("ItemIndex", &TComboBox::ItemIndex,
                                                &TComboBox::SetItemIndex),
                     EnumProperty<TComboBox, TComboBoxStyle>("Style", ComboStyleNames(),
                                                             &TComboBox::Style,
                                                             &TComboBox::SetStyle),
                     IntegerProperty<TComboBox>("DropDownCount", &TComboBox::DropDownCount,
                                                &TComboBox::SetDropDownCount))

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TStrings>()) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 145, 21);
  items_->SetObserver([this](TStrings::Change change, int index) { ItemsChanged(change, index); });
}

TCustomComboBox::~TCustomComboBox() {
  // The observer captured this, so it is detached before the control's members are destroyed.
  items_->SetObserver(nullptr);
}

void TCustomComboBox::ItemsChanged(TStrings::Change change, int index) {
  const int before = item_index_;
  item_index_ = AdjustIndex(item_index_, change, index);
  // The text is cleared only if a selected entry was lost; text typed without a matching entry
  // (index -1 before) survives changes of the list.
  if (before >= 0 && item_index_ < 0) StoreText("");
  Invalidate();
}

void TCustomComboBox::SetItemIndex(int index) {
  // An index out of range is no error here: it clears the selection and, with it, the text.
  if (index < -1 || index >= items_->Count()) index = -1;
  item_index_ = index;
  StoreText(index >= 0 ? items_->Strings(index) : std::string());
  Invalidate();
}

// Unlike SetItemIndex this rejects a bad index, -1 included. Both events follow even when the
// index was selected already, OnChange before OnSelect, and their handlers find the new index and
// text in place.
void TCustomComboBox::UserSelect(int index) {
  CheckRange(*items_, index);
  SetItemIndex(index);
  Change();
  if (OnSelect) OnSelect(this);
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

bool TCustomComboBox::WantsKey(uint16_t key, TShiftState /*shift*/) const {
  return key == keyboard::VK_UP || key == keyboard::VK_DOWN || key == keyboard::VK_LEFT ||
         key == keyboard::VK_RIGHT;
}

void TCustomComboBox::DefaultKeyDown(uint16_t key, TShiftState /*shift*/) {
  if (items_->Empty()) return;
  // With nothing selected (-1) Down picks entry 0. Neither key wraps around: Down stops at the
  // last entry, Up at the first.
  if (key == keyboard::VK_DOWN && item_index_ < items_->Count() - 1) UserSelect(item_index_ + 1);
  if (key == keyboard::VK_UP && item_index_ > 0) UserSelect(item_index_ - 1);
}

void TCustomComboBox::DefaultChar(Char key) {
  if (key < 32) return;
  if (style_ == TComboBoxStyle::csDropDownList) {
    // A typed letter picks the next entry starting with it.
    const auto lower = [](Char c) {
      // Case is ignored for ASCII letters alone; other characters must match exactly.
      return c < 128 ? static_cast<Char>(std::tolower(static_cast<int>(c))) : c;
    };
    const int n = items_->Count();
    for (int k = 1; k <= n; ++k) {
      // Starts behind the current entry and wraps, so repeated typing cycles through the matches:
      // with 3 entries and 2 selected the order is 0, 1, 2. With none selected it starts at 0. The
      // current entry comes last, and if it is the sole match no event is raised.
      const int i = (item_index_ + k + n) % n;
      const std::u32string s = Utf8ToUtf32(items_->Strings(i));
      if (!s.empty() && lower(s[0]) == lower(key)) {
        if (i != item_index_) UserSelect(i);
        return;
      }
    }
    return;
  }
  SetText(Text() + CharToUtf8(key));
  // Set directly, because SetItemIndex would replace the typed text with the entry's, or with
  // nothing when no entry matches.
  item_index_ = items_->IndexOf(Text());
  Change();
}

// ----------------------------------------------------------------- TComboBoxEx

NORV_UI_DEFINE_CLASS(TComboBoxEx, TCustomComboBox,
                     StringProperty<TComboBoxEx>("Text", &TComboBoxEx::Text, &TComboBoxEx::SetText),
                     ObjectProperty<TComboBoxEx>("Items", &TComboBoxEx::Items),
                     IntegerProperty<TComboBoxEx>("ItemIndex", &TComboBoxEx::ItemIndex,
                                                  &TComboBoxEx::SetItemIndex),
                     ObjectProperty<TComboBoxEx>("Images", &TComboBoxEx::Images))

TComboBoxEx::TComboBoxEx(TComponent* owner) : TCustomComboBox(owner) {
  SetStyle(TComboBoxStyle::csDropDownList);
}

void TComboBoxEx::SetImages(TImageList* images) {
  // The image list is not owned. The old one is released from notification before the new one is
  // registered, which also works when both are the same list.
  if (images_ != nullptr) RemoveFreeNotification(images_);
  images_ = images;
  if (images != nullptr) FreeNotification(images);
}

int TComboBoxEx::AddItem(std::string caption, int image_index) {
  // The image index is stored as the entry's data value, the place where TColorBox keeps its
  // colours.
  return Items()->Add(std::move(caption), image_index);
}

void TComboBoxEx::Notification(TComponent* component, TOperation operation) {
  TCustomComboBox::Notification(component, operation);
  // Drops the pointer when the image list goes away, so that it does not dangle.
  if (operation == TOperation::opRemove && component == images_) images_ = nullptr;
}

// ------------------------------------------------------------------- TColorBox

NORV_UI_DEFINE_CLASS(
    TColorBox, TCustomComboBox, ObjectProperty<TColorBox>("Items", &TColorBox::Items),
    IntegerProperty<TColorBox>("ItemIndex", &TColorBox::ItemIndex, &TColorBox::SetItemIndex),
    IntegerProperty<TColorBox>("Selected", &TColorBox::Selected, &TColorBox::SetSelected))

TColorBox::TColorBox(TComponent* owner) : TCustomComboBox(owner) {
  SetStyle(TComboBoxStyle::csOwnerDrawFixed);
  // The lowest byte holds red and the highest of the three blue, as the entries Red and Blue show.
  static constexpr struct {
    const char* name;
    TColor color;
  } kStandard[] = {
      {"Black", 0x000000},  {"Maroon", 0x000080},  {"Green", 0x008000}, {"Olive", 0x008080},
      {"Navy", 0x800000},   {"Purple", 0x800080},  {"Teal", 0x808000},  {"Gray", 0x808080},
      {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},     {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
      {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
  };
  for (const auto& c : kStandard) AddColor(c.name, c.color);
}

TColor TColorBox::Colors(int index) const {
  CheckRange(*Items(), index);
  return static_cast<TColor>(Items()->Data(index));
}

TColor TColorBox::Selected() const {
  // Without a selection the answer is black, so a caller who must tell that from a chosen black
  // entry has to check ItemIndex.
  return ItemIndex() >= 0 ? Colors(ItemIndex()) : clBlack;
}

void TColorBox::SetSelected(TColor color) {
  for (int i = 0; i < Items()->Count(); ++i) {
    if (Colors(i) == color) {
      SetItemIndex(i);
      return;
    }
  }
  // An unlisted colour gets its own entry. Setting the same colour again finds that entry in the
  // loop above, so it is added once; another unlisted colour adds a second "Custom".
  SetItemIndex(AddColor("Custom", color));
}

int TColorBox::AddColor(std::string name, TColor color) {
  return Items()->Add(std::move(name), color);
}

// -------------------------------------------------------------- TCustomListBox

NORV_UI_DEFINE_CLASS(TCustomListBox, TWinControl)
NORV_UI_DEFINE_CLASS(TListBox, TCustomListBox, ObjectProperty<TListBox>("Items", &TListBox::Items),
                     IntegerProperty<TListBox>("ItemIndex", &TListBox::ItemIndex,
                                               &TListBox::SetItemIndex),
                     BooleanProperty<TListBox>("MultiSelect", &TListBox::MultiSelect,
                                               &TListBox::SetMultiSelect))

TCustomListBox::TCustomListBox(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TStrings>()) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 97);
  items_->SetObserver([this](TStrings::Change change, int index) { ItemsChanged(change, index); });
}

TCustomListBox::~TCustomListBox() {
  items_->SetObserver(nullptr);
}

// Keeps selected_ at one flag per item, which the indexing elsewhere relies on. Flags move with
// their items: false, true, false becomes false, false, true, false after an insertion at 1. A
// replaced item loses its flag, just as AdjustIndex drops a replaced selection.
void TCustomListBox::ItemsChanged(TStrings::Change change, int index) {
  item_index_ = AdjustIndex(item_index_, change, index);
  switch (change) {
    case TStrings::Change::Cleared:
      selected_.clear();
      break;
    case TStrings::Change::Inserted:
      selected_.insert(selected_.begin() + index, false);
      break;
    case TStrings::Change::Deleted:
      selected_.erase(selected_.begin() + index);
      break;
    case TStrings::Change::Replaced:
      selected_[static_cast<size_t>(index)] = false;
      break;
  }
  Invalidate();
}

void TCustomListBox::SetItemIndex(int index) {
  if (index < -1 || index >= items_->Count()) index = -1;
  item_index_ = index;
  // In single selection the flags mirror the index, with at most one set. With multiple selection
  // only the index moves and the flags stay as they are.
  if (!multi_select_) {
    std::fill(selected_.begin(), selected_.end(), false);
    if (index >= 0) selected_[static_cast<size_t>(index)] = true;
  }
  Invalidate();
}

bool TCustomListBox::Selected(int index) const {
  CheckRange(*items_, index);
  return selected_[static_cast<size_t>(index)];
}

void TCustomListBox::SetSelected(int index, bool selected) {
  CheckRange(*items_, index);
  if (!multi_select_) {
    // Deselecting matters only for the current item: with 2 current, SetSelected(2, false) gives
    // -1, while SetSelected(1, false) leaves 2.
    SetItemIndex(selected ? index : (item_index_ == index ? -1 : item_index_));
    return;
  }
  selected_[static_cast<size_t>(index)] = selected;
  Invalidate();
}

void TCustomListBox::UserSelect(int index) {
  CheckRange(*items_, index);
  SetItemIndex(index);
  // Comes last, so that whatever reacts to the click reads the new index.
  Click();
}

bool TCustomListBox::WantsKey(uint16_t key, TShiftState /*shift*/) const {
  return key == keyboard::VK_UP || key == keyboard::VK_DOWN || key == keyboard::VK_LEFT ||
         key == keyboard::VK_RIGHT;
}

// ---------------------------------------------------------------- TCheckListBox

NORV_UI_DEFINE_CLASS(TCheckListBox, TCustomListBox,
                     ObjectProperty<TCheckListBox>("Items", &TCheckListBox::Items),
                     IntegerProperty<TCheckListBox>("ItemIndex", &TCheckListBox::ItemIndex,
                                                    &TCheckListBox::SetItemIndex))

TCheckListBox::TCheckListBox(TComponent* owner) : TCustomListBox(owner) {}

void TCheckListBox::ItemsChanged(TStrings::Change change, int index) {
  switch (change) {
    case TStrings::Change::Cleared:
      checked_.clear();
      break;
    case TStrings::Change::Inserted:
      checked_.insert(checked_.begin() + index, false);
      break;
    case TStrings::Change::Deleted:
      checked_.erase(checked_.begin() + index);
      break;
    // A replaced item keeps its check mark, although the base class clears its selection.
    case TStrings::Change::Replaced:
      break;
  }
  TCustomListBox::ItemsChanged(change, index);
}

bool TCheckListBox::Checked(int index) const {
  CheckRange(*Items(), index);
  return checked_[static_cast<size_t>(index)];
}

void TCheckListBox::SetChecked(int index, bool checked) {
  CheckRange(*Items(), index);
  checked_[static_cast<size_t>(index)] = checked;
  Invalidate();
}

void TCheckListBox::UserCheck(int index, bool checked) {
  // Checked also rejects a bad index. An unchanged state returns early, so OnClickCheck reports
  // real changes only.
  if (Checked(index) == checked) return;
  SetChecked(index, checked);
  if (OnClickCheck) OnClickCheck(this);
}

}  // namespace norv::ui
