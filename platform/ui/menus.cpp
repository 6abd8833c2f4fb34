/*
 * Builds trees of menu items, keeps their check marks and raises the click and pop-up events. A
 * parent lists its children by raw pointer and each child points back through parent_, so Insert,
 * Remove and the destructor change both ends together. A TMenu starts with a root item that has
 * the menu as its owner, and the visible tree hangs below that root.
 */
#include "platform/ui/menus.h"

#include <algorithm>

#include "platform/base/errors.h"
#include "platform/ui/image.h"

namespace norv::ui {

NORV_UI_DEFINE_CLASS(
    TMenuItem, TComponent,
    StringProperty<TMenuItem>("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption),
    BooleanProperty<TMenuItem>("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked),
    BooleanProperty<TMenuItem>("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled),
    BooleanProperty<TMenuItem>("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible),
    StringProperty<TMenuItem>("Hint", &TMenuItem::Hint, &TMenuItem::SetHint))
NORV_UI_DEFINE_CLASS(TMenu, TComponent, ObjectProperty<TMenu>("Items", &TMenu::Items),
                     ObjectProperty<TMenu>("Images", &TMenu::Images))
NORV_UI_DEFINE_CLASS(TMainMenu, TMenu)
NORV_UI_DEFINE_CLASS(TPopupMenu, TMenu)

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  // The child leaves the list and loses its parent_ before it is deleted; otherwise its destructor
  // would call Remove on this half-destroyed item.
  while (!items_.empty()) {
    TMenuItem* child = items_.back();
    items_.pop_back();
    child->parent_ = nullptr;
    delete child;
  }
  if (parent_ != nullptr) parent_->Remove(this);
}

void TMenuItem::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  // Checking a radio item clears its siblings of the same group: with three in group 1, checking
  // the second clears the first and third, while group 2 keeps its mark. Unchecking touches no
  // sibling.
  if (checked && radio_item_ && parent_ != nullptr) {
    for (TMenuItem* sibling : parent_->items_) {
      if (sibling != this && sibling->radio_item_ && sibling->group_index_ == group_index_) {
        sibling->checked_ = false;
      }
    }
  }
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) {
    ThrowDataError("menu index out of bounds (" + std::to_string(index) + ")");
  }
  return items_[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) {
  Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
  // An item has one parent at most, so moving it takes a Remove first.
  if (item->parent_ != nullptr) ThrowDataError("the menu item is in a menu already");
  if (index < 0 || index > Count()) {
    ThrowDataError("menu index out of bounds (" + std::to_string(index) + ")");
  }
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  // Only unlinks; the item is not freed.
  items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
  if (item->parent_ == this) item->parent_ = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  const auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Click() {
  if (!enabled_) return;
  // Toggled before OnClick, so the handler reads the new state.
  if (auto_check_) SetChecked(!checked_);
  if (OnClick) OnClick(this);
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) {}

void TMenu::SetImages(TImageList* images) {
  if (images_ != nullptr) RemoveFreeNotification(images_);
  images_ = images;
  if (images != nullptr) FreeNotification(images);
}

void TMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == images_) images_ = nullptr;
}

void TPopupMenu::Popup(int x, int y) {
  // Stored before OnPopup so that its handler can already read the point.
  popped_up_ = true;
  popup_point_ = {x, y};
  if (OnPopup) OnPopup(this);
}

}  // namespace norv::ui
