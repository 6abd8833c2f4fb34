// Building the module's dialogs in code: a FormBuilder creates each control
// owned by its form, names it, puts it on its parent and places it, so that a
// form's constructor reads as the list of its controls in creation order.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "module/controls/numeric_edit.h"
#include "platform/ui/form.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"

namespace norv::forms {

struct Box {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct NumericSpec {
  double min = 0;
  double max = 0;  // min == max: not limited
  double value = 0;
  uint8_t decimals = 0;
  TNorvValueType type = vtFloat;
  bool convert = false;  // follows the dialog's display unit
};

class FormBuilder {
 public:
  explicit FormBuilder(ui::TCustomForm& form) : form_(form) {}

  // A component of the form on no parent: a timer, an image list.
  template <class T>
  T* Own(const std::string& name) const {
    auto* component = new T(&form_);
    component->SetName(name);
    return component;
  }

  // A control of the form on `parent`, where its class puts it.
  template <class T>
  T* Add(ui::TWinControl& parent, const std::string& name) const {
    T* control = Own<T>(name);
    control->SetParent(&parent);
    return control;
  }

  template <class T>
  T* Place(ui::TWinControl& parent, const std::string& name, Box box) const {
    T* control = Add<T>(parent, name);
    control->SetBounds(box.left, box.top, box.width, box.height);
    return control;
  }

  // A label sized by its caption.
  ui::TLabel* Label(ui::TWinControl& parent, const std::string& name, int left, int top,
                    const std::string& caption) const;

  template <class T = ui::TButton>
  T* Button(ui::TWinControl& parent, const std::string& name, Box box, const std::string& caption,
            ui::TModalResult result = ui::mrNone) const {
    T* button = Place<T>(parent, name, box);
    button->SetCaption(caption);
    button->SetModalResult(result);
    button->SetTabStop(true);
    return button;
  }

  ui::TCheckBox* Check(ui::TWinControl& parent, const std::string& name, Box box,
                       const std::string& caption, bool checked = false) const;

  ui::TComboBox* Combo(ui::TWinControl& parent, const std::string& name, Box box,
                       std::initializer_list<const char*> items, int item_index = -1,
                       ui::TComboBoxStyle style = ui::TComboBoxStyle::csDropDownList) const;

  TNorvNumericEdit* Numeric(ui::TWinControl& parent, const std::string& name, Box box,
                            const NumericSpec& numeric) const;

  ui::TGroupBox* Group(ui::TWinControl& parent, const std::string& name, Box box,
                       const std::string& caption) const;

  ui::TTabSheet* Tab(ui::TPageControl& pages, const std::string& name,
                     const std::string& caption) const;

 private:
  ui::TCustomForm& form_;
};

// The frame of the module's dialogs: named, captioned, on top of other
// windows and centred on the screen.
void SetUpDialog(ui::TCustomForm& form, const std::string& name, const std::string& caption,
                 ui::TFormBorderStyle border, ui::TBorderIcons icons);

// What a dialog does when it is created: no taskbar button, one pixel more
// client height (unless `grow` is off), keys seen by the form first.
void PrepareDialog(ui::TCustomForm& form, bool grow = true);

// Escape closes the form.
void CloseOnEscape(ui::TCustomForm& form);

// The notify event that calls `handler` of `form`, with or without the sender.
template <class Form>
ui::TNotifyEvent Calls(Form& form, void (Form::*handler)()) {
  return [&form, handler](ui::TObject*) { (form.*handler)(); };
}
template <class Form>
ui::TNotifyEvent Calls(Form& form, void (Form::*handler)(ui::TObject*)) {
  return [&form, handler](ui::TObject* sender) { (form.*handler)(sender); };
}

}  // namespace norv::forms
