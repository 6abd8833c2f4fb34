// Page controls and their tab sheets. A tab sheet is a child of its page
// control and fills its display area; only the active page is visible.
// Setting the active page by code raises no event; the user's choice asks
// OnChanging and then raises OnChange.
#pragma once

#include <vector>

#include "platform/ui/control.h"

namespace norv::ui {

class TPageControl;

class TTabSheet : public TWinControl {
  NORV_UI_CLASS(TTabSheet)

 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return page_control_; }
  // Puts the sheet on a page control (as its last page) or takes it off.
  void SetPageControl(TPageControl* page_control);
  int PageIndex() const;
  bool TabVisible() const { return tab_visible_; }
  void SetTabVisible(bool value) { tab_visible_ = value; }
  int ImageIndex() const { return image_index_; }
  void SetImageIndex(int index) { image_index_ = index; }

 private:
  friend class TPageControl;
  TPageControl* page_control_ = nullptr;
  bool tab_visible_ = true;
  int image_index_ = -1;
};

using TTabChangingEvent = std::function<void(TObject* sender, bool& allow_change)>;

class TPageControl : public TWinControl {
  NORV_UI_CLASS(TPageControl)

 public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const { return active_; }
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  // The area the sheets fill, inside the tabs.
  Rect DisplayRect() const;

  // The user clicks the tab of a page.
  void UserSelect(int index);
  bool WantsKey(uint16_t key, TShiftState shift) const override;

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

 protected:
  void AlignControls(Rect& client) override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);

  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
};

}  // namespace norv::ui
