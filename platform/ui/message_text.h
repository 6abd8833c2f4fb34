// Message texts as a terminal, a pipe or a log file shows them: the dialogs'
// texts break lines with a carriage return, which a terminal would read as
// "back to the start of the line" and print the next line over the first.
#pragma once

#include <string>
#include <string_view>

namespace norv::ui {

// The text with every CR LF and every lone CR turned into LF.
std::string MessageForPrinting(std::string_view text);

}  // namespace norv::ui
