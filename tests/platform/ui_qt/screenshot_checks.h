// Checks a person would make on a screenshot, made on the live widgets of
// the Qt backend: texts that do not fit the control that shows them.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/form.h"

namespace norv::test {

// Every shown label, button, check box, radio button and group box of the
// form whose text needs more room than its widget has ("Name: ...").
std::vector<std::string> ClippedTexts(const ui::TCustomForm& form);

}  // namespace norv::test
