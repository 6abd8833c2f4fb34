// Menus: a main menu of a form and pop-up menus, each a tree of menu items.
// Menu items are components (the form owns them, so they have names); an
// item frees the items below it when it is freed.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/component.h"

namespace norv::ui {

class TImageList;

class TMenuItem : public TComponent {
  NORV_UI_CLASS(TMenuItem)

 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { caption_ = std::move(caption); }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool RadioItem() const { return radio_item_; }
  void SetRadioItem(bool value) { radio_item_ = value; }
  int GroupIndex() const { return group_index_; }
  void SetGroupIndex(int index) { group_index_ = index; }
  bool AutoCheck() const { return auto_check_; }
  void SetAutoCheck(bool value) { auto_check_ = value; }
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint) { hint_ = std::move(hint); }
  int ImageIndex() const { return image_index_; }
  void SetImageIndex(int index) { image_index_ = index; }

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const;
  TMenuItem* Parent() const { return parent_; }
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  int IndexOf(const TMenuItem* item) const;

  // The user picks the item: an auto-check item toggles, then OnClick.
  virtual void Click();

  TNotifyEvent OnClick;

 private:
  std::string caption_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  bool radio_item_ = false;
  int group_index_ = 0;
  bool auto_check_ = false;
  std::string hint_;
  int image_index_ = -1;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
};

class TMenu : public TComponent {
  NORV_UI_CLASS(TMenu)

 public:
  explicit TMenu(TComponent* owner);
  // The invisible root item; its items are the top-level items.
  TMenuItem* Items() const { return items_; }
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TMenuItem* items_;
  TImageList* images_ = nullptr;
};

class TMainMenu : public TMenu {
  NORV_UI_CLASS(TMainMenu)

 public:
  using TMenu::TMenu;
};

class TPopupMenu : public TMenu {
  NORV_UI_CLASS(TPopupMenu)

 public:
  using TMenu::TMenu;
  // Opens the menu at a screen point: raises OnPopup; the user then picks an
  // item (headless: a script clicks an item by name).
  void Popup(int x, int y);
  bool PoppedUp() const { return popped_up_; }
  Point PopupPoint() const { return popup_point_; }
  TComponent* PopupComponent() const { return popup_component_; }
  void SetPopupComponent(TComponent* component) { popup_component_ = component; }

  TNotifyEvent OnPopup;

 private:
  bool popped_up_ = false;
  Point popup_point_{};
  TComponent* popup_component_ = nullptr;
};

}  // namespace norv::ui
