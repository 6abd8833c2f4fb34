// How the messages of the shape reader reach the user.
#pragma once

#include <string>

namespace norv {

// Shows a message of the reader: the hook set by SetShapeMessageBox, else the
// platform's message box.
void ShowShapeMessage(const std::string& text, const std::string& caption);
// The platform's message display (the headless backend prints it on
// standard error).
void ShowErrorMessageBox(const std::string& text, const std::string& caption);

}  // namespace norv
