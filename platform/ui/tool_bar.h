// Tool bars with tool buttons. The buttons are the bar's children in order.
#pragma once

#include <vector>

#include "platform/ui/control.h"

namespace norv::ui {

class TImageList;

enum class TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

// Style affects only Click here: a tbsCheck button flips its down state, the others leave it
// alone.
class TToolButton : public TGraphicControl {
  NORV_UI_CLASS(TToolButton)

 public:
  explicit TToolButton(TComponent* owner);
  int ImageIndex() const { return image_index_; }
  void SetImageIndex(int index) { image_index_ = index; }
  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle style) { style_ = style; }
  bool Down() const { return down_; }
  // Sets the state directly, for any style and without going through Click.
  void SetDown(bool down) { down_ = down; }
  void Click() override;

 private:
  // -1 until an index is set.
  int image_index_ = -1;
  TToolButtonStyle style_ = TToolButtonStyle::tbsButton;
  bool down_ = false;
};

class TToolBar : public TWinControl {
  NORV_UI_CLASS(TToolBar)

 public:
  explicit TToolBar(TComponent* owner);
  int ButtonCount() const;
  // The index counts tool buttons in child order, from 0 to ButtonCount() - 1; outside that range
  // it raises a data error and does not return null.
  TToolButton* Buttons(int index) const;
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);
  bool ShowCaptions() const { return show_captions_; }
  void SetShowCaptions(bool value) { show_captions_ = value; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // Not owned: the bar never deletes it, and Notification resets it to null when the list is
  // removed.
  TImageList* images_ = nullptr;
  bool show_captions_ = false;
};

}  // namespace norv::ui
