// The list view: columns, and items with a caption, sub-items, a check box,
// an image index and a selection. A change of an item's caption, image or
// state (check, selection) raises OnChange with the item and the kind of
// change; the user's selection also raises OnSelectItem.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/strings.h"

namespace norv::ui {

class TListView;
class TImageList;

// The check mark and the selection share ctState, so a handler must read the item to learn which
// of them changed.
enum class TItemChange { ctText, ctImage, ctState };
// The ordinals index the names in ViewStyleNames; a new style needs its name at the same position
// there.
enum class TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

class TListColumn : public TPersistent {
  NORV_UI_CLASS(TListColumn)

 public:
  explicit TListColumn(TListView* owner) : owner_(owner) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  int Width() const { return width_; }
  void SetWidth(int width) { width_ = width; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; }

 private:
  // A back pointer, not ownership; it may be null for a column, but an item needs a real list view
  // because its setters call it untested.
  TListView* owner_;
  std::string caption_;
  int width_ = 50;
  TAlignment alignment_ = TAlignment::taLeftJustify;
};

// Owns the columns: a pointer from Items or Add is good until Delete, Clear or the end of the list
// view.
class TListColumns : public TPersistent {
  NORV_UI_CLASS(TListColumns)

 public:
  explicit TListColumns(TListView* owner) : owner_(owner) {}
  int Count() const { return static_cast<int>(columns_.size()); }
  TListColumn* Items(int index) const;
  TListColumn* Add();
  void Delete(int index);
  void Clear();

 private:
  TListView* owner_;
  std::vector<std::unique_ptr<TListColumn>> columns_;
};

// One row. Its check and selection live in the item itself and so move with it when rows before it
// are inserted or deleted.
class TListItem : public TPersistent {
  NORV_UI_CLASS(TListItem)

 public:
  explicit TListItem(TListView* owner);
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  TStrings* SubItems() const { return sub_items_.get(); }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  int ImageIndex() const { return image_index_; }
  void SetImageIndex(int index);
  bool Selected() const { return selected_; }
  void SetSelected(bool selected);
  // A value for the caller's own use; setting it neither repaints nor raises OnChange.
  int64_t Data() const { return data_; }
  void SetData(int64_t data) { data_ = data; }
  // The position in the list view's items.
  int Index() const;
  TListView* ListView() const { return owner_; }

 private:
  friend class TListView;
  TListView* owner_;
  std::string caption_;
  std::unique_ptr<TStrings> sub_items_;
  bool checked_ = false;
  int image_index_ = -1;
  bool selected_ = false;
  int64_t data_ = 0;
};

class TListItems : public TPersistent {
  NORV_UI_CLASS(TListItems)

 public:
  explicit TListItems(TListView* owner) : owner_(owner) {}
  int Count() const { return static_cast<int>(items_.size()); }
  TListItem* Item(int index) const;
  TListItem* Add();
  TListItem* Insert(int index);
  void Delete(int index);
  void Clear();
  // Compares addresses from the front, so the cost grows with the list; -1 when the item is not in
  // it.
  int IndexOf(const TListItem* item) const;

 private:
  TListView* owner_;
  // Held by pointer so that an item keeps its address when the vector grows or shifts.
  std::vector<std::unique_ptr<TListItem>> items_;
};

using TLVChangeEvent = std::function<void(TObject* sender, TListItem* item, TItemChange change)>;
using TLVSelectItemEvent = std::function<void(TObject* sender, TListItem* item, bool selected)>;

// Stores no selected index of its own: Selected and ItemIndex are worked out from the items' flags
// at each call.
class TListView : public TWinControl {
  NORV_UI_CLASS(TListView)

 public:
  explicit TListView(TComponent* owner);
  ~TListView() override;

  TListColumns* Columns() const { return columns_.get(); }
  TListItems* Items() const { return items_.get(); }
  TViewStyle ViewStyle() const { return view_style_; }
  void SetViewStyle(TViewStyle style) { view_style_ = style; }
  bool Checkboxes() const { return checkboxes_; }
  void SetCheckboxes(bool value) { checkboxes_ = value; }
  bool RowSelect() const { return row_select_; }
  void SetRowSelect(bool value) { row_select_ = value; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool value) { read_only_ = value; }
  TImageList* SmallImages() const { return small_images_; }
  void SetSmallImages(TImageList* images);
  TImageList* LargeImages() const { return large_images_; }
  void SetLargeImages(TImageList* images);

  // The selected item (the first one), or null; setting selects only it.
  TListItem* Selected() const;
  // Null clears the selection. The item must belong to this list view, as it is selected without a
  // search for it.
  void SetSelected(TListItem* item);
  // -1 when no item is selected.
  int ItemIndex() const;
  void SetItemIndex(int index);

  // The user clicks an item (selects it) or its check box.
  void UserSelect(int index);
  // Ticks through TListItem::SetChecked, so OnChange with ctState is the notice, and a box already
  // in the wanted state raises nothing.
  void UserCheck(int index, bool checked);
  bool WantsKey(uint16_t key, TShiftState shift) const override;

  // Raised for changes made by code as well as by the user, after the new value is stored. Moving
  // the selection between two items raises it twice, once for each.
  TLVChangeEvent OnChange;
  // Raised by UserSelect alone; selecting by code gives OnChange only.
  TLVSelectItemEvent OnSelectItem;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // TListItem needs this to reach the private ItemChanged.
  friend class TListItem;
  friend class TListColumn;
  void ItemChanged(TListItem* item, TItemChange change);

  std::unique_ptr<TListColumns> columns_;
  std::unique_ptr<TListItems> items_;
  TViewStyle view_style_ = TViewStyle::vsIcon;
  bool checkboxes_ = false;
  bool row_select_ = false;
  bool read_only_ = false;
  // Neither image list is owned; Notification nulls these pointers when a list is freed.
  TImageList* small_images_ = nullptr;
  TImageList* large_images_ = nullptr;
};

}  // namespace norv::ui
