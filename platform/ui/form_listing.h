// What a script writer needs to know of the dialog on top: every component
// the form owns, by name and class, with the values a script reads or sets
// (caption, text, value, check, chosen item and the items), whether it takes
// input, and its place in the tab order. The ui script's `list` prints it.
#pragma once

#include <string>

#include "platform/ui/form.h"

namespace norv::ui {

// One line for the form, then one line per component in creation order,
// nested components indented below their owner.
std::string ListForm(const TCustomForm& form);

// True while a timer the form owns is running (a progress form about to move
// on or close itself, a countdown).
bool HasRunningTimer(const TCustomForm& form);

}  // namespace norv::ui
