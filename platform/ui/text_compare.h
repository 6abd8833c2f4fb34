// Names of components, properties and list entries compare as Windows
// compares them: without regard to case (ASCII letters; other characters
// compare as they are).
#pragma once

#include <string_view>

namespace norv::ui {

bool SameText(std::string_view a, std::string_view b);

}  // namespace norv::ui
