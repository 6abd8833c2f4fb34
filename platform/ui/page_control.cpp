/*
 * Keeps tab sheets in insertion order and shows one at a time. A sheet joins or leaves through
 * SetPageControl, which calls InsertPage and RemovePage on the control, so the sheet's back
 * pointer and the control's list change together. SetActivePage does the switching for both code
 * and UserSelect, which adds the events around it. Neither side deletes the other; each destructor
 * only breaks the link.
 */
#include "platform/ui/page_control.h"

#include <algorithm>

#include "platform/base/errors.h"
#include "platform/keyboard/keyboard.h"

namespace norv::ui {

NORV_UI_DEFINE_CLASS(TTabSheet, TWinControl,
                     StringProperty<TTabSheet>("Caption", &TTabSheet::Caption,
                                               &TTabSheet::SetCaption),
                     BooleanProperty<TTabSheet>("TabVisible", &TTabSheet::TabVisible,
                                                &TTabSheet::SetTabVisible))
NORV_UI_DEFINE_CLASS(TPageControl, TWinControl,
                     IntegerProperty<TPageControl>("ActivePageIndex",
                                                   &TPageControl::ActivePageIndex,
                                                   &TPageControl::SetActivePageIndex))

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  TControl::SetVisible(false);
}

TTabSheet::~TTabSheet() {
  if (page_control_ != nullptr) page_control_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* page_control) {
  if (page_control == page_control_) return;
  // RemovePage looks up the sheet's index through page_control_, so it must run before the pointer
  // changes. InsertPage must run after, because SetActivePage rejects a sheet that doesn't point
  // back to this control.
  if (page_control_ != nullptr) page_control_->RemovePage(this);
  page_control_ = page_control;
  SetParent(page_control);
  if (page_control != nullptr) page_control->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (page_control_ == nullptr) return -1;
  const auto& p = page_control_->pages_;
  const auto it = std::find(p.begin(), p.end(), this);
  return it == p.end() ? -1 : static_cast<int>(it - p.begin());
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
  // Sheets that outlive the control must not call RemovePage on it from their own destructors.
  for (TTabSheet* p : pages_) p->page_control_ = nullptr;
  pages_.clear();
}

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount()) {
    ThrowDataError("page index out of bounds (" + std::to_string(index) + ")");
  }
  return pages_[static_cast<size_t>(index)];
}

void TPageControl::InsertPage(TTabSheet* page) {
  pages_.push_back(page);
  const Rect r = DisplayRect();
  page->SetBounds(r.left, r.top, r.Width(), r.Height());
  if (active_ == nullptr) SetActivePage(page);
}

void TPageControl::RemovePage(TTabSheet* page) {
  // Taken before the erase, after which it would be -1. With A, B, C and C active, removing C
  // gives min(2, 1) = 1, so B becomes active; removing an active B also gives 1, which is now C.
  const int index = page->PageIndex();
  pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
  if (active_ == page) {
    // Cleared first so that SetActivePage doesn't touch the leaving sheet, which may be inside its
    // destructor.
    active_ = nullptr;
    if (!pages_.empty() && !Destroying()) {
      SetActivePage(pages_[static_cast<size_t>(std::min(index, PageCount() - 1))]);
    }
  }
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page != nullptr && page->PageControl() != this) {
    ThrowDataError("the tab sheet is not a page of this page control");
  }
  if (page == active_) return;
  if (active_ != nullptr) active_->SetVisible(false);
  active_ = page;
  if (page != nullptr) page->SetVisible(true);
  Invalidate();
}

int TPageControl::ActivePageIndex() const {
  return active_ == nullptr ? -1 : active_->PageIndex();
}

void TPageControl::SetActivePageIndex(int index) {
  // An index out of range, such as -1, leaves no page active, whereas Pages reports an error.
  SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr);
}

Rect TPageControl::DisplayRect() const {
  // At the default 289 by 193 this is 4, 24, 285, 189. The maxima stop a tiny control from giving
  // a negative size.
  return {4, 24, std::max(4, Width() - 4), std::max(24, Height() - 4)};
}

void TPageControl::AlignControls(Rect& client) {
  const Rect r = DisplayRect();
  for (TTabSheet* p : pages_) p->SetBounds(r.left, r.top, r.Width(), r.Height());
  TWinControl::AlignControls(client);
}

void TPageControl::UserSelect(int index) {
  TTabSheet* page = Pages(index);
  if (page == active_) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  SetActivePage(page);
  // Raised after the switch, so a handler already sees the new page.
  if (OnChange) OnChange(this);
}

bool TPageControl::WantsKey(uint16_t key, TShiftState /*shift*/) const {
  return key == keyboard::VK_LEFT || key == keyboard::VK_RIGHT;
}

}  // namespace norv::ui
