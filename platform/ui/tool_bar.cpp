/*
 * Implements a tool bar that keeps no button list of its own: ButtonCount and Buttons walk the
 * child controls and pick out the tool buttons, so an index counts buttons and not children. The
 * image list is a plain pointer guarded by free notifications, which SetImages registers and
 * Notification answers.
 */
#include "platform/ui/tool_bar.h"

#include "platform/base/errors.h"
#include "platform/ui/image.h"

namespace norv::ui {

NORV_UI_DEFINE_CLASS(TToolButton, TGraphicControl,
                     StringProperty<TToolButton>("Caption", &TToolButton::Caption,
                                                 &TToolButton::SetCaption),
                     IntegerProperty<TToolButton>("ImageIndex", &TToolButton::ImageIndex,
                                                  &TToolButton::SetImageIndex))
NORV_UI_DEFINE_CLASS(TToolBar, TWinControl, ObjectProperty<TToolBar>("Images", &TToolBar::Images),
                     BooleanProperty<TToolBar>("ShowCaptions", &TToolBar::ShowCaptions,
                                               &TToolBar::SetShowCaptions))

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 23, 22);
}

void TToolButton::Click() {
  // Toggled before the inherited Click, so whatever that runs already sees the new state.
  if (style_ == TToolButtonStyle::tbsCheck) down_ = !down_;
  TGraphicControl::Click();
}

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner) {
  SetAlign(TAlign::alTop);
  SetBounds(0, 0, 150, 29);
}

int TToolBar::ButtonCount() const {
  int n = 0;
  for (TControl* c : ControlList()) {
    if (dynamic_cast<TToolButton*>(c) != nullptr) ++n;
  }
  return n;
}

// With children button, edit, button, index 1 gives the third child. A negative index matches
// nothing and ends in the error, as one past the last button does.
TToolButton* TToolBar::Buttons(int index) const {
  int n = 0;
  for (TControl* c : ControlList()) {
    if (auto* b = dynamic_cast<TToolButton*>(c)) {
      if (n++ == index) return b;
    }
  }
  ThrowDataError("tool button index out of bounds (" + std::to_string(index) + ")");
}

void TToolBar::SetImages(TImageList* images) {
  // The old list is unregistered first, so setting the same list again still leaves it registered.
  if (images_ != nullptr) RemoveFreeNotification(images_);
  images_ = images;
  if (images != nullptr) FreeNotification(images);
}

void TToolBar::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // Drops the pointer when the image list goes away, so Images() returns null and not a dangling
  // address.
  if (operation == TOperation::opRemove && component == images_) images_ = nullptr;
}

}  // namespace norv::ui
