/*
 * Creates and sets up the module's standard controls on top of the header's Own, Add and Place
 * templates, and gives dialogs their common frame and keys. Each method returns the new control
 * for further changes; the form is its owner. SetUpDialog is meant for the constructor,
 * PrepareDialog for the creation event, and CloseOnEscape relies on the key preview that
 * PrepareDialog turns on.
 */
#include "module/controls/form_builder.h"

namespace norv::forms {

ui::TLabel* FormBuilder::Label(ui::TWinControl& parent, const std::string& name, int left, int top,
                               const std::string& caption) const {
  // Add rather than Place: a Box would also force a width and height on the label.
  auto* label = Add<ui::TLabel>(parent, name);
  label->SetLeft(left);
  label->SetTop(top);
  label->SetCaption(caption);
  return label;
}

ui::TCheckBox* FormBuilder::Check(ui::TWinControl& parent, const std::string& name, Box box,
                                  const std::string& caption, bool checked) const {
  auto* check = Place<ui::TCheckBox>(parent, name, box);
  check->SetCaption(caption);
  check->SetChecked(checked);
  check->SetTabStop(true);
  return check;
}

ui::TComboBox* FormBuilder::Combo(ui::TWinControl& parent, const std::string& name, Box box,
                                  std::initializer_list<const char*> items, int item_index,
                                  ui::TComboBoxStyle style) const {
  auto* combo = Place<ui::TComboBox>(parent, name, box);
  combo->SetStyle(style);
  for (const char* item : items) combo->Items()->Add(item);
  // The items must be in the list before one can be selected; -1 selects none.
  combo->SetItemIndex(item_index);
  combo->SetTabStop(true);
  return combo;
}

TNorvNumericEdit* FormBuilder::Numeric(ui::TWinControl& parent, const std::string& name, Box box,
                                       const NumericSpec& numeric) const {
  auto* edit = Place<TNorvNumericEdit>(parent, name, box);
  // Decimals, type and limits go in before the value, so that the value meets the final settings.
  edit->SetDecimal(numeric.decimals);
  edit->SetValueType(numeric.type);
  edit->SetMinValue(numeric.min);
  edit->SetMaxValue(numeric.max);
  edit->SetValue(numeric.value);
  edit->SetEnableConvert(numeric.convert);
  edit->SetTabStop(true);
  return edit;
}

ui::TGroupBox* FormBuilder::Group(ui::TWinControl& parent, const std::string& name, Box box,
                                  const std::string& caption) const {
  auto* group = Place<ui::TGroupBox>(parent, name, box);
  group->SetCaption(caption);
  return group;
}

ui::TTabSheet* FormBuilder::Tab(ui::TPageControl& pages, const std::string& name,
                                const std::string& caption) const {
  // Own rather than Add, since the sheet joins its pages through SetPageControl instead of
  // SetParent.
  auto* sheet = Own<ui::TTabSheet>(name);
  sheet->SetPageControl(&pages);
  sheet->SetCaption(caption);
  return sheet;
}

void SetUpDialog(ui::TCustomForm& form, const std::string& name, const std::string& caption,
                 ui::TFormBorderStyle border, ui::TBorderIcons icons) {
  form.SetName(name);
  form.SetCaption(caption);
  form.SetBorderStyle(border);
  form.SetBorderIcons(icons);
  form.SetFormStyle(ui::TFormStyle::fsStayOnTop);
  form.SetPosition(ui::TPosition::poScreenCenter);
}

void PrepareDialog(ui::TCustomForm& form, bool grow) {
  // The bit is added to the present style, so other extended styles stay set.
  form.SetWindowExStyle(form.WindowExStyle() | ui::kWsExToolWindow);
  // A client height of 115 becomes 116.
  if (grow) form.SetClientHeight(form.ClientHeight() + 1);
  form.SetKeyPreview(true);
}

void CloseOnEscape(ui::TCustomForm& form) {
  // Replaces a key handler set earlier on the form. The handler refers to the form that holds it.
  // Key 27 is Escape, and without key preview the focused control would receive it instead.
  form.OnKeyPress = [&form](ui::TObject*, ui::Char& key) {
    if (key == 27) form.Close();
  };
}

}  // namespace norv::forms
