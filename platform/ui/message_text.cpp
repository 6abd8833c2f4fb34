/*
 * Drops a CR that an LF follows and writes LF for any other, so "a\r\n\rb" becomes "a\n\nb".
 */
#include "platform/ui/message_text.h"

namespace norv::ui {

std::string MessageForPrinting(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
    } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
      out += '\n';
    }
  }
  return out;
}

}  // namespace norv::ui
