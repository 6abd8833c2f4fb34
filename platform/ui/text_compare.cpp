/*
 * Gives the ui code one name for comparing texts, delegating to the base library.
 */
#include "platform/ui/text_compare.h"

#include "platform/base/ascii_text.h"

namespace norv::ui {

bool SameText(std::string_view a, std::string_view b) {
  return EqualsIgnoringAsciiCase(a, b);
}

}  // namespace norv::ui
