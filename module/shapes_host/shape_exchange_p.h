// Helpers shared by the reader and the writer of the shape model's exchange
// with the host document.
#pragma once

#include <string>
#include <string_view>

namespace norv {

// Shows a message of the reader: the hook set by SetShapeMessageBox, else the
// platform's message box.
void ShowShapeMessage(const std::string& text, const std::string& caption);
// The platform's message box with an error icon, on top of everything.
void ShowErrorMessageBox(const std::string& text, const std::string& caption);
// The text in the user's language (the Language.ini way).
std::string TranslateShapeText(std::string_view text);

}  // namespace norv
