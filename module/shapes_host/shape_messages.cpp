// The reader's messages, until the platform's message box and the Language
// way of translation are part of the build.
#include <iostream>

#include "module/shapes_host/shape_exchange_p.h"

namespace norv {

void ShowErrorMessageBox(const std::string& text, const std::string& caption) {
  std::cerr << caption << ": " << text << "\n";
}

std::string TranslateShapeText(std::string_view text) {
  return std::string(text);
}

}  // namespace norv
