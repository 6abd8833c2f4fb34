// Controls: components with a place on screen. A control has a parent (a
// windowed control) that shows it, a position and size in the parent's client
// area, visibility, enabling, a text (shown as Caption or Text), a hint and a
// font. Windowed controls hold child controls, take the keyboard focus and
// receive keys; graphic controls (labels, speed buttons, images) do not.
//
// The virtual input methods (MouseDown, KeyPress, ...) are what the input
// layer (user_input.h) and a backend call when the user acts; each raises its
// event, and controls override them to add their own behaviour (calling the
// base). Changes to what is shown are reported to the backend through
// Invalidate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/component.h"
#include "platform/ui/font.h"
#include "platform/ui/types.h"

namespace norv::ui {

class TWinControl;
class TCustomForm;
class TPopupMenu;

class TControl : public TComponent {
  NORV_UI_CLASS(TControl)

 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  Rect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }

  // The client area: the whole control unless a class has a frame.
  virtual Rect ClientRect() const { return {0, 0, width_, height_}; }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientWidth(int width);
  void SetClientHeight(int height);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible itself and every parent up to a shown form.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  // Enabled itself and every parent.
  bool EnabledChain() const;

  // Caption and Text are the same text of the control.
  const std::string& Caption() const { return text_; }
  void SetCaption(std::string text) { SetText(std::move(text)); }
  const std::string& Text() const { return text_; }
  void SetText(std::string text);

  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint);
  bool ShowHint() const;
  void SetShowHint(bool show);
  bool ParentShowHint() const { return parent_show_hint_; }
  void SetParentShowHint(bool value);

  TFont* Font() { return &font_; }
  const TFont* Font() const { return &font_; }
  // The font as the published object property sees it.
  TFont* FontObject() const { return const_cast<TFont*>(&font_); }
  bool ParentFont() const { return parent_font_; }
  void SetParentFont(bool value);
  TColor Color() const { return color_; }
  void SetColor(TColor color);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors) { anchors_ = anchors; }
  bool AutoSize() const { return auto_size_; }
  virtual void SetAutoSize(bool value);

  TPopupMenu* PopupMenu() const { return popup_menu_; }
  void SetPopupMenu(TPopupMenu* menu);

  // The form this control is on (itself for a form), or null.
  TCustomForm* ParentForm() const;
  // Whether a mouse button is held down on this control.
  bool MouseCapture() const;

  // Puts the control on top of (or below) its siblings.
  void BringToFront();
  void SendToBack();

  // Reports a change of what the control shows to the backend.
  void Invalidate();
  void Repaint() { Invalidate(); }
  void Refresh() { Invalidate(); }
  void Update() {}

  // Input, called by the input layer and backends; overrides call the base.
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseEnter();
  virtual void MouseLeave();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;

 protected:
  // Hooks for classes: after the text, the font (own or inherited), the
  // visibility or the enabling changed, and after a resize.
  virtual void TextChanged() {}
  virtual void FontChanged() {}
  virtual void VisibleChanged() {}
  virtual void EnabledChanged() {}
  virtual void Resize();
  // A mouse-up over the control after a mouse-down on it clicks it: the
  // native click, which is Click for most controls and toggles a check box.
  virtual bool ClicksOnMouseUp() const { return true; }
  virtual void NativeClick() { Click(); }
  // Holding a mouse button on the control captures the mouse.
  virtual bool CapturesMouse() const { return true; }
  void Notification(TComponent* component, TOperation operation) override;
  // Takes the parent's font when ParentFont is set.
  void InheritFont();

  // Sets the stored text without raising TextChanged (for classes that keep
  // their own notion of when the text changed).
  void StoreText(std::string text) { text_ = std::move(text); }

 private:
  friend class TWinControl;

  TWinControl* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  std::string text_;
  std::string hint_;
  bool show_hint_ = false;
  bool parent_show_hint_ = true;
  TFont font_;
  bool parent_font_ = true;
  bool inheriting_font_ = false;
  TColor color_ = clBtnFace;
  TAlign align_ = TAlign::alNone;
  TAnchors anchors_ = akLeft | akTop;
  bool auto_size_ = false;
  TPopupMenu* popup_menu_ = nullptr;
  bool pressed_inside_ = false;
};

// Window style bits the model knows (values as the classic desktop platform
// uses them). The model stores them; a real backend maps what it can.
inline constexpr uint32_t kWsExTopmost = 0x00000008;
inline constexpr uint32_t kWsExToolWindow = 0x00000080;
inline constexpr uint32_t kEsMultiline = 0x00000004;
inline constexpr uint32_t kWsClipChildren = 0x02000000;

class TWinControl : public TControl {
  NORV_UI_CLASS(TWinControl)

 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const;
  const std::vector<TControl*>& ControlList() const { return controls_; }
  // Child controls that are windowed, in tab order.
  const std::vector<TWinControl*>& TabList() const { return tab_list_; }

  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool value);
  int TabOrder() const;
  void SetTabOrder(int order);

  // Whether this control holds the keyboard focus of its form.
  bool Focused() const;
  // Shown, enabled (with every parent) and on a form.
  virtual bool CanFocus() const;
  // Gives the keyboard focus to the control. On a form that is not shown
  // yet the control becomes the form's active control. A control that is
  // hidden or disabled raises a PlatformError.
  void SetFocus();

  uint32_t WindowStyle() const { return style_; }
  void SetWindowStyle(uint32_t style) { style_ = style; }
  uint32_t WindowExStyle() const { return ex_style_; }
  void SetWindowExStyle(uint32_t style) { ex_style_ = style; }

  // Re-runs the Align layout of the children.
  void Realign();

  // Keyboard input, called by the input layer: the form's key preview comes
  // before these (see user_input.h). Overrides call the base.
  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyPress(Char& key);
  virtual void KeyUp(uint16_t& key, TShiftState shift);
  // What the native control does with a key nobody ate (an edit moves its
  // caret, deletes, inserts the character).
  virtual void DefaultKeyDown(uint16_t /*key*/, TShiftState /*shift*/) {}
  virtual void DefaultChar(Char /*key*/) {}
  // Whether the control handles this navigation key itself (Tab, arrows,
  // Enter, Escape) instead of the form's dialog navigation.
  virtual bool WantsKey(uint16_t /*key*/, TShiftState /*shift*/) const { return false; }
  // The wheel: raises OnMouseWheel and, when nobody handled it, passes it on
  // to the parent. True when handled.
  virtual bool DoMouseWheel(TShiftState shift, int wheel_delta, Point mouse_pos);

  // Focus changes, called by the form: DoEnter/DoExit raise OnEnter and
  // OnExit; FocusGained/FocusLost are the native focus messages.
  virtual void DoEnter();
  virtual void DoExit();
  virtual void FocusGained() {}
  virtual void FocusLost() {}

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;
  TMouseWheelEvent OnMouseWheel;

 protected:
  void Resize() override;
  virtual void AlignControls(Rect& client);

 private:
  friend class TControl;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);

  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tab_list_;
  bool tab_stop_ = false;
  bool aligning_ = false;
  uint32_t style_ = 0;
  uint32_t ex_style_ = 0;
};

// A control without a window of its own: it takes no focus and no keys.
class TGraphicControl : public TControl {
  NORV_UI_CLASS(TGraphicControl)

 public:
  using TControl::TControl;
};

}  // namespace norv::ui
