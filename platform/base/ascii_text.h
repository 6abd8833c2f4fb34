// Comparing names as Windows compares file, printer and component names:
// ASCII letters without regard to case, every other byte as it is.
#pragma once

#include <string_view>

namespace norv {

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace norv
