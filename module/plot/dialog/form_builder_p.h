// Building the plot tool's forms in code: each helper creates a named
// control owned by the form, puts it on its parent and places it, so that a
// form's constructor reads as the list of its controls.
#pragma once

#include <initializer_list>
#include <string>

#include "module/controls/numeric_edit.h"
#include "platform/ui/form.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/page_control.h"
#include "platform/ui/std_controls.h"

namespace norv::plot_forms {

// Position and size relative to the parent, in the order SetBounds takes them. It is an aggregate,
// so a call can pass {12, 34, 200, 21} directly; values left out are 0.
struct Box {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Construction with the form as owner ties the control's lifetime to it, so callers keep the
// returned pointer without deleting it. The parent is a separate matter: it decides where the
// control is shown, and the box is set after it because the coordinates count from that parent.
template <class T>
T* Place(ui::TCustomForm& form, ui::TWinControl& parent, const char* name, Box box) {
  auto* control = new T(&form);
  control->SetName(name);
  control->SetParent(&parent);
  control->SetBounds(box.left, box.top, box.width, box.height);
  return control;
}

// Takes a corner without a size, unlike Place: width and height are left to the label itself.
inline ui::TLabel* AddLabel(ui::TCustomForm& form, ui::TWinControl& parent, const char* name,
                            int left, int top, const std::string& caption) {
  auto* label = new ui::TLabel(&form);
  label->SetName(name);
  label->SetParent(&parent);
  label->SetLeft(left);
  label->SetTop(top);
  label->SetCaption(caption);
  return label;
}

// A result other than mrNone makes a click end a modal form with that result; the default leaves
// closing to the click handler.
inline ui::TButton* AddButton(ui::TCustomForm& form, ui::TWinControl& parent, const char* name,
                              Box box, const std::string& caption,
                              ui::TModalResult result = ui::mrNone) {
  auto* button = Place<ui::TButton>(form, parent, name, box);
  button->SetCaption(caption);
  button->SetModalResult(result);
  button->SetTabStop(true);
  return button;
}

inline ui::TCheckBox* AddCheck(ui::TCustomForm& form, ui::TWinControl& parent, const char* name,
                               Box box, const std::string& caption, bool checked = false) {
  auto* box_control = Place<ui::TCheckBox>(form, parent, name, box);
  box_control->SetCaption(caption);
  box_control->SetChecked(checked);
  box_control->SetTabStop(true);
  return box_control;
}

inline ui::TComboBox* AddCombo(ui::TCustomForm& form, ui::TWinControl& parent, const char* name,
                               Box box, std::initializer_list<const char*> items,
                               int item_index = -1,
                               ui::TComboBoxStyle style = ui::TComboBoxStyle::csDropDownList) {
  auto* combo = Place<ui::TComboBox>(form, parent, name, box);
  combo->SetStyle(style);
  for (const char* item : items) combo->Items()->Add(item);
  // The index refers to the items just added, so it has to come after the loop; -1 leaves the list
  // with nothing selected.
  combo->SetItemIndex(item_index);
  combo->SetTabStop(true);
  return combo;
}

// Aggregate for one numeric field, filled in member order: {10, 200, 100, 2} gives limits 10 to
// 200, a starting value of 100 and two decimals, and leaves the type float and the value
// unconverted.
struct NumericSpec {
  double min = 0;
  double max = 0;  // min == max: not limited
  double value = 0;
  uint8_t decimals = 0;
  TNorvValueType type = vtFloat;
  bool convert = false;  // follows the dialog's display unit
};

inline TNorvNumericEdit* AddNumeric(ui::TCustomForm& form, ui::TWinControl& parent,
                                    const char* name, Box box, const NumericSpec& numeric) {
  auto* edit = Place<TNorvNumericEdit>(form, parent, name, box);
  edit->SetDecimal(numeric.decimals);
  edit->SetValueType(numeric.type);
  // Both limits go in before the value, so the value meets the range it was written for and not
  // the one a new control starts with.
  edit->SetMinValue(numeric.min);
  edit->SetMaxValue(numeric.max);
  edit->SetValue(numeric.value);
  edit->SetEnableConvert(numeric.convert);
  edit->SetTabStop(true);
  return edit;
}

inline ui::TGroupBox* AddGroup(ui::TCustomForm& form, ui::TWinControl& parent, const char* name,
                               Box box, const std::string& caption) {
  auto* group = Place<ui::TGroupBox>(form, parent, name, box);
  group->SetCaption(caption);
  return group;
}

inline ui::TTabSheet* AddTab(ui::TCustomForm& form, ui::TPageControl& pages, const char* name,
                             const std::string& caption) {
  auto* sheet = new ui::TTabSheet(&form);
  sheet->SetName(name);
  // A sheet is attached through its page control and not through SetParent and SetBounds, which is
  // why Place is not used here; sheets appear in the order they are added.
  sheet->SetPageControl(&pages);
  sheet->SetCaption(caption);
  return sheet;
}

// What every dialog of the tool does when it is created: no taskbar button,
// one pixel more client height, keys seen by the form first.
inline void PrepareDialog(ui::TCustomForm& form) {
  // The flag is added to the style already set; assigning it alone would drop the form's other
  // extended styles.
  form.SetWindowExStyle(form.WindowExStyle() | ui::kWsExToolWindow);
  form.SetClientHeight(form.ClientHeight() + 1);
  form.SetKeyPreview(true);
}

}  // namespace norv::plot_forms
