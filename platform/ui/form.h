// Forms: top-level windows. A form is shown modally (ShowModal runs a modal
// loop of the event loop until the form's ModalResult is set and the close
// is allowed) or without modality (Show). Closing asks OnCloseQuery, then
// OnClose decides what happens (hide, free, nothing). With key preview the
// form sees every key before the focused control does.
//
// Create a form with CreateForm<T>() so that its OnCreate event runs once
// the form's constructor has built its controls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/control.h"

namespace norv::ui {

class TButton;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderIcons = uint8_t;
inline constexpr TBorderIcons biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8;
enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TPosition {
  poDesigned,
  poDefault,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& can_close)>;

// What the user answers a message, question, input or file dialog: a script's
// "answer" line or a test's callback hands it to the dialog.
struct UserAnswer {
  enum class Kind { Yes, No, Ok, Text };
  Kind kind = Kind::Ok;
  std::string text;
};

// What a dialog that takes answers asks of the user: a message is only
// acknowledged (OK), a question wants yes or no, an input box a text.
enum class TAnswerKind { None, Message, Question, Input };

// The size of the window frame around the client area of a form, by border
// style, in pixels (the classic window metrics; a real backend may differ,
// the model keeps the client size exact).
struct FormFrame {
  int left = 0;
  int top = 0;  // caption bar and border
  int right = 0;
  int bottom = 0;
};
FormFrame FrameOf(TFormBorderStyle style);

// Screen size the model places forms on (headless: 1920 x 1080).
struct ScreenInfo {
  int width = 1920;
  int height = 1080;
};
ScreenInfo Screen();

class TCustomForm : public TWinControl {
  NORV_UI_CLASS(TCustomForm)

 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  void AfterConstruction() override;

  Rect ClientRect() const override;
  void SetBounds(int left, int top, int width, int height) override;

  TFormBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TFormBorderStyle style);
  TBorderIcons BorderIcons() const { return border_icons_; }
  void SetBorderIcons(TBorderIcons icons) { border_icons_ = icons; }
  TFormStyle FormStyle() const { return form_style_; }
  void SetFormStyle(TFormStyle style);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  bool KeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool value) { key_preview_ = value; }

  TModalResult ModalResult() const { return modal_result_; }
  void SetModalResult(TModalResult result) { modal_result_ = result; }
  bool IsModal() const { return modal_; }
  bool Active() const;
  // A number no other form of this process had: identifies the form in logs
  // and to user agents even after it was freed.
  uint64_t Serial() const { return serial_; }

  TWinControl* ActiveControl() const { return active_control_; }
  void SetActiveControl(TWinControl* control);
  // Moves the focus to the next (or previous) tab stop after `current`.
  void SelectNext(TWinControl* current, bool forward);

  // Shows the form and runs its modal loop; returns the modal result. A form
  // that is visible already raises a PlatformError.
  TModalResult ShowModal();
  void Show();
  // Closes as the close box does: a modal form gets the result mrCancel and
  // ends its loop (if its close query allows); a modeless form asks
  // OnCloseQuery and then acts on OnClose's action.
  void Close();
  // Runs OnCloseQuery; true when the form may close.
  virtual bool CloseQuery();
  // Frees the form once the event loop is idle again (the form must be held
  // by its owner or by nobody, never by a unique_ptr).
  void Release();

  // The default and cancel buttons of the form (Enter and Escape click them
  // unless the focused control wants the key).
  TButton* DefaultButton() const;
  TButton* CancelButton() const;

  // A message, question, input or file-style dialog takes the user's answer
  // through this: true when it understood the answer (and acted on it).
  virtual bool ApplyAnswer(const UserAnswer& /*answer*/) { return false; }
  // What kind of answer the form takes; None for a form that takes none.
  virtual TAnswerKind AnswerKind() const { return TAnswerKind::None; }
  // The text the dialog tells or asks, for messages about it.
  virtual std::string AnswerText() const { return {}; }
  // Whether the form takes answers at all.
  bool TakesAnswers() const { return AnswerKind() != TAnswerKind::None; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

 protected:
  void VisibleChanged() override;
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& action);
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TApplication;
  friend class TWinControl;
  void Activate();
  void Deactivate();
  void FocusControl(TWinControl* control);
  void PlaceOnScreen();
  // A control of the form is being freed.
  void ForgetControl(TControl* control);

  TFormBorderStyle border_style_ = TFormBorderStyle::bsSizeable;
  TBorderIcons border_icons_ = biSystemMenu | biMinimize | biMaximize;
  TFormStyle form_style_ = TFormStyle::fsNormal;
  TPosition position_ = TPosition::poDefault;
  bool key_preview_ = false;
  TModalResult modal_result_ = mrNone;
  bool modal_ = false;
  bool active_ = false;
  bool showing_now_ = false;
  uint64_t serial_ = 0;
  TWinControl* active_control_ = nullptr;
  // The control that was last entered (OnEnter) and whether it holds the
  // native focus now (the form is active).
  TWinControl* entered_ = nullptr;
  bool focus_delivered_ = false;
  int client_width_ = 0;
  int client_height_ = 0;
};

class TForm : public TCustomForm {
  NORV_UI_CLASS(TForm)

 public:
  using TCustomForm::TCustomForm;
};

// Creates a form without owner and runs its OnCreate (AfterConstruction).
template <class T, class... Args>
std::unique_ptr<T> CreateForm(Args&&... args) {
  auto form = std::make_unique<T>(nullptr, std::forward<Args>(args)...);
  form->AfterConstruction();
  return form;
}

// The form a control is on.
TCustomForm* GetParentForm(const TControl& control);

}  // namespace norv::ui
