// How the messages of the shape reader reach the user.
#pragma once

#include <string>

namespace norv {

// Shows a message of the reader: the hook set by SetShapeMessageBox, else the
// message dialog.
void ShowShapeMessage(const std::string& text, const std::string& caption);
// The module's message dialog with OK under `caption`.
void ShowErrorMessageBox(const std::string& text, const std::string& caption);

}  // namespace norv
