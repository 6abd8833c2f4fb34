// The loaded module's calls for this program (module/entry/command_line_calls.h):
// everything norv runs of the module goes through the library it loads as the
// host does, so the program links none of the module's code.
#pragma once

#include "module/entry/command_line_calls.h"

namespace norv::cli {

// The table of the module loaded now (a hostapp::PluginModule alive). Throws
// PlatformError when none is loaded.
const CommandLineCalls& ModuleCalls();
// Null when no module is loaded.
const CommandLineCalls* LoadedModuleCalls();

// Throws the error a call passed back, as the module raised it.
void ThrowIfFailed(const CallFailure& failure);

}  // namespace norv::cli
