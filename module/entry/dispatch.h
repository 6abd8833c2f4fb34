// The function codes of the exported entry and their starters. Codes
// without a starter do nothing.
#pragma once

#include <cstdint>

namespace norv {

using Starter = void (*)();

// The starter bound to a code, or null.
Starter FindStarter(int32_t code);

// Runs the starter of a code (nothing for a code without one). Errors of a
// starter pass through; the exported entry stops them.
void Dispatch(int32_t code);

}  // namespace norv
