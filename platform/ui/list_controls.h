// Combo boxes and list boxes. Their Items are string lists the control
// watches: deleting or replacing the selected entry clears the selection, as
// the native controls do, and an ItemIndex outside the list selects nothing.
// Setting ItemIndex by code raises no event; the user's choice raises
// OnChange (and OnSelect) of a combo box, OnClick of a list box.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/strings.h"

namespace norv::ui {

class TImageList;

enum class TComboBoxStyle {
  csDropDown,
  csSimple,
  csDropDownList,
  csOwnerDrawFixed,
  csOwnerDrawVariable
};

class TCustomComboBox : public TWinControl {
  NORV_UI_CLASS(TCustomComboBox)

 public:
  explicit TCustomComboBox(TComponent* owner);
  ~TCustomComboBox() override;

  TStrings* Items() const { return items_.get(); }
  int ItemIndex() const { return item_index_; }
  // -1 or an index outside the list: nothing selected.
  void SetItemIndex(int index);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style) { style_ = style; }
  int DropDownCount() const { return drop_down_count_; }
  void SetDropDownCount(int n) { drop_down_count_ = n; }

  // The user picks an entry: selects it, then raises OnChange and OnSelect.
  void UserSelect(int index);

  bool WantsKey(uint16_t key, TShiftState shift) const override;
  void DefaultKeyDown(uint16_t key, TShiftState shift) override;
  void DefaultChar(Char key) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;

 protected:
  virtual void Change();

 private:
  void ItemsChanged(TStrings::Change change, int index);

  std::unique_ptr<TStrings> items_;
  int item_index_ = -1;
  TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
  int drop_down_count_ = 8;
};

class TComboBox : public TCustomComboBox {
  NORV_UI_CLASS(TComboBox)

 public:
  using TCustomComboBox::TCustomComboBox;
};

// A combo box whose entries can show images from an image list; the image
// index of entry i is the entry's data in Items.
class TComboBoxEx : public TCustomComboBox {
  NORV_UI_CLASS(TComboBoxEx)

 public:
  explicit TComboBoxEx(TComponent* owner);
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);
  int AddItem(std::string caption, int image_index);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TImageList* images_ = nullptr;
};

// A combo box of colours: each entry's data is its colour.
class TColorBox : public TCustomComboBox {
  NORV_UI_CLASS(TColorBox)

 public:
  // Fills the sixteen standard colours ("Black" ... "White").
  explicit TColorBox(TComponent* owner);
  TColor Colors(int index) const;
  // The selected colour (clBlack when none); setting it selects its entry,
  // adding one ("Custom") when the colour is not in the list.
  TColor Selected() const;
  void SetSelected(TColor color);
  int AddColor(std::string name, TColor color);
};

class TCustomListBox : public TWinControl {
  NORV_UI_CLASS(TCustomListBox)

 public:
  explicit TCustomListBox(TComponent* owner);
  ~TCustomListBox() override;

  TStrings* Items() const { return items_.get(); }
  int ItemIndex() const { return item_index_; }
  void SetItemIndex(int index);
  bool MultiSelect() const { return multi_select_; }
  void SetMultiSelect(bool value) { multi_select_ = value; }
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);

  // The user clicks an entry: selects it, then raises OnClick.
  void UserSelect(int index);
  bool WantsKey(uint16_t key, TShiftState shift) const override;

 protected:
  virtual void ItemsChanged(TStrings::Change change, int index);

 private:
  std::unique_ptr<TStrings> items_;
  int item_index_ = -1;
  bool multi_select_ = false;
  std::vector<bool> selected_;
};

class TListBox : public TCustomListBox {
  NORV_UI_CLASS(TListBox)

 public:
  using TCustomListBox::TCustomListBox;
};

// A list box with a check box per entry. The user ticking an entry raises
// OnClickCheck; setting Checked by code raises nothing.
class TCheckListBox : public TCustomListBox {
  NORV_UI_CLASS(TCheckListBox)

 public:
  explicit TCheckListBox(TComponent* owner);
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);
  void UserCheck(int index, bool checked);

  TNotifyEvent OnClickCheck;

 protected:
  void ItemsChanged(TStrings::Change change, int index) override;

 private:
  std::vector<bool> checked_;
};

}  // namespace norv::ui
