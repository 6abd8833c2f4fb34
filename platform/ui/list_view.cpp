/*
 * Keeps the columns and items of a list view and turns a change of an item into a repaint and an
 * event. An item's caption, check, image and selection setters skip an unchanged value, store a
 * new one and then call the view's ItemChanged, which raises OnChange. The selection is a flag on
 * the items, so the view finds its selected item by scanning them. UserSelect and UserCheck act
 * for the user through the same setters, and UserSelect adds OnSelectItem.
 */
#include "platform/ui/list_view.h"

#include <algorithm>

#include "platform/base/errors.h"
#include "platform/keyboard/keyboard.h"
#include "platform/ui/image.h"

namespace norv::ui {

namespace {
// Must not return: the callers go on to index, insert or erase right after their range check.
[[noreturn]] void OutOfBounds(int index) {
  ThrowDataError("list index out of bounds (" + std::to_string(index) + ")");
}
// The position of a name is its TViewStyle ordinal, so both orders must agree: setting ViewStyle
// by the text "vsReport" finds index 3, which is cast to the enum.
std::vector<std::string> ViewStyleNames() {
  return {"vsIcon", "vsSmallIcon", "vsList", "vsReport"};
}
}  // namespace

// The object properties, such as Columns and SmallImages, have no setter, so by name they can be
// read but not assigned.
NORV_UI_DEFINE_CLASS(TListColumn, TPersistent,
                     StringProperty<TListColumn>("Caption", &TListColumn::Caption,
                                                 &TListColumn::SetCaption),
                     IntegerProperty<TListColumn>("Width", &TListColumn::Width,
                                                  &TListColumn::SetWidth))
NORV_UI_DEFINE_CLASS(TListColumns, TPersistent)
NORV_UI_DEFINE_CLASS(TListItem, TPersistent)
NORV_UI_DEFINE_CLASS(TListItems, TPersistent)
NORV_UI_DEFINE_CLASS(
    TListView, TWinControl, ObjectProperty<TListView>("Columns", &TListView::Columns),
    ObjectProperty<TListView>("Items", &TListView::Items),
    EnumProperty<TListView, TViewStyle>("ViewStyle", ViewStyleNames(), &TListView::ViewStyle,
                                        &TListView::SetViewStyle),
    BooleanProperty<TListView>("Checkboxes", &TListView::Checkboxes, &TListView::SetCheckboxes),
    BooleanProperty<TListView>("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect),
    BooleanProperty<TListView>("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly),
    ObjectProperty<TListView>("SmallImages", &TListView::SmallImages),
    ObjectProperty<TListView>("LargeImages", &TListView::LargeImages))

void TListColumn::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  // A column can be built with a null list view, and then there is nothing to repaint.
  if (owner_ != nullptr) owner_->Invalidate();
}

TListColumn* TListColumns::Items(int index) const {
  if (index < 0 || index >= Count()) OutOfBounds(index);
  return columns_[static_cast<size_t>(index)].get();
}

TListColumn* TListColumns::Add() {
  columns_.push_back(std::make_unique<TListColumn>(owner_));
  return columns_.back().get();
}

void TListColumns::Delete(int index) {
  if (index < 0 || index >= Count()) OutOfBounds(index);
  columns_.erase(columns_.begin() + index);
}

void TListColumns::Clear() {
  columns_.clear();
}

TListItem::TListItem(TListView* owner) : owner_(owner), sub_items_(std::make_unique<TStrings>()) {}

void TListItem::SetCaption(std::string caption) {
  // Besides sparing a repaint, the early return stops an OnChange handler that sets the same
  // caption again from calling itself without end.
  if (caption == caption_) return;
  caption_ = std::move(caption);
  owner_->ItemChanged(this, TItemChange::ctText);
}

void TListItem::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  owner_->ItemChanged(this, TItemChange::ctState);
}

void TListItem::SetImageIndex(int index) {
  if (index == image_index_) return;
  image_index_ = index;
  owner_->ItemChanged(this, TItemChange::ctImage);
}

void TListItem::SetSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  owner_->ItemChanged(this, TItemChange::ctState);
}

int TListItem::Index() const {
  return owner_->Items()->IndexOf(this);
}

TListItem* TListItems::Item(int index) const {
  if (index < 0 || index >= Count()) OutOfBounds(index);
  return items_[static_cast<size_t>(index)].get();
}

TListItem* TListItems::Add() {
  return Insert(Count());
}

TListItem* TListItems::Insert(int index) {
  if (index < 0 || index > Count()) OutOfBounds(index);
  // An index equal to Count() appends. The returned pointer survives later inserts, which move the
  // unique_ptrs and not the items.
  items_.insert(items_.begin() + index, std::make_unique<TListItem>(owner_));
  owner_->Invalidate();
  return items_[static_cast<size_t>(index)].get();
}

void TListItems::Delete(int index) {
  if (index < 0 || index >= Count()) OutOfBounds(index);
  // Frees the item, so pointers to it dangle. The others keep their selection flags: with only
  // item 2 selected, deleting item 0 makes ItemIndex() 1.
  items_.erase(items_.begin() + index);
  owner_->Invalidate();
}

void TListItems::Clear() {
  items_.clear();
  owner_->Invalidate();
}

int TListItems::IndexOf(const TListItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == item) return static_cast<int>(i);
  }
  return -1;
}

TListView::TListView(TComponent* owner)
    : TWinControl(owner),
      columns_(std::make_unique<TListColumns>(this)),
      items_(std::make_unique<TListItems>(this)) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 250, 150);
}

TListView::~TListView() = default;

void TListView::ItemChanged(TListItem* item, TItemChange change) {
  Invalidate();
  if (OnChange) OnChange(this, item, change);
}

void TListView::SetSmallImages(TImageList* images) {
  // The notification for the old list is dropped while its pointer is still known; the one for the
  // new list lets Notification clear the pointer when that list is freed.
  if (small_images_ != nullptr) RemoveFreeNotification(small_images_);
  small_images_ = images;
  if (images != nullptr) FreeNotification(images);
}

void TListView::SetLargeImages(TImageList* images) {
  if (large_images_ != nullptr) RemoveFreeNotification(large_images_);
  large_images_ = images;
  if (images != nullptr) FreeNotification(images);
}

void TListView::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  // Two separate tests, as one image list may serve both sizes.
  if (component == small_images_) small_images_ = nullptr;
  if (component == large_images_) large_images_ = nullptr;
}

TListItem* TListView::Selected() const {
  for (int i = 0; i < items_->Count(); ++i) {
    if (items_->Item(i)->Selected()) return items_->Item(i);
  }
  return nullptr;
}

void TListView::SetSelected(TListItem* item) {
  for (int i = 0; i < items_->Count(); ++i) {
    TListItem* it = items_->Item(i);
    // The others are deselected before the new item is selected, so OnChange reports the loss
    // before the gain.
    if (it != item) it->SetSelected(false);
  }
  if (item != nullptr) item->SetSelected(true);
}

int TListView::ItemIndex() const {
  const TListItem* s = Selected();
  return s == nullptr ? -1 : s->Index();
}

void TListView::SetItemIndex(int index) {
  // An index outside the list clears the selection and so does not reach the bounds error in Item.
  SetSelected(index >= 0 && index < items_->Count() ? items_->Item(index) : nullptr);
}

void TListView::UserSelect(int index) {
  // An index outside the list raises a data error here, before any state changes.
  TListItem* item = items_->Item(index);
  TListItem* old = Selected();
  if (old == item) return;
  // The old item is deselected first so that OnSelectItem reports it with its flag already
  // cleared; SetSelected below then finds nothing to change on it. Going from item 0 to item 2
  // gives OnChange for 0, OnSelectItem(0, false), OnChange for 2, OnSelectItem(2, true).
  if (old != nullptr && OnSelectItem) {
    old->SetSelected(false);
    OnSelectItem(this, old, false);
  }
  SetSelected(item);
  if (OnSelectItem) OnSelectItem(this, item, true);
}

void TListView::UserCheck(int index, bool checked) {
  items_->Item(index)->SetChecked(checked);
}

bool TListView::WantsKey(uint16_t key, TShiftState /*shift*/) const {
  return key == keyboard::VK_UP || key == keyboard::VK_DOWN || key == keyboard::VK_LEFT ||
         key == keyboard::VK_RIGHT;
}

}  // namespace norv::ui
